#include "team/views/TeamMembersModel.h"

#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "team/TeamService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

TeamMembersModel::TeamMembersModel(TeamContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    if (m_context.auth) {
        connect(m_context.auth, &AuthController::userRoleChanged, this, [this] {
            Q_EMIT roleChanged();
            Q_EMIT rosterChanged();
            Q_EMIT inviteChanged();
        });
        connect(m_context.auth, &AuthController::authStateChanged, this, &TeamMembersModel::rosterChanged);
    }
    if (m_context.connection) {
        connect(m_context.connection, &BackendConnection::reachabilityChanged, this,
            &TeamMembersModel::rosterChanged);
    }
}

bool TeamMembersModel::waitsOnUnreachableBackend() const
{
    return m_isLoading && m_context.connection && !m_context.connection->isReachable();
}

QString TeamMembersModel::offlineText() const
{
    return waitsOnUnreachableBackend() ? m_context.connection->statusText() : m_offlineText;
}

QString TeamMembersModel::inviteDenialText()
{
    return u"You need "_s + u"manager"_s + u" access to use this feature."_s;
}

QString TeamMembersModel::seatsCaption() const
{
    const auto seats = std::count_if(m_roster.cbegin(), m_roster.cend(),
        [](const RosterEntry &e) { return e.rowType == u"member"_s || e.rowType == u"invite"_s; });
    return QString::number(std::max<qsizetype>(1, seats)) + u" seats allocated"_s;
}

bool TeamMembersModel::canRemoveMember(const RosterEntry &entry) const
{
    if (entry.rowType != u"member"_s || !entry.userId)
        return false;
    const std::optional<QUuid> me = m_context.userId();
    if (!me || *entry.userId == *me)
        return false;
    const std::optional<UserRole> role = m_context.auth ? m_context.auth->userRole() : std::nullopt;
    return role == UserRole::Owner || entry.role != u"owner"_s;
}

QString TeamMembersModel::rowAction(const RosterEntry &entry) const
{
    if (!canManage())
        return {};
    if (entry.isInvite())
        return u"cancel"_s;
    return canRemoveMember(entry) ? u"remove"_s : QString();
}

QVariantList TeamMembersModel::rows() const
{
    QVariantList rows;
    for (const RosterEntry &entry : m_roster) {
        const QString roleTitle
            = entry.role.isEmpty() ? QString() : entry.role.left(1).toUpper() + entry.role.mid(1).toLower();
        rows.append(QVariantMap {{u"rowId"_s, entry.id}, {u"email"_s, entry.email},
            {u"initial"_s, entry.email.left(1).toUpper()}, {u"isInvite"_s, entry.isInvite()},
            {u"roleTitle"_s, roleTitle},
            {u"roleKind"_s,
                entry.role == u"owner"_s ? u"owner"_s : (entry.role == u"admin"_s ? u"admin"_s : u"other"_s)},
            {u"action"_s, rowAction(entry)}, {u"actionEnabled"_s, m_inFlightId != entry.id},
            {u"isLast"_s, entry.id == m_roster.last().id}});
    }
    return rows;
}

QString TeamMembersModel::removalMessage() const
{
    if (!m_pendingRemoval)
        return {};
    return u"Remove "_s + m_pendingRemoval->email
        + u" from this workspace? They will lose access immediately. Their existing workspace data stays "
          u"attached to this workspace for reports, billing, and history."_s;
}

QString TeamMembersModel::cancellationMessage() const
{
    if (!m_pendingCancellation)
        return {};
    return u"Cancel the pending invite for "_s + m_pendingCancellation->email + u'?';
}

void TeamMembersModel::setInviteEmail(const QString &email)
{
    if (m_inviteEmail == email)
        return;
    m_inviteEmail = email;
    Q_EMIT inviteChanged();
}

void TeamMembersModel::setInviteRole(const QString &role)
{
    if (m_inviteRole == role || (role != u"member"_s && role != u"admin"_s))
        return;
    m_inviteRole = role;
    Q_EMIT inviteChanged();
}

void TeamMembersModel::setError(const QString &message)
{
    m_errorMessage = message;
    Q_EMIT alertsChanged();
}

void TeamMembersModel::setInFlight(std::optional<QString> id)
{
    m_inFlightId = std::move(id);
    Q_EMIT rosterChanged();
}

QString TeamMembersModel::keptRosterKey(const std::optional<QUuid> &workspaceId) const
{
    const std::optional<QUuid> userId = m_context.userId();
    if (!m_context.settings || !userId || !workspaceId)
        return {};
    return Settings::userKey(u"teamRoster."_s + UuidText::lower(*workspaceId), *userId);
}

