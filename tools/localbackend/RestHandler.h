#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/ChangeEvent.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/TableSchema.h"

#include <functional>

namespace localbackend {

class Database;
struct LocalBackendSettings;

/// /rest/v1/<table>: PostgREST reads and writes over the schema's tables, one transaction per request.
class RestHandler {
public:
    using ChangeSink = std::function<void(const ChangeList &)>;

    RestHandler(Database &db, const SchemaRegistry &schema, const LocalBackendSettings &settings,
        ChangeSink onCommit);

    HttpResponse handle(const HttpRequest &request, const AuthContext &context);

private:
    HttpResponse read(const HttpRequest &request, const TableSchema &table, const AuthContext &context);
    HttpResponse write(const HttpRequest &request, const TableSchema &table, const AuthContext &context);

    Database &m_db;
    const SchemaRegistry &m_schema;
    const LocalBackendSettings &m_settings;
    ChangeSink m_onCommit;
};

/// The Prefer header's tokens: return=, count=, resolution=, missing=.
struct Preferences {
    QString returning = QStringLiteral("minimal");
    bool countExact = false;
    QString resolution;
    bool missingDefault = false;

    static Preferences parse(const QByteArray &header);
};

/// Parses a JSON request body, or throws PGRST102.
QJsonValue parseJsonBody(const QByteArray &body);
/// Whether the client asked for one object (Accept: application/vnd.pgrst.object+json).
bool wantsSingleObject(const HttpRequest &request);

} // namespace localbackend
