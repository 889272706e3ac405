#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/TableSchema.h"

namespace localbackend {

class Database;

/// /storage/v1: the "avatars" bucket. Anyone reads through the public URL; a signed-in
/// user uploads into their own folder ("<user id>/…" or "users/<user id>/…") or the folder of
/// a workspace they may change ("workspaces/<workspace id>/…"), and replaces or deletes only
/// objects they uploaded. Objects live in SQLite.
class StorageHandler {
public:
    StorageHandler(Database &db, const SchemaRegistry &schema, const LocalBackendSettings &settings);
    HttpResponse handle(const HttpRequest &request, const AuthContext &context);

private:
    HttpResponse upload(
        const HttpRequest &request, const AuthContext &context, const QString &path, bool update);
    HttpResponse download(const QString &path);
    HttpResponse removeOne(const AuthContext &context, const QString &path);
    HttpResponse removeMany(const HttpRequest &request, const AuthContext &context);
    bool mayWriteUnder(const AuthContext &context, const QString &path);

    Database &m_db;
    const SchemaRegistry &m_schema;
    const LocalBackendSettings &m_settings;
};

} // namespace localbackend
