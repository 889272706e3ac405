#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/TableWriter.h"

using namespace Qt::StringLiterals;

namespace localbackend {

// create_workspace(p_name, p_owner_id): a workspace owned by the signed-in user, who becomes its
// owner member. The registry has already refused a p_owner_id naming anyone else.
QJsonValue createWorkspace(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied for function create_workspace"_s);
    const QString name = call.params.value(u"p_name"_s).toString();
    TableWriter writer(call.db, call.schema, call.context, call.changes);
    const QList<qint64> rows = writer.insert(
        call.table(u"workspaces"_s), {QJsonObject {{u"name"_s, name}, {u"owner_id"_s, call.context.userId}}});
    const QString id = call.db.query(u"SELECT id FROM workspaces WHERE rowid = ?"_s, {rows.first()})
                           .rows.first()
                           .first()
                           .toString();
    writer.insert(call.table(u"workspace_members"_s),
        {QJsonObject {
            {u"workspace_id"_s, id}, {u"user_id"_s, call.context.userId}, {u"role"_s, u"owner"_s}}});
    return id;
}

} // namespace localbackend
