#include "backend/WorkspaceDirectory.h"

#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

WorkspaceDirectory::WorkspaceDirectory(SupabaseClient *client)
    : m_client(client)
{
}

QCoro::Task<QList<AcceptedWorkspaceInvite>> WorkspaceDirectory::acceptPendingInvites()
{
    const QJsonValue reply = co_await m_client->rpc(u"team_accept_pending_invites_for_current_user"_s);
    co_return WorkspaceRows::acceptedInvites(reply);
}

QCoro::Task<QList<WorkspaceMembership>> WorkspaceDirectory::memberships(QUuid userId)
{
    const QJsonArray rows = co_await m_client->from(u"workspace_members"_s)
                                .select(u"workspace_id, role, joined_at"_s)
                                .eq(u"user_id"_s, userId)
                                .order(u"joined_at"_s, PostgrestQuery::Order::Ascending)
                                .executeArray();
    co_return WorkspaceRows::memberships(rows);
}

QCoro::Task<QList<WorkspaceRecord>> WorkspaceDirectory::records(QList<QUuid> workspaceIds)
{
    if (workspaceIds.isEmpty())
        co_return {};
    QList<PostgrestValue> ids;
    for (const QUuid &id : workspaceIds)
        ids.append(PostgrestValue(id));
    const QJsonArray rows = co_await m_client->from(u"workspaces"_s)
                                .select(u"id, name, logo_url"_s)
                                .in(u"id"_s, ids)
                                .executeArray();
    co_return WorkspaceRows::records(rows);
}

QCoro::Task<QUuid> WorkspaceDirectory::createWorkspace(QString name, QUuid ownerId)
{
    QJsonObject params;
    params.insert(u"p_name"_s, name);
    params.insert(u"p_owner_id"_s, UuidText::upper(ownerId));
    const QJsonValue reply = co_await m_client->rpc(u"create_workspace"_s, params);
    const std::optional<QUuid> id = reply.isString() ? UuidText::parse(reply.toString()) : std::nullopt;
    if (!id)
        throw SupabaseError(SupabaseError::Kind::Decoding, u"create_workspace did not answer with a UUID"_s);
    co_return *id;
}

QCoro::Task<> WorkspaceDirectory::setLogo(QUuid workspaceId, std::optional<QString> logoUrl)
{
    const QJsonValue value = logoUrl ? QJsonValue(*logoUrl) : QJsonValue(QJsonValue::Null);
    QJsonObject values;
    values.insert(u"logo_url"_s, value);
    const QJsonArray changed = co_await m_client->from(u"workspaces"_s)
                                   .update(values)
                                   .eq(u"id"_s, workspaceId)
                                   .returning(PostgrestQuery::Returning::Representation)
                                   .select(u"id"_s)
                                   .executeArray();
    // Row access hides a workspace the user may not change: the update then matches nothing.
    if (changed.isEmpty()) {
        throw SupabaseError(SupabaseError::Kind::Http,
            u"You don’t have permission to change this workspace’s logo."_s, {}, 403);
    }
}
