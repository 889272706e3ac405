#include "backend/SessionWorkspaces.h"

#include "backend/AuthCore.h"
#include "backend/AuthErrors.h"
#include "backend/AuthLogging.h"
#include "backend/AuthSessionState.h"
#include "backend/KnownWorkspaces.h"
#include "backend/WorkspaceDirectory.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"

#include <QPointer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;

/// When a load that finds no membership may create the first workspace.
enum class SessionWorkspaces::CreationPolicy {
    /// At most one creation per sign-in; a load after it that still finds none reports an error.
    OncePerSignIn,
    /// As OncePerSignIn, but a creation that failed (so nothing was made) may be tried again.
    RetryAfterFailure,
    Never,
};

/// The one creation of a first workspace allowed in a sign-in.
struct SessionWorkspaces::DefaultWorkspaceAttempt {
    QUuid userId;
    bool finished = false;
    bool succeeded = false;
    QString failure;
};

SessionWorkspaces::SessionWorkspaces(AuthCore &core, TaxonomyPuller *taxonomy, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_taxonomy(taxonomy)
{
}

SessionWorkspaces::~SessionWorkspaces() = default;

void SessionWorkspaces::endSignIn()
{
    m_defaultWorkspaceAttempt.reset();
    if (m_releaseFlags)
        m_releaseFlags->reset();
}

QCoro::Task<> SessionWorkspaces::acceptPendingInvites()
{
    QPointer<SessionWorkspaces> self = this;
    QList<AcceptedWorkspaceInvite> accepted;
    try {
        accepted = co_await m_core.directory.acceptPendingInvites();
    } catch (...) {
        if (self)
            authWarning() << u"⚠️  Pending invite acceptance skipped: "_s
                          << AuthErrors::description(std::current_exception());
        co_return;
    }
    if (!self || accepted.isEmpty())
        co_return;
    m_core.settings->setValue(selectedWorkspaceDefaultsKey, UuidText::upper(accepted.first().workspaceId));
    authLog() << u"✅ Accepted "_s << accepted.size() << u" pending workspace invite(s)"_s;
}

QCoro::Task<> SessionWorkspaces::loadWorkspaceMembership(QUuid userId)
{
    co_await loadWorkspaceMembership(userId, CreationPolicy::OncePerSignIn);
}

QCoro::Task<> SessionWorkspaces::loadWorkspaceMembership(QUuid userId, CreationPolicy policy)
{
    QPointer<SessionWorkspaces> self = this;
    QList<WorkspaceMembership> memberships;
    try {
        memberships = co_await m_core.directory.memberships(userId);
    } catch (...) {
        if (!self || !m_core.state.isSignedInAs(userId))
            co_return;
        const std::exception_ptr failure = std::current_exception();
        const QString description = AuthErrors::description(failure);
        m_membershipUnreached = AuthErrors::isUnreachable(failure);
        authWarning() << u"⚠️  Failed to fetch membership (non-fatal): "_s << description;
        // Out of reach with a workspace as last read: that is no failure to show.
        if (!m_membershipUnreached || !m_core.state.workspaceId())
            m_core.state.setWorkspaceSetupError(u"Failed to load workspace membership: "_s + description);
        co_return;
    }
    if (!self || !m_core.state.isSignedInAs(userId))
        co_return;
    m_membershipUnreached = false;

    if (memberships.isEmpty()) {
        if (policy == CreationPolicy::Never) {
            reportWorkspaceCreationFailure(u"The new workspace is not listed among your workspaces yet."_s);
            co_return;
        }
        const bool created = co_await ensureDefaultWorkspace(userId, policy);
        if (self && created)
            co_await loadWorkspaceMembership(userId, CreationPolicy::Never);
        co_return;
    }

    QList<QUuid> ids;
    for (const WorkspaceMembership &membership : memberships)
        ids.append(membership.workspaceId);
    QHash<QUuid, WorkspaceRecord> records;
    try {
        const QList<WorkspaceRecord> rows = co_await m_core.directory.records(ids);
        for (const WorkspaceRecord &record : rows)
            records.insert(record.id, record);
    } catch (...) {
        if (self) {
            authWarning() << u"⚠️  Failed to fetch workspace names (non-fatal): "_s
                          << AuthErrors::description(std::current_exception());
        }
        records.clear();
    }
    if (!self || !m_core.state.isSignedInAs(userId))
        co_return;

    QList<WorkspaceOption> options;
    for (const WorkspaceMembership &membership : memberships) {
        WorkspaceOption option;
        option.id = membership.workspaceId;
        option.role = membership.role;
        option.joinedAt = membership.joinedAt;
        const auto record = records.constFind(membership.workspaceId);
        option.name = record == records.cend() ? u"Workspace"_s : record->name;
        if (record != records.cend() && record->logoURL) {
            const QUrl logo(*record->logoURL, QUrl::StrictMode);
            if (logo.isValid() && !record->logoURL->isEmpty())
                option.logoURL = logo;
        }
        options.append(option);
    }
    m_core.state.setWorkspaceOptions(options);
    m_core.known.keepOptions(
        userId, options, m_core.clock ? m_core.clock->now() : QDateTime::currentDateTimeUtc());

    WorkspaceOption chosen = options.first();
    if (const std::optional<QString> stored = m_core.settings->text(selectedWorkspaceDefaultsKey)) {
        if (const std::optional<QUuid> storedId = UuidText::parse(*stored)) {
            for (const WorkspaceOption &option : options) {
                if (option.id == *storedId) {
                    chosen = option;
                    break;
                }
            }
        }
    }
    applyWorkspace(chosen);
    authLog() << u"✅ Role: "_s << UserRoles::rawValue(chosen.role) << u" in workspace "_s << chosen.name;
}

QCoro::Task<bool> SessionWorkspaces::ensureDefaultWorkspace(QUuid userId, CreationPolicy policy)
{
    QPointer<SessionWorkspaces> self = this;
    std::shared_ptr<DefaultWorkspaceAttempt> attempt = m_defaultWorkspaceAttempt;
    if (attempt && attempt->userId == userId) {
        // Another load of this sign-in is creating it: wait for that one instead of making a second.
        while (!attempt->finished) {
            co_await qCoro(this, &SessionWorkspaces::defaultWorkspaceCreationFinished);
            if (!self)
                co_return false;
        }
        if (attempt->succeeded)
            co_return true;
        if (policy != CreationPolicy::RetryAfterFailure) {
            reportWorkspaceCreationFailure(attempt->failure);
            co_return false;
        }
    }

    attempt = std::make_shared<DefaultWorkspaceAttempt>();
    attempt->userId = userId;
    m_defaultWorkspaceAttempt = attempt;
    authWarning() << u"⚠️  No workspace membership found; creating default workspace"_s;
    std::exception_ptr failure;
    try {
        co_await createDefaultWorkspace(userId);
    } catch (...) {
        failure = std::current_exception();
    }
    attempt->finished = true;
    attempt->succeeded = !failure;
    if (failure)
        attempt->failure = AuthErrors::description(failure);
    if (!self)
        co_return false;
    Q_EMIT defaultWorkspaceCreationFinished();
    if (failure) {
        reportWorkspaceCreationFailure(attempt->failure);
        co_return false;
    }
    co_return true;
}

void SessionWorkspaces::reportWorkspaceCreationFailure(const QString &description)
{
    m_core.state.clearWorkspace();
    m_core.state.setWorkspaceOptions({});
    m_core.state.setWorkspaceSetupError(u"Failed to create your workspace: "_s + description);
    authWarning() << u"⚠️  Failed to create default workspace: "_s << description;
}

QCoro::Task<QUuid> SessionWorkspaces::createDefaultWorkspace(QUuid ownerId)
{
    QString base = u"Personal"_s;
    if (const AuthUser *user = m_core.state.authState().user(); user && !user->email.isEmpty()) {
        const qsizetype at = user->email.indexOf(u'@');
        base = at < 0 ? user->email : user->email.left(at);
    }
    base = base.trimmed();
    const QString name = base.isEmpty() ? u"Personal Workspace"_s : base + u"'s Workspace"_s;
    QPointer<SessionWorkspaces> self = this;
    const QUuid id = co_await m_core.directory.createWorkspace(name, ownerId);
    if (self) {
        m_core.settings->setValue(selectedWorkspaceDefaultsKey, UuidText::upper(id));
        authLog() << u"✅ Created default workspace "_s << UuidText::upper(id);
    }
    co_return id;
}

QCoro::Task<> SessionWorkspaces::retryWorkspaceSetup()
{
    if (!m_core.state.authState().isSignedIn()) {
        m_core.state.setWorkspaceSetupError(u"You need to be signed in before setting up a workspace."_s);
        co_return;
    }
    if (m_core.state.workspaceId() && !m_core.state.workspaceOptions().isEmpty())
        co_return;
    QPointer<SessionWorkspaces> self = this;
    m_core.state.setIsSettingUpWorkspace(true);
    m_core.state.setWorkspaceSetupError(std::nullopt);
    co_await loadWorkspaceMembership(*m_core.state.authState().userId(), CreationPolicy::RetryAfterFailure);
    if (!self)
        co_return;
    if (!m_core.state.workspaceId()) {
        if (!m_core.state.workspaceSetupError())
            m_core.state.setWorkspaceSetupError(u"Workspace setup did not complete. Please try again."_s);
        m_core.state.setIsSettingUpWorkspace(false);
        co_return;
    }
    co_await triggerTaxonomySync();
    if (!self)
        co_return;
    co_await refreshReleaseFlags();
    if (self)
        m_core.state.setIsSettingUpWorkspace(false);
}

QCoro::Task<> SessionWorkspaces::triggerTaxonomySync()
{
    if (!m_taxonomy) {
        authLog() << u"ℹ️  TaxonomySyncService not wired — skipping sync"_s;
        co_return;
    }
    QPointer<SessionWorkspaces> self = this;
    try {
        const TaxonomyPullCounts counts = co_await m_taxonomy->sync();
        if (!self)
            co_return;
        m_core.state.bumpDataGeneration();
        authLog() << u"🔄 Taxonomy sync triggered — "_s << counts.projects << u" projects, "_s << counts.tasks
                  << u" tasks"_s;
    } catch (...) {
        if (self)
            authWarning() << u"⚠️  Taxonomy sync failed (non-fatal): "_s
                          << AuthErrors::description(std::current_exception());
    }
}

QCoro::Task<> SessionWorkspaces::refreshReleaseFlags()
{
    if (!m_core.state.workspaceId()) {
        authLog() << u"ℹ️  No current workspace — skipping release-flag fetch"_s;
        co_return;
    }
    if (!m_core.state.authState().isSignedIn()) {
        authLog() << u"ℹ️  No current user — skipping release-flag fetch"_s;
        co_return;
    }
    if (!m_releaseFlags) {
        authLog() << u"ℹ️  ReleaseFlagService not wired — skipping release-flag fetch"_s;
        co_return;
    }
    co_await m_releaseFlags->refresh(*m_core.state.workspaceId(), *m_core.state.authState().userId());
}

void SessionWorkspaces::applyWorkspace(const WorkspaceOption &option)
{
    if (const std::optional<QUuid> userId = m_core.state.authState().userId())
        m_core.known.keepCurrent(*userId, option.id);
    m_core.state.setUserRole(option.role);
    m_core.state.setWorkspaceId(option.id);
    m_core.state.setWorkspaceName(option.name);
    m_core.state.setWorkspaceLogoURL(option.logoURL);
    if (m_taxonomy)
        m_taxonomy->setWorkspaceId(option.id);
    // Runs once the current work yields, and reads whatever workspace is current then.
    BackgroundTask::detach([](QPointer<SessionWorkspaces> self) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await self->refreshReleaseFlags();
    }(QPointer<SessionWorkspaces>(this)));
}

