#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/TableWriter.h"

#include <QJsonArray>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

QString rosterIdParameter(const RpcCall &call, const QString &key)
{
    const QUuid id = QUuid::fromString(call.params.value(key).toString());
    if (id.isNull())
        throw ApiError::postgrest(400, u"22P02"_s, u"invalid input syntax for type uuid: %1"_s.arg(key));
    return id.toString(QUuid::WithoutBraces).toLower();
}

/// "owner" for the owner of record or an owner member, else the member's role; empty for others.
QString rosterCallerRole(Database &db, const QString &workspaceId, const QString &userId)
{
    const SqlRows rows = db.query(u"SELECT 'owner' FROM workspaces WHERE id = ?1 AND owner_id = ?2"
                                  u" UNION ALL SELECT role FROM workspace_members"
                                  u" WHERE workspace_id = ?1 AND user_id = ?2"_s,
        {workspaceId, userId});
    QString role;
    for (const QVariantList &row : rows.rows) {
        const QString found = row.value(0).toString();
        if (role.isEmpty() || found == u"owner"_s || (found == u"admin"_s && role == u"member"_s))
            role = found;
    }
    return role;
}

[[noreturn]] void rosterRefuse(const QString &message)
{
    throw ApiError::postgrest(403, u"42501"_s, message);
}

QString rosterManagerRole(RpcCall &call, const QString &workspaceId, const QString &what)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied for function"_s);
    const QString role = rosterCallerRole(call.db, workspaceId, call.context.userId);
    if (role != u"owner"_s && role != u"admin"_s)
        rosterRefuse(u"Only workspace owners and admins can %1."_s.arg(what));
    return role;
}

} // namespace

// team_get_workspace_roster(p_workspace_id): the members with their addresses (owners, admins,
// members, each by address), then the pending invitations. Members of the workspace only.
QJsonValue teamGetWorkspaceRoster(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied for function"_s);
    const QString workspaceId = rosterIdParameter(call, u"p_workspace_id"_s);
    if (!RowAccessPolicy::isMember(call.db, workspaceId, call.context.userId))
        rosterRefuse(u"You are not a member of this workspace."_s);
    QJsonArray rows;
    const SqlRows members = call.db.query(
        u"SELECT m.user_id, u.email, m.role FROM workspace_members AS m JOIN auth_users AS u ON u.id = "
        u"m.user_id"
        u" WHERE m.workspace_id = ? ORDER BY CASE m.role WHEN 'owner' THEN 0 WHEN 'admin' THEN 1 ELSE 2 END,"
        u" lower(u.email), u.email"_s,
        {workspaceId});
    for (const QVariantList &row : members.rows)
        rows.append(QJsonObject {{u"row_type"_s, u"member"_s}, {u"user_id"_s, row.at(0).toString()},
            {u"invite_id"_s, QJsonValue::Null}, {u"email"_s, row.at(1).toString()},
            {u"role"_s, row.at(2).toString()}, {u"status"_s, u"active"_s}});
    const SqlRows invites = call.db.query(u"SELECT id, email, role FROM workspace_invites"
                                          u" WHERE workspace_id = ? AND status = 'pending'"
                                          u" ORDER BY created_at, lower(email)"_s,
        {workspaceId});
    for (const QVariantList &row : invites.rows)
        rows.append(QJsonObject {{u"row_type"_s, u"invite"_s}, {u"user_id"_s, QJsonValue::Null},
            {u"invite_id"_s, row.at(0).toString()}, {u"email"_s, row.at(1).toString()},
            {u"role"_s, row.at(2).toString()}, {u"status"_s, u"pending"_s}});
    return rows;
}

// team_remove_workspace_member(p_workspace_id, p_user_id): an owner or admin removes someone other
// than themselves and the owner of record; an admin never removes an owner. Removing someone who
// is no longer a member succeeds.
QJsonValue teamRemoveWorkspaceMember(RpcCall &call)
{
    const QString workspaceId = rosterIdParameter(call, u"p_workspace_id"_s);
    const QString userId = rosterIdParameter(call, u"p_user_id"_s);
    const QString role = rosterManagerRole(call, workspaceId, u"remove members"_s);
    if (userId == call.context.userId)
        rosterRefuse(u"You cannot remove yourself from the workspace."_s);
    if (!call.db.query(u"SELECT 1 FROM workspaces WHERE id = ? AND owner_id = ?"_s, {workspaceId, userId})
             .rows.isEmpty())
        rosterRefuse(u"The workspace owner cannot be removed."_s);
    const SqlRows target
        = call.db.query(u"SELECT role FROM workspace_members WHERE workspace_id = ? AND user_id = ?"_s,
            {workspaceId, userId});
    if (target.rows.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    if (role != u"owner"_s && target.rows.first().value(0).toString() == u"owner"_s)
        rosterRefuse(u"Admins cannot remove an owner."_s);
    TableWriter writer(call.db, call.schema, call.context, call.changes);
    writer.remove(
        call.table(u"workspace_members"_s), {u"workspace_id = ? AND user_id = ?"_s, {workspaceId, userId}});
    return QJsonValue(QJsonValue::Undefined);
}

// team_cancel_workspace_invite(p_workspace_id, p_invite_id): an owner or admin withdraws a pending
// invitation of the workspace. A repeat, or an invitation already gone, succeeds.
QJsonValue teamCancelWorkspaceInvite(RpcCall &call)
{
    const QString workspaceId = rosterIdParameter(call, u"p_workspace_id"_s);
    const QString inviteId = rosterIdParameter(call, u"p_invite_id"_s);
    rosterManagerRole(call, workspaceId, u"cancel invitations"_s);
    TableWriter writer(call.db, call.schema, call.context, call.changes);
    writer.update(call.table(u"workspace_invites"_s), QJsonObject {{u"status"_s, u"cancelled"_s}},
        {u"id = ? AND workspace_id = ? AND status = 'pending'"_s, {inviteId, workspaceId}});
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace localbackend
