#include "backend/AuthSessionFollower.h"

#include "backend/AuthCore.h"
#include "backend/AuthLogging.h"
#include "backend/AuthOperations.h"
#include "backend/AuthSessionState.h"
#include "backend/AuthTimeout.h"
#include "backend/AuthWatchdog.h"
#include "backend/BackendConnection.h"
#include "backend/KnownWorkspaces.h"
#include "backend/SessionWorkspaces.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

namespace {

// Only an absent session means signed out; a network error or a time-out says nothing
// about whether one is kept.
bool meansNoSessionKept(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.kind() == SupabaseError::Kind::NotAuthenticated;
    } catch (...) {
        return false;
    }
}

} // namespace

/// Follows the backend client's authentication events, one at a time, in order. Deleting it
/// ends the listening; an event being handled runs to its end.
class AuthSessionFollower::Listener : public QObject {
public:
    explicit Listener(AuthSessionFollower *follower)
        : m_follower(follower)
    {
        connect(&follower->m_core.client->auth(), &SupabaseAuth::authStateChanged, this,
            [this](AuthEvent event, const std::optional<AuthSession> &session) {
                m_queue.push_back({event, session});
                if (!m_running)
                    BackgroundTask::detach(drain());
            });
    }

private:
    struct Item {
        AuthEvent event;
        std::optional<AuthSession> session;
    };

    QCoro::Task<> drain()
    {
        m_running = true;
        QPointer<Listener> self = this;
        while (self && !m_queue.empty()) {
            const Item item = m_queue.front();
            m_queue.pop_front();
            QPointer<AuthSessionFollower> follower = m_follower;
            if (!follower)
                co_return;
            authLog() << u"🔄 Auth state change: "_s << authEventName(item.event);
            co_await follower->handleAuthEvent(item.event, item.session);
        }
        if (self)
            m_running = false;
    }

    QPointer<AuthSessionFollower> m_follower;
    std::deque<Item> m_queue;
    bool m_running = false;
};

