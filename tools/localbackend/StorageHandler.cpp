#include "localbackend/StorageHandler.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QString bucket = u"avatars"_s;

QString checkedPath(const QString &path)
{
    static const QRegularExpression allowed(u"^[A-Za-z0-9_\\-.!*'()@ &$=;:+,?/]+$"_s);
    const QStringList segments = path.split(u'/');
    const bool badSegment = std::any_of(segments.cbegin(), segments.cend(),
        [](const QString &s) { return s.isEmpty() || s == u"."_s || s == u".."_s; });
    if (path.isEmpty() || path.size() > 1024 || badSegment || !allowed.match(path).hasMatch())
        throw ApiError::storage(400, u"InvalidKey"_s, u"Invalid key: "_s + path.left(200));
    return path;
}

/// The object path after "<prefix><bucket>/"; a different bucket is a 404.
QString objectPath(const QString &rest)
{
    const QString name = rest.section(u'/', 0, 0);
    if (name != bucket)
        throw ApiError::storage(404, u"Bucket not found"_s, u"Bucket not found"_s);
    return rest.section(u'/', 1);
}

struct Upload {
    QByteArray data;
    QByteArray contentType;
};

/// The file part of a multipart/form-data body, or the raw body.
Upload uploadedFile(const HttpRequest &request)
{
    const QByteArray type = request.header("content-type");
    if (!type.startsWith("multipart/form-data"))
        return {request.body, type.isEmpty() ? QByteArray("application/octet-stream") : type};
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        throw ApiError::storage(400, u"InvalidRequest"_s, u"multipart body without boundary"_s);
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype headStart = pos + delimiter.size() + 2;
        const qsizetype headEnd = request.body.indexOf("\r\n\r\n", headStart);
        if (headEnd < 0)
            break;
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, headEnd);
        if (next < 0)
            break;
        const QByteArray head = request.body.mid(headStart, headEnd - headStart);
        if (head.toLower().contains("filename=")) {
            QByteArray partType = "application/octet-stream";
            for (const QByteArray &line : head.split('\n')) {
                if (line.trimmed().toLower().startsWith("content-type:"))
                    partType = line.mid(line.indexOf(':') + 1).trimmed();
            }
            return {request.body.mid(headEnd + 4, next - headEnd - 4), partType};
        }
        pos = next + 2;
    }
    throw ApiError::storage(400, u"InvalidRequest"_s, u"multipart body without a file"_s);
}

QString storageNowText()
{
    return QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s);
}

QString canonicalUuid(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? QString() : QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces));
}

ApiError refusedByRowSecurity()
{
    return ApiError::storage(403, u"Unauthorized"_s, u"new row violates row-level security policy"_s);
}

} // namespace

StorageHandler::StorageHandler(
    Database &db, const SchemaRegistry &schema, const LocalBackendSettings &settings)
    : m_db(db)
    , m_schema(schema)
    , m_settings(settings)
{
}

bool StorageHandler::mayWriteUnder(const AuthContext &context, const QString &path)
{
    // Folder names are compared as written, as the hosted policy compares text: an id in capitals,
    // or in braces, names no folder of anyone's.
    const QStringList segments = path.split(u'/');
    const QString first = segments.first();
    const QString second
        = segments.size() > 2 && canonicalUuid(segments.at(1)) == segments.at(1) ? segments.at(1) : QString();
    if (segments.size() > 1 && first == context.userId)
        return true;
    if (first == u"users"_s)
        return !second.isEmpty() && second == context.userId;
    const TableSchema *workspaces = m_schema.table(u"workspaces"_s);
    if (first != u"workspaces"_s || second.isEmpty() || !workspaces)
        return false;
    // The folder of a workspace belongs to those who may change the workspace itself.
    const SqlFragment access = RowAccessPolicy::writable(*workspaces, context);
    return !m_db.query(u"SELECT 1 FROM workspaces WHERE id = ? AND "_s + access.sql,
                    QVariantList {second} + access.params)
                .rows.isEmpty();
}

HttpResponse StorageHandler::handle(const HttpRequest &request, const AuthContext &context)
{
    const QString path = request.path;
    const QString publicPrefix = u"/storage/v1/object/public/"_s;
    const QString authenticatedPrefix = u"/storage/v1/object/authenticated/"_s;
    const QString objectPrefix = u"/storage/v1/object/"_s;
    const bool reading = request.method == "GET" || request.method == "HEAD";
    if (reading && path.startsWith(publicPrefix))
        return download(checkedPath(objectPath(path.mid(publicPrefix.size()))));
    if (reading && path.startsWith(authenticatedPrefix))
        return download(checkedPath(objectPath(path.mid(authenticatedPrefix.size()))));
    if (!path.startsWith(objectPrefix))
        throw ApiError::storage(404, u"not_found"_s, u"Route not found"_s);
    const QString rest = path.mid(objectPrefix.size());
    if (request.method == "DELETE" && !rest.contains(u'/')) {
        objectPath(rest + u'/');
        return removeMany(request, context);
    }
    const QString objectKey = checkedPath(objectPath(rest));
    if (reading)
        return download(objectKey);
    if (request.method == "POST" || request.method == "PUT")
        return upload(request, context, objectKey, request.method == "PUT");
    if (request.method == "DELETE")
        return removeOne(context, objectKey);
    throw ApiError::storage(405, u"InvalidRequest"_s, u"Method not allowed"_s);
}

