#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

class SupabaseClient;

struct StorageFileOptions {
    QString contentType = QStringLiteral("application/octet-stream");
    /// Seconds a cache may keep the object; sent as "max-age=<n>".
    QString cacheControl = QStringLiteral("3600");
    /// Overwrite an existing object of the same path.
    bool upsert = false;
};

/// File storage buckets: /storage/v1.
class SupabaseStorage {
public:
    explicit SupabaseStorage(SupabaseClient *client);

    /// Returns the object's key ("bucket/path"). Throws SupabaseError; an object that exists
    /// already is refused unless options.upsert is set.
    QCoro::Task<QString> upload(
        const QString &bucket, const QString &path, const QByteArray &data, StorageFileOptions options = {});
    /// Returns the records of the removed objects.
    QCoro::Task<QJsonArray> remove(const QString &bucket, const QStringList &paths);
    /// The address of an object in a public bucket. Throws SupabaseError (InvalidRequest) for
    /// a path with empty, "." or ".." segments.
    QUrl publicUrl(const QString &bucket, const QString &path) const;

    /// Each segment of the path percent-encoded, joined by "/".
    static QByteArray encodeObjectPath(const QString &bucket, const QString &path);

private:
    SupabaseClient *m_client;
};
