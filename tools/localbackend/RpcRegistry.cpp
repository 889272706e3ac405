#include "localbackend/RpcRegistry.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RestHandler.h"

#include <QJsonArray>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {
const QStringList userParameters {u"p_user_id"_s, u"p_owner_id"_s};
}

const TableSchema &RpcCall::table(const QString &name) const
{
    const TableSchema *t = schema.table(name);
    if (!t)
        throw ApiError::postgrest(500, u"42P01"_s, u"relation \"public.%1\" does not exist"_s.arg(name));
    return *t;
}

RpcRegistry::RpcRegistry(Database &db, const SchemaRegistry &schema, ChangeSink onCommit)
    : m_db(db)
    , m_schema(schema)
    , m_onCommit(std::move(onCommit))
{
}

HttpResponse RpcRegistry::handle(const HttpRequest &request, const AuthContext &context)
{
    const QString name = request.path.mid(QStringLiteral("/rest/v1/rpc/").size());
    auto it = m_handlers.constFind(name);
    if (it == m_handlers.cend()) {
        throw ApiError::postgrest(404, u"PGRST202"_s,
            u"Could not find the function public.%1 without parameters in the schema cache"_s.arg(name));
    }
    QJsonObject params;
    if (request.method == "POST") {
        if (!request.body.trimmed().isEmpty()) {
            const QJsonValue body = parseJsonBody(request.body);
            if (!body.isObject())
                throw ApiError::postgrest(
                    400, u"PGRST102"_s, u"Empty or invalid json"_s, u"arguments must be an object"_s);
            params = body.toObject();
        }
    } else if (request.method == "GET") {
        for (const auto &[key, value] : request.queryItems())
            params.insert(key, value);
    } else {
        throw ApiError::postgrest(
            405, u"PGRST101"_s, u"Only GET or POST requests are allowed for functions"_s);
    }
    for (const QString &key : m_namingOthers.contains(name) ? QStringList() : userParameters) {
        // Compared as uuids, as Postgres does: clients send ids in upper case.
        const QUuid named = QUuid::fromString(params.value(key).toString());
        if (params.contains(key)
            && (!context.isUser() || named.isNull() || named != QUuid::fromString(context.userId)))
            throw ApiError::postgrest(context.isUser() ? 403 : 401, u"42501"_s,
                u"permission denied: %1 must be the signed-in user"_s.arg(key));
    }

    if (const auto step = m_beforeTransaction.constFind(name); step != m_beforeTransaction.cend())
        step.value()();
    ChangeList changes;
    const QJsonValue result = inTransaction(m_db, [&] {
        RpcCall call {m_db, m_schema, context, changes, params};
        return it.value()(call);
    });
    if (m_onCommit && !changes.isEmpty())
        m_onCommit(changes);
    if (result.isUndefined())
        return HttpResponse::empty(204);
    if (wantsSingleObject(request) && result.isArray()) {
        const QJsonArray rows = result.toArray();
        if (rows.size() != 1)
            throw ApiError::postgrest(
                406, u"PGRST116"_s, u"JSON object requested, multiple (or no) rows returned"_s);
        return jsonReply(200, rows.first());
    }
    return jsonReply(200, result);
}

} // namespace localbackend