HttpResponse StorageHandler::upload(
    const HttpRequest &request, const AuthContext &context, const QString &path, bool update)
{
    if (!context.isUser() || !mayWriteUnder(context, path))
        throw refusedByRowSecurity();
    const Upload file = uploadedFile(request);
    if (file.data.size() > m_settings.avatarMaxBytes)
        throw ApiError::storage(
            413, u"Payload too large"_s, u"The object exceeded the maximum allowed size"_s);
    const bool upsert = update || request.header("x-upsert").toLower() == "true";
    const QString id = inTransaction(m_db, [&] {
        const SqlRows existing = m_db.query(
            u"SELECT owner, id FROM storage_objects WHERE bucket = ? AND path = ?"_s, {bucket, path});
        if (!existing.rows.isEmpty()) {
            // Whoever may write under the folder may replace what is in it (a workspace's managers
            // share its folder), as the hosted policy allows.
            if (!upsert)
                throw ApiError::storage(409, u"Duplicate"_s, u"The resource already exists"_s);
            m_db.query(
                u"UPDATE storage_objects SET data = ?, content_type = ?, updated_at = ? WHERE bucket = ? AND path = ?"_s,
                {file.data, QString::fromLatin1(file.contentType), storageNowText(), bucket, path});
            return existing.rows.first().at(1).toString();
        }
        if (update)
            throw ApiError::storage(404, u"not_found"_s, u"Object not found"_s);
        const QString newId = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        m_db.query(u"INSERT INTO storage_objects (bucket, path, owner, content_type, data, id, created_at, "
                   u"updated_at)"
                   u" VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {bucket, path, context.userId, QString::fromLatin1(file.contentType), file.data, newId,
                storageNowText(), storageNowText()});
        return newId;
    });
    return jsonReply(200, QJsonObject {{u"Key"_s, bucket + u'/' + path}, {u"Id"_s, id}});
}

HttpResponse StorageHandler::download(const QString &path)
{
    const SqlRows rows = m_db.query(
        u"SELECT data, content_type FROM storage_objects WHERE bucket = ? AND path = ?"_s, {bucket, path});
    if (rows.rows.isEmpty())
        throw ApiError::storage(404, u"not_found"_s, u"Object not found"_s);
    return {200, {{"Content-Type", rows.rows.first().at(1).toString().toLatin1()}},
        rows.rows.first().at(0).toByteArray()};
}

HttpResponse StorageHandler::removeOne(const AuthContext &context, const QString &path)
{
    if (!context.isUser())
        throw refusedByRowSecurity();
    inTransaction(m_db, [&] {
        const SqlRows rows = m_db.query(
            u"SELECT owner FROM storage_objects WHERE bucket = ? AND path = ?"_s, {bucket, path});
        if (rows.rows.isEmpty() || !mayWriteUnder(context, path))
            throw ApiError::storage(404, u"not_found"_s, u"Object not found"_s);
        m_db.query(u"DELETE FROM storage_objects WHERE bucket = ? AND path = ?"_s, {bucket, path});
    });
    return jsonReply(200, QJsonObject {{u"message"_s, u"Successfully deleted"_s}});
}

HttpResponse StorageHandler::removeMany(const HttpRequest &request, const AuthContext &context)
{
    if (!context.isUser())
        throw refusedByRowSecurity();
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject() || !doc.object().value(u"prefixes"_s).isArray())
        throw ApiError::storage(400, u"InvalidRequest"_s, u"body must be {\"prefixes\": [...]}"_s);
    QJsonArray removed;
    inTransaction(m_db, [&] {
        for (const QJsonValue &value : doc.object().value(u"prefixes"_s).toArray()) {
            const QString path = checkedPath(value.toString());
            if (!mayWriteUnder(context, path))
                continue;
            const SqlRows rows = m_db.query(u"DELETE FROM storage_objects WHERE bucket = ? AND path = ?"
                                            u" RETURNING id, created_at, updated_at, owner"_s,
                {bucket, path});
            for (const QVariantList &row : rows.rows) {
                removed.append(QJsonObject {{u"name"_s, path}, {u"bucket_id"_s, bucket},
                    {u"id"_s, row.at(0).toString()}, {u"owner"_s, row.at(3).toString()},
                    {u"created_at"_s, row.at(1).toString()}, {u"updated_at"_s, row.at(2).toString()}});
            }
        }
    });
    return jsonReply(200, removed);
}

} // namespace localbackend
