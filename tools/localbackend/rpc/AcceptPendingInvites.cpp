#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RpcRegistry.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace localbackend {

// team_accept_pending_invites_for_current_user(): joins the signed-in user to every workspace
// with a pending invitation for their e-mail address, and answers the accepted invitations.
// The invitee is not a member yet, so this writes past row access, as a definer function does.
// An invitation goes only to an address its holder has proven (a one-time code, the provider page,
// an identity provider): an account confirmed at once at sign-up may belong to whoever typed the
// address first. Like the hosted procedure, an address not proven accepts nothing.
QJsonValue acceptPendingInvitesForCurrentUser(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied for function"_s);
    const SqlRows email
        = call.db.query(u"SELECT email FROM auth_users WHERE id = ? AND email_confirmed_at IS NOT NULL"
                        u" AND email_proven_at IS NOT NULL"_s,
            {call.context.userId});
    if (email.rows.isEmpty())
        return QJsonArray();
    const SqlRows invites
        = call.db.query(u"SELECT id, workspace_id, role FROM workspace_invites"
                        u" WHERE status = 'pending' AND lower(email) = lower(?) ORDER BY created_at"_s,
            {email.rows.first().first()});
    QJsonArray accepted;
    for (const QVariantList &invite : invites.rows) {
        const QString inviteId = invite.at(0).toString();
        const QString workspaceId = invite.at(1).toString();
        const QString role = invite.at(2).toString();
        call.db.query(u"INSERT OR IGNORE INTO workspace_members (id, workspace_id, user_id, role, "
                      u"created_at, joined_at)"
                      u" VALUES (gen_random_uuid(), ?, ?, ?, now(), now())"_s,
            {workspaceId, call.context.userId, role});
        call.db.query(u"UPDATE workspace_invites SET status = 'accepted', accepted_at = now() WHERE id = ?"_s,
            {inviteId});
        accepted.append(
            QJsonObject {{u"workspace_id"_s, workspaceId}, {u"invite_id"_s, inviteId}, {u"role"_s, role}});
    }
    return accepted;
}

} // namespace localbackend