AuthSessionFollower::AuthSessionFollower(
    AuthCore &core, AuthWatchdog &watchdog, SessionWorkspaces &workspaces, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_watchdog(watchdog)
    , m_workspaces(workspaces)
{
}

AuthSessionFollower::~AuthSessionFollower()
{
    stopListener();
    cancelRestoreRetry();
}

void AuthSessionFollower::setBackendConnection(BackendConnection *connection)
{
    m_connection = connection;
    // The backend answering again, or the network coming back, ends the wait before a retry.
    connect(connection, &BackendConnection::worthTryingAgain, this, [this] {
        if (m_restoreRetry)
            scheduleRestoreRetry(0);
    });
}

void AuthSessionFollower::beginOperation(
    const std::optional<QString> &message, const QString &context, double seconds)
{
    // A newer operation decides the state; a pending retry of an offline restore would not.
    cancelRestoreRetry();
    m_watchdog.begin(message, context, seconds);
}

void AuthSessionFollower::startListener()
{
    stopListener();
    m_listener = new Listener(this);
}

void AuthSessionFollower::stopListener()
{
    delete std::exchange(m_listener, nullptr);
}

void AuthSessionFollower::adoptUser(const AuthUser &user)
{
    // The wait ends; its length stays until a sequence reaches the backend.
    if (m_restoreRetry)
        m_restoreRetry->cancel();
    m_restoreRetry.reset();
    m_core.state.setLastSignedInUserId(user.id);
    m_core.state.setAuthState(AuthState::signedIn(user));
    m_workspaces.applyKnownWorkspace(user.id);
}

void AuthSessionFollower::adoptStoredUser(const AuthUser &sessionUser)
{
    notePriorSessionUser(sessionUser.id);
    m_core.state.setLastSignedInUserId(sessionUser.id);
    // The record last read from the backend is newer than the one the session was made with.
    m_core.state.setAuthState(AuthState::signedIn(m_core.known.user(sessionUser.id).value_or(sessionUser)));
    m_workspaces.applyKnownWorkspace(sessionUser.id);
}

QCoro::Task<> AuthSessionFollower::handleAuthEvent(AuthEvent event, std::optional<AuthSession> session)
{
    QPointer<AuthSessionFollower> self = this;
    switch (event) {
    case AuthEvent::SignedIn:
        if (!session)
            co_return;
        if (m_core.state.lastSignedInUserId() && *m_core.state.lastSignedInUserId() != session->user.id) {
            authLog() << u"🔄 User changed ("_s << UuidText::upper(*m_core.state.lastSignedInUserId())
                      << u" → "_s << UuidText::upper(session->user.id)
                      << u"); preserving local store and relying on scoped queries"_s;
        }
        adoptUser(session->user);
        co_await runPostSignInSequence(session->user.id);
        co_return;
    case AuthEvent::TokenRefreshed:
        if (!session)
            co_return;
        authLog() << u"🔄 Token refreshed for "_s << loggedEmail(session->user);
        m_core.state.setAuthState(AuthState::signedIn(session->user));
        co_return;
    case AuthEvent::SignedOut:
        authLog() << u"ℹ️  Session expired or revoked — signing out without purging local data"_s;
        applySignedOutState();
        co_return;
    default:
        co_return;
    }
}

QCoro::Task<> AuthSessionFollower::restoreSession()
{
    if (m_core.state.authState().isSignedIn())
        co_return;
    QPointer<AuthSessionFollower> self = this;
    cancelRestoreRetry();
    startListener();
    beginOperation(std::nullopt, u"session restore"_s, m_core.timing.restoreWatchdog);

    // The session kept from the last run, read from the keychain: no backend is asked yet.
    SupabaseClient *client = m_core.client;
    std::optional<AuthSession> stored;
    try {
        auto operation = AuthOperations::storedSession(client);
        const QString context = u"session restore"_s;
        stored = co_await withAuthTimeout<AuthSession>(
            m_core.clock, m_core.timing.restoreCall, context, std::move(operation));
    } catch (...) {
        if (!self)
            co_return;
        const std::exception_ptr failure = std::current_exception();
        m_core.state.setAuthState(AuthState::signedOut());
        authLog() << u"No stored session: "_s << AuthErrors::description(failure);
        if (!meansNoSessionKept(failure))
            scheduleRestoreRetry();
        co_return;
    }
    if (!self)
        co_return;

    // The person works on at once as the stored user, in the workspaces last read; the backend
    // confirms the session (renewing it when it expired) and the sequence follows when it answers.
    adoptStoredUser(stored->user);
    co_await retryRestore(CancellationToken());
}

void AuthSessionFollower::scheduleRestoreRetry(std::optional<double> seconds)
{
    if (m_restoreRetry)
        m_restoreRetry->cancel();
    if (!seconds) {
        m_restoreRetryDelay = m_restoreRetryDelay <= 0
            ? m_core.timing.restoreRetryFirst
            : std::min(m_restoreRetryDelay * 2, m_core.timing.restoreRetryMaximum);
    }
    const CancellationToken token;
    m_restoreRetry = token;
    BackgroundTask::detach([](QPointer<AuthSessionFollower> self, QPointer<const Clock> clock, double seconds,
                               CancellationToken token) -> QCoro::Task<> {
        if (!clock)
            co_return;
        const bool waited
            = co_await Waits::waitUntil(clock.data(), clock->now().addMSecs(qint64(seconds * 1000)), token);
        if (!waited || !self || token.isCancelled())
            co_return;
        co_await self->retryRestore(token);
    }(QPointer<AuthSessionFollower>(this), m_core.clock, seconds.value_or(m_restoreRetryDelay), token));
}

void AuthSessionFollower::cancelRestoreRetry()
{
    if (m_restoreRetry)
        m_restoreRetry->cancel();
    m_restoreRetry.reset();
    m_restoreRetryDelay = 0;
}

QCoro::Task<> AuthSessionFollower::retryRestore(CancellationToken token)
{
    QPointer<AuthSessionFollower> self = this;
    const std::optional<QUuid> heldUser = m_core.state.authState().userId();
    SupabaseClient *client = m_core.client;
    std::optional<AuthSession> session;
    std::exception_ptr failure;
    try {
        auto operation = AuthOperations::currentSession(client);
        const QString context = u"session restore"_s;
        session = co_await withAuthTimeout<AuthSession>(
            m_core.clock, m_core.timing.restoreCall, context, std::move(operation));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || token.isCancelled())
        co_return;
    // Signed out or in as someone else meanwhile: that sign-in has its own sequence.
    if (heldUser && m_core.state.authState().userId() != heldUser)
        co_return;
    if (!failure) {
        if (m_restoreRetry)
            authLog() << u"✅ Stored session confirmed for "_s << loggedEmail(session->user);
        notePriorSessionUser(session->user.id);
        adoptUser(session->user);
        co_await runPostSignInSequence(session->user.id);
        co_return;
    }
    const QString description = AuthErrors::description(failure);
    if (meansNoSessionKept(failure)) {
        // Only the backend refusing the session (or its being gone) signs the person out.
        authLog() << u"No stored session: "_s << description;
        cancelRestoreRetry();
        if (m_core.state.authState().isSignedIn() || m_core.state.authState().isAuthenticating())
            applySignedOutState();
        co_return;
    }
    // A backend that holds the check past its limit counts as out of reach until it answers.
    if (m_connection && AuthErrors::isUnreachable(failure))
        m_connection->noteAnswer(false);
    authWarning() << u"⚠️  Session check failed, keeping the stored session and retrying: "_s
                  << description;
    scheduleRestoreRetry();
}

QCoro::Task<> AuthSessionFollower::refreshCurrentUser()
{
    if (!m_core.state.authState().isSignedIn())
        co_return;
    QPointer<AuthSessionFollower> self = this;
    const QUuid userId = *m_core.state.authState().userId();
    SupabaseClient *client = m_core.client;
    try {
        auto operation = AuthOperations::currentUser(client);
        const QString context = u"user refresh"_s;
        const AuthUser user = co_await withAuthTimeout<AuthUser>(
            m_core.clock, m_core.timing.refreshCall, context, std::move(operation));
        // A sign-out or another sign-in while the request ran wins over this answer.
        if (self && m_core.state.authState().userId() == userId && user.id == userId)
            m_core.state.setAuthState(AuthState::signedIn(user));
    } catch (...) {
        if (self)
            authLog() << u"refreshCurrentUser failed: "_s
                      << AuthErrors::description(std::current_exception());
    }
}

QCoro::Task<> AuthSessionFollower::refreshExternalSession()
{
    QPointer<AuthSessionFollower> self = this;
    startListener();
    SupabaseClient *client = m_core.client;
    std::optional<AuthSession> session;
    try {
        auto operation = AuthOperations::currentSession(client);
        const QString context = u"external auth session refresh"_s;
        session = co_await withAuthTimeout<AuthSession>(
            m_core.clock, m_core.timing.refreshCall, context, std::move(operation));
    } catch (...) {
        if (self) {
            authLog() << u"External auth session unavailable: "_s
                      << AuthErrors::description(std::current_exception());
        }
        co_return;
    }
    if (!self)
        co_return;
    if (m_core.state.lastSignedInUserId() && *m_core.state.lastSignedInUserId() != session->user.id)
        authLog()
            << u"🔄 User changed via external auth; preserving local store and relying on scoped queries"_s;
    adoptUser(session->user);
    co_await runPostSignInSequence(session->user.id);
    if (self)
        authLog() << u"External auth session loaded for %1"_s.arg(loggedEmail(session->user));
}

void AuthSessionFollower::notePriorSessionUser(const QUuid &userId)
{
    if (!m_core.state.lastSignedInUserId() || *m_core.state.lastSignedInUserId() == userId)
        return;
    authLog() << u"🔄 Sign-in user differs from prior session ("_s
              << UuidText::upper(*m_core.state.lastSignedInUserId()) << u" → "_s << UuidText::upper(userId)
              << u"); preserving local store and relying on user/workspace scoped queries"_s;
}

QCoro::Task<> AuthSessionFollower::runPostSignInSequence(QUuid userId)
{
    QPointer<AuthSessionFollower> self = this;
    co_await m_workspaces.acceptPendingInvites();
    // A sign-out meanwhile (the backend refusing the session included) ends the sequence.
    if (!self || !m_core.state.isSignedInAs(userId))
        co_return;
    co_await m_workspaces.loadWorkspaceMembership(userId);
    if (!self || !m_core.state.isSignedInAs(userId))
        co_return;
    co_await m_workspaces.triggerTaxonomySync();
    if (!self || !m_core.state.isSignedInAs(userId))
        co_return;
    co_await m_workspaces.refreshReleaseFlags();
    if (!self || !m_core.state.isSignedInAs(userId))
        co_return;
    // Offline: the workspaces last read stay, and the sequence runs again once the backend answers.
    if (m_workspaces.membershipUnreached() || (m_connection && !m_connection->isReachable()))
        scheduleRestoreRetry();
    else
        m_restoreRetryDelay = 0;
}

QCoro::Task<> AuthSessionFollower::reloadWorkspaceAccess()
{
    if (!m_core.state.authState().isSignedIn())
        co_return;
    co_await runPostSignInSequence(*m_core.state.authState().userId());
}

void AuthSessionFollower::applySignedOutState()
{
    cancelRestoreRetry();
    m_core.state.setAuthState(AuthState::signedOut());
    m_core.state.clearWorkspace();
    m_core.state.setWorkspaceOptions({});
    m_core.state.setLastSignedInUserId(std::nullopt);
    m_workspaces.endSignIn();
    m_core.settings->remove(SessionWorkspaces::selectedWorkspaceDefaultsKey);
}
