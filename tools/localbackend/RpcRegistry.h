#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/ChangeEvent.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/TableSchema.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <functional>

namespace localbackend {

class Database;

/// What a remote procedure runs with: its arguments and the caller, inside the request's transaction.
/// Writes go through writer() so that they reach realtime like REST writes do.
struct RpcCall {
    Database &db;
    const SchemaRegistry &schema;
    const AuthContext &context;
    ChangeList &changes;
    QJsonObject params;

    const TableSchema &table(const QString &name) const;
};

/// /rest/v1/rpc/<name>. A procedure is one registration: add(name, handler).
/// A parameter that names a user (p_user_id, p_owner_id) must be the signed-in user.
class RpcRegistry {
public:
    /// Returns the JSON result; an undefined value answers 204. Throw ApiError to fail (the transaction rolls
    /// back).
    using Handler = std::function<QJsonValue(RpcCall &call)>;
    using ChangeSink = std::function<void(const ChangeList &)>;

    RpcRegistry(Database &db, const SchemaRegistry &schema, ChangeSink onCommit);

    void add(const QString &name, Handler handler) { m_handlers.insert(name, std::move(handler)); }
    /// A step a procedure needs before its transaction begins (one that waits on another connection).
    void addBeforeTransaction(const QString &name, std::function<void()> step)
    {
        m_beforeTransaction.insert(name, std::move(step));
    }
    /// A procedure whose p_user_id names someone other than the caller (it checks the caller itself).
    void allowNamingOthers(const QString &name) { m_namingOthers.insert(name); }
    bool contains(const QString &name) const { return m_handlers.contains(name); }

    HttpResponse handle(const HttpRequest &request, const AuthContext &context);

private:
    Database &m_db;
    const SchemaRegistry &m_schema;
    ChangeSink m_onCommit;
    QHash<QString, Handler> m_handlers;
    QHash<QString, std::function<void()>> m_beforeTransaction;
    QSet<QString> m_namingOthers;
};

/// Registers the procedures the program calls; each lives in its own file under rpc/.
void registerBuiltinRpcs(RpcRegistry &registry);

} // namespace localbackend
