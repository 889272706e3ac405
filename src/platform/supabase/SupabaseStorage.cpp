#include "platform/supabase/SupabaseStorage.h"

#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseJson.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

SupabaseStorage::SupabaseStorage(SupabaseClient *client)
    : m_client(client)
{
}

QByteArray SupabaseStorage::encodeObjectPath(const QString &bucket, const QString &path)
{
    QStringList segments = path.split(u'/');
    segments.prepend(bucket);
    QByteArray encoded;
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == "."_L1 || segment == ".."_L1)
            throw SupabaseError(
                SupabaseError::Kind::InvalidRequest, u"Invalid storage path: "_s + bucket + u'/' + path);
        if (!encoded.isEmpty())
            encoded += '/';
        encoded += PostgrestSyntax::encodePathSegment(segment);
    }
    return encoded;
}

QUrl SupabaseStorage::publicUrl(const QString &bucket, const QString &path) const
{
    return QUrl::fromEncoded(m_client->url().toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery)
            + "/storage/v1/object/public/" + encodeObjectPath(bucket, path),
        QUrl::StrictMode);
}

QCoro::Task<QString> SupabaseStorage::upload(
    const QString &bucket, const QString &path, const QByteArray &data, StorageFileOptions options)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl::fromEncoded(m_client->url().toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery)
            + "/storage/v1/object/" + encodeObjectPath(bucket, path),
        QUrl::StrictMode);
    request.body = data;
    request.setHeader("Content-Type", options.contentType.toUtf8());
    request.setHeader("cache-control", "max-age=" + options.cacheControl.toUtf8());
    request.setHeader("x-upsert", options.upsert ? "true" : "false");
    const HttpResponse response = co_await m_client->sendAuthorized(std::move(request));
    const QJsonObject answer = SupabaseJson::parseValue(response.body).toObject();
    co_return answer.value("Key"_L1).toString(bucket + u'/' + path);
}

QCoro::Task<QJsonArray> SupabaseStorage::remove(const QString &bucket, const QStringList &paths)
{
    for (const QString &path : paths)
        encodeObjectPath(bucket, path); // refuses traversal before anything is sent
    HttpRequest request;
    request.method = "DELETE";
    request.url = QUrl::fromEncoded(m_client->url().toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery)
            + "/storage/v1/object/" + PostgrestSyntax::encodePathSegment(bucket),
        QUrl::StrictMode);
    request.setHeader("Content-Type", "application/json");
    request.body = SupabaseJson::serialize(QJsonObject {{u"prefixes"_s, QJsonArray::fromStringList(paths)}});
    const HttpResponse response = co_await m_client->sendAuthorized(std::move(request));
    co_return SupabaseJson::parseValue(response.body).toArray();
}