void SessionWorkspaces::applyKnownWorkspace(const QUuid &userId)
{
    // A workspace the backend named for this user wins over what was kept.
    if (m_core.state.workspaceId() || !m_core.state.isSignedInAs(userId))
        return;
    const std::optional<KnownWorkspaces::Directory> known = m_core.known.directory(userId);
    if (!known)
        return;
    std::optional<QUuid> selected;
    if (const std::optional<QString> stored = m_core.settings->text(selectedWorkspaceDefaultsKey))
        selected = UuidText::parse(*stored);
    const std::optional<WorkspaceOption> chosen = KnownWorkspaces::choose(*known, selected);
    if (!chosen)
        return;
    m_core.state.setWorkspaceOptions(known->options);
    applyWorkspace(*chosen);
    authLog() << u"ℹ️  Opening workspace "_s << chosen->name << u" as last read ("_s
              << known->options.size() << u" workspace(s))"_s;
}

QCoro::Task<> SessionWorkspaces::switchWorkspace(WorkspaceOption option)
{
    const auto listed
        = std::find_if(m_core.state.workspaceOptions().cbegin(), m_core.state.workspaceOptions().cend(),
            [&](const WorkspaceOption &entry) { return entry.id == option.id; });
    if (listed == m_core.state.workspaceOptions().cend())
        co_return;
    QPointer<SessionWorkspaces> self = this;
    applyWorkspace(*listed);
    m_core.settings->setValue(selectedWorkspaceDefaultsKey, UuidText::upper(option.id));
    co_await triggerTaxonomySync();
    if (self)
        co_await refreshReleaseFlags();
}