QCoro::Task<> TeamMembersModel::loadRoster()
{
    const SessionScope scope = m_context.currentScope();
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    if (!workspaceId)
        co_return;
    const QString keptKey = keptRosterKey(workspaceId);
    // Nothing read in this run yet: the roster last read stands in until the backend answers.
    if (m_roster.isEmpty() && !keptKey.isEmpty()) {
        if (const std::optional<QString> kept = m_context.settings->text(keptKey)) {
            try {
                m_roster = RosterEntry::listFromJson(QJsonDocument::fromJson(kept->toUtf8()).array());
            } catch (const std::exception &) {
                m_roster.clear();
            }
        }
    }
    m_isLoading = true;
    Q_EMIT rosterChanged();
    QPointer<TeamMembersModel> self = this;
    std::optional<QList<RosterEntry>> loaded;
    QString failure;
    try {
        loaded = co_await m_context.service->fetchRoster(*workspaceId);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    m_offlineText.clear();
    if (loaded) {
        m_roster = *loaded;
        if (!keptKey.isEmpty()) {
            QJsonArray rows;
            for (const RosterEntry &entry : std::as_const(m_roster))
                rows.append(entry.toJson());
            m_context.settings->setValue(
                keptKey, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
        }
    } else if (m_context.connection && !m_context.connection->isReachable())
        m_offlineText = m_context.connection->statusText();
    else
        setError(failure);
    m_isLoading = false;
    Q_EMIT rosterChanged();
}

QCoro::Task<> TeamMembersModel::removeMember(RosterEntry entry)
{
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    if (!workspaceId || !entry.userId)
        co_return;
    m_pendingRemoval.reset();
    co_await changeRoster(entry.id, [this, workspace = *workspaceId, user = *entry.userId] {
        return m_context.service->removeMember(workspace, user);
    });
}

QCoro::Task<> TeamMembersModel::cancelInvite(RosterEntry entry)
{
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    if (!workspaceId || !entry.inviteId)
        co_return;
    m_pendingCancellation.reset();
    co_await changeRoster(entry.id, [this, workspace = *workspaceId, invite = *entry.inviteId] {
        return m_context.service->cancelInvite(workspace, invite);
    });
}

QCoro::Task<> TeamMembersModel::changeRoster(QString rowId, std::function<QCoro::Task<>()> change)
{
    const SessionScope scope = m_context.currentScope();
    Q_EMIT alertsChanged();
    setInFlight(rowId);
    QPointer<TeamMembersModel> self = this;
    QString failure;
    bool done = false;
    try {
        co_await change();
        done = true;
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (done)
        co_await loadRoster();
    else
        setError(failure);
    if (self && scope.isCurrent())
        setInFlight(std::nullopt);
}

QString TeamMembersModel::inviteResultMessage(const TeamInviteResponse &response)
{
    if (response.delivery == u"email_sent"_s)
        return u"Invite sent to "_s + response.email + u'.';
    if (response.delivery == u"manual_link"_s)
        return response.detail + u"\n\nManual acceptance link:\n"_s
            + response.manualAcceptanceLink.value_or(QString());
    return response.detail;
}

QCoro::Task<> TeamMembersModel::sendInvite()
{
    if (!canInvite()) {
        m_inviteStatusMessage = inviteDenialText();
        Q_EMIT alertsChanged();
        co_return;
    }
    const SessionScope scope = m_context.currentScope();
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    const QString email = sendableInviteEmail();
    if (!workspaceId || email.isEmpty())
        co_return;
    QPointer<TeamMembersModel> self = this;
    std::optional<TeamInviteResponse> response;
    QString failure;
    try {
        response = co_await m_context.service->sendInvite(*workspaceId, email, m_inviteRole);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (!response) {
        setError(failure);
        co_return;
    }
    m_showInviteSheet = false;
    m_inviteEmail.clear();
    Q_EMIT inviteChanged();
    m_inviteStatusMessage = inviteResultMessage(*response);
    Q_EMIT alertsChanged();
    co_await loadRoster();
}

void TeamMembersModel::requestInvite()
{
    if (canInvite()) {
        m_showInviteSheet = true;
        Q_EMIT inviteChanged();
        return;
    }
    m_inviteStatusMessage = inviteDenialText();
    Q_EMIT alertsChanged();
}

void TeamMembersModel::dismissInviteSheet()
{
    if (!m_showInviteSheet)
        return;
    m_showInviteSheet = false;
    Q_EMIT inviteChanged();
}

void TeamMembersModel::startSendInvite()
{
    BackgroundTask::start(this, [](QPointer<TeamMembersModel> self, CancellationToken) -> QCoro::Task<> {
        co_await self->sendInvite();
        if (self)
            Q_EMIT self->actionFinished();
    });
}

void TeamMembersModel::requestAction(const QString &rowId)
{
    for (const RosterEntry &entry : std::as_const(m_roster)) {
        if (entry.id != rowId)
            continue;
        const QString action = rowAction(entry);
        if (action == u"remove"_s)
            m_pendingRemoval = entry;
        else if (action == u"cancel"_s)
            m_pendingCancellation = entry;
        Q_EMIT alertsChanged();
        return;
    }
}

void TeamMembersModel::confirmRemoval()
{
    if (!m_pendingRemoval)
        return;
    BackgroundTask::start(this,
        [entry = *m_pendingRemoval](QPointer<TeamMembersModel> self, CancellationToken) -> QCoro::Task<> {
            co_await self->removeMember(entry);
            if (self)
                Q_EMIT self->actionFinished();
        });
}

void TeamMembersModel::confirmCancellation()
{
    if (!m_pendingCancellation)
        return;
    BackgroundTask::start(this,
        [entry = *m_pendingCancellation](
            QPointer<TeamMembersModel> self, CancellationToken) -> QCoro::Task<> {
            co_await self->cancelInvite(entry);
            if (self)
                Q_EMIT self->actionFinished();
        });
}

void TeamMembersModel::dismissConfirmation()
{
    m_pendingRemoval.reset();
    m_pendingCancellation.reset();
    Q_EMIT alertsChanged();
}

void TeamMembersModel::dismissError()
{
    m_errorMessage.reset();
    Q_EMIT alertsChanged();
}

void TeamMembersModel::dismissInviteStatus()
{
    m_inviteStatusMessage.reset();
    Q_EMIT alertsChanged();
}

void TeamMembersModel::reset()
{
    m_roster.clear();
    m_offlineText.clear();
    m_isLoading = true;
    m_errorMessage.reset();
    m_inviteStatusMessage.reset();
    m_pendingRemoval.reset();
    m_pendingCancellation.reset();
    m_inFlightId.reset();
    m_showInviteSheet = false;
    Q_EMIT rosterChanged();
    Q_EMIT alertsChanged();
    Q_EMIT inviteChanged();
}
