#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackendSettings.h"

namespace localbackend {

class Database;

/// /storage/v1: the "avatars" bucket. Anyone reads through the public URL; a signed-in
/// user uploads, and replaces or deletes only objects they uploaded. Objects live in SQLite.
class StorageHandler {
public:
    StorageHandler(Database &db, const LocalBackendSettings &settings);
    HttpResponse handle(const HttpRequest &request, const AuthContext &context);

private:
    HttpResponse upload(
        const HttpRequest &request, const AuthContext &context, const QString &path, bool update);
    HttpResponse download(const QString &path);
    HttpResponse removeOne(const AuthContext &context, const QString &path);
    HttpResponse removeMany(const HttpRequest &request, const AuthContext &context);

    Database &m_db;
    const LocalBackendSettings &m_settings;
};

} // namespace localbackend
