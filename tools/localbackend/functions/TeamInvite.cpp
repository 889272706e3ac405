#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/Mailbox.h"

#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

constexpr qsizetype longestInviteAddress = 254;

HttpResponse inviteError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

bool isInviteAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > longestInviteAddress || address.count(u'@') != 1)
        return false;
    const qsizetype at = address.indexOf(u'@');
    if (at == 0 || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace())
            return false;
    }
    return true;
}

/// "team-invite": an owner or admin invites an address as member or admin. The invitation goes to
/// the local mailbox; the invitee joins only by accepting (signing in with that address). A repeat
/// answers the pending invitation already there.
class TeamInvite {
public:
    explicit TeamInvite(const FunctionServices &services)
        : m_services(services)
    {
    }

    void handle(FunctionCall &call, HttpResponder responder) { responder.send(invite(call)); }

private:
    HttpResponse invite(FunctionCall &call)
    {
        if (!call.context.isUser())
            return inviteError(401, u"Not authenticated"_s);
        if (call.request.method != "POST")
            return inviteError(405, u"Method not allowed"_s);
        const QJsonObject body = call.body.toObject();
        const QUuid id = QUuid::fromString(body.value(u"workspace_id"_s).toString());
        if (id.isNull())
            return inviteError(400, u"workspace_id must be an id"_s);
        const QString workspaceId = id.toString(QUuid::WithoutBraces).toLower();
        const QString role = body.value(u"role"_s).toString();
        if (role != u"member"_s && role != u"admin"_s)
            return inviteError(400, u"The role must be member or admin."_s);
        const QString email = body.value(u"email"_s).toString().toLower();
        if (!isInviteAddress(email))
            return inviteError(400, u"Enter a valid e-mail address."_s);

        const SqlRows roles
            = call.db.query(u"SELECT role FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2"
                            u" UNION ALL SELECT 'owner' FROM workspaces WHERE id = ?1 AND owner_id = ?2"_s,
                {workspaceId, call.context.userId});
        bool manager = false;
        for (const QVariantList &row : roles.rows)
            manager = manager || row.value(0) == u"owner"_s || row.value(0) == u"admin"_s;
        if (!manager)
            return inviteError(403, u"Only workspace owners and admins can invite people."_s);

        if (!call.db
                 .query(u"SELECT 1 FROM workspace_members AS m JOIN auth_users AS u ON u.id = m.user_id"
                        u" WHERE m.workspace_id = ? AND lower(u.email) = ?"_s,
                     {workspaceId, email})
                 .rows.isEmpty())
            return inviteError(409, u"%1 is already a member of this workspace."_s.arg(email));

        const SqlRows pending = call.db.query(u"SELECT id FROM workspace_invites WHERE workspace_id = ?"
                                              u" AND lower(email) = ? AND status = 'pending'"_s,
            {workspaceId, email});
        QString inviteId;
        if (!pending.rows.isEmpty()) {
            inviteId = pending.rows.first().first().toString();
        } else {
            inviteId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            call.db.query(u"INSERT INTO workspace_invites (id, workspace_id, email, role, status, invited_by)"
                          u" VALUES (?, ?, ?, ?, 'pending', ?)"_s,
                {inviteId, workspaceId, email, role, call.context.userId});
        }
        const SqlRows names = call.db.query(u"SELECT name FROM workspaces WHERE id = ?"_s, {workspaceId});
        const QString workspaceName
            = names.rows.isEmpty() ? u"a workspace"_s : names.rows.first().first().toString();
        if (m_services.mailbox) {
            MailMessage message;
            message.to = email;
            message.subject = u"You're invited to %1 on Velto"_s.arg(workspaceName);
            message.body = u"You have been invited to join %1 on Velto. Sign in to Velto with this address "
                           u"(%2) to accept."_s.arg(workspaceName, email);
            m_services.mailbox->deliver(message);
        }
        return jsonReply(200,
            QJsonObject {{u"invite_id"_s, inviteId}, {u"email"_s, email}, {u"delivery"_s, u"email_sent"_s},
                {u"manual_acceptance_link"_s, QJsonValue::Null},
                {u"detail"_s,
                    u"We e-mailed an invitation to %1. They join when they sign in with that address."_s.arg(
                        email)}});
    }

    const FunctionServices &m_services;
};

} // namespace

void registerTeamInvite(FunctionRegistry &registry)
{
    auto invite = registry.keep(std::make_shared<TeamInvite>(registry.services()));
    registry.add(u"team-invite"_s, [invite](FunctionCall &call, HttpResponder responder) {
        invite->handle(call, std::move(responder));
    });
}

} // namespace localbackend
