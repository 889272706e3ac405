// Session restore, the authentication-event listener, the user and external-session refreshes, and
// the sequence that follows a sign-in.
#include "backend/AuthController.h"
#include "backend/AuthSessionState.h"
#include "platform/foundation/BackgroundTask.h"

#include "backend/AuthLogging.h"
#include "backend/AuthOperations.h"
#include "backend/AuthTimeout.h"
#include "backend/BackendConnection.h"
#include "backend/KnownWorkspaces.h"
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
class AuthController::AuthListener : public QObject {
public:
    explicit AuthListener(AuthController *controller)
        : m_controller(controller)
    {
        connect(&controller->client()->auth(), &SupabaseAuth::authStateChanged, this,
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
        QPointer<AuthListener> self = this;
        while (self && !m_queue.empty()) {
            const Item item = m_queue.front();
            m_queue.pop_front();
            QPointer<AuthController> controller = m_controller;
            if (!controller)
                co_return;
            authLog() << u"🔄 Auth state change: "_s << authEventName(item.event);
            co_await controller->handleAuthEvent(item.event, item.session);
        }
        if (self)
            m_running = false;
    }

    QPointer<AuthController> m_controller;
    std::deque<Item> m_queue;
    bool m_running = false;
};

void AuthController::startAuthListener()
{
    stopAuthListener();
    m_listener = new AuthListener(this);
}

void AuthController::stopAuthListener()
{
    delete std::exchange(m_listener, nullptr);
}

void AuthController::adoptUser(const AuthUser &user)
{
    // The wait ends; its length stays until a sequence reaches the backend.
    if (m_restoreRetry)
        m_restoreRetry->cancel();
    m_restoreRetry.reset();
    m_state->setLastSignedInUserId(user.id);
    m_state->setAuthState(AuthState::signedIn(user));
    m_workspaces->applyKnownWorkspace(user.id);
}

void AuthController::adoptStoredUser(const AuthUser &sessionUser)
{
    notePriorSessionUser(sessionUser.id);
    m_state->setLastSignedInUserId(sessionUser.id);
    // The record last read from the backend is newer than the one the session was made with.
    m_state->setAuthState(AuthState::signedIn(m_known->user(sessionUser.id).value_or(sessionUser)));
    m_workspaces->applyKnownWorkspace(sessionUser.id);
}

QCoro::Task<> AuthController::handleAuthEvent(AuthEvent event, std::optional<AuthSession> session)
{
    QPointer<AuthController> self = this;
    switch (event) {
    case AuthEvent::SignedIn:
        if (!session)
            co_return;
        if (m_state->lastSignedInUserId() && *m_state->lastSignedInUserId() != session->user.id) {
            authLog() << u"🔄 User changed ("_s << UuidText::upper(*m_state->lastSignedInUserId()) << u" → "_s
                      << UuidText::upper(session->user.id)
                      << u"); preserving local store and relying on scoped queries"_s;
        }
        adoptUser(session->user);
        co_await runPostSignInSequence(session->user.id);
        co_return;
    case AuthEvent::TokenRefreshed:
        if (!session)
            co_return;
        authLog() << u"🔄 Token refreshed for "_s << loggedEmail(session->user);
        m_state->setAuthState(AuthState::signedIn(session->user));
        co_return;
    case AuthEvent::SignedOut:
        authLog() << u"ℹ️  Session expired or revoked — signing out without purging local data"_s;
        applySignedOutState();
        co_return;
    default:
        co_return;
    }
}

QCoro::Task<> AuthController::restoreSession()
{
    if (m_state->authState().isSignedIn())
        co_return;
    QPointer<AuthController> self = this;
    cancelRestoreRetry();
    startAuthListener();
    beginAuthOperation(std::nullopt, u"session restore"_s, m_core->timing.restoreWatchdog);

    // The session kept from the last run, read from the keychain: no backend is asked yet.
    SupabaseClient *client = m_client;
    std::optional<AuthSession> stored;
    try {
        auto operation = AuthOperations::storedSession(client);
        const QString context = u"session restore"_s;
        stored = co_await withAuthTimeout<AuthSession>(
            m_clock, m_core->timing.restoreCall, context, std::move(operation));
    } catch (...) {
        if (!self)
            co_return;
        const std::exception_ptr failure = std::current_exception();
        m_state->setAuthState(AuthState::signedOut());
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

void AuthController::scheduleRestoreRetry(std::optional<double> seconds)
{
    if (m_restoreRetry)
        m_restoreRetry->cancel();
    if (!seconds) {
        m_restoreRetryDelay = m_restoreRetryDelay <= 0
            ? m_core->timing.restoreRetryFirst
            : std::min(m_restoreRetryDelay * 2, m_core->timing.restoreRetryMaximum);
    }
    const CancellationToken token;
    m_restoreRetry = token;
    BackgroundTask::detach([](QPointer<AuthController> self, QPointer<const Clock> clock, double seconds,
                               CancellationToken token) -> QCoro::Task<> {
        if (!clock)
            co_return;
        const bool waited
            = co_await Waits::waitUntil(clock.data(), clock->now().addMSecs(qint64(seconds * 1000)), token);
        if (!waited || !self || token.isCancelled())
            co_return;
        co_await self->retryRestore(token);
    }(QPointer<AuthController>(this), m_clock, seconds.value_or(m_restoreRetryDelay), token));
}

void AuthController::cancelRestoreRetry()
{
    if (m_restoreRetry)
        m_restoreRetry->cancel();
    m_restoreRetry.reset();
    m_restoreRetryDelay = 0;
}

QCoro::Task<> AuthController::retryRestore(CancellationToken token)
{
    QPointer<AuthController> self = this;
    const std::optional<QUuid> heldUser = m_state->authState().userId();
    SupabaseClient *client = m_client;
    std::optional<AuthSession> session;
    std::exception_ptr failure;
    try {
        auto operation = AuthOperations::currentSession(client);
        const QString context = u"session restore"_s;
        session = co_await withAuthTimeout<AuthSession>(
            m_clock, m_core->timing.restoreCall, context, std::move(operation));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || token.isCancelled())
        co_return;
    // Signed out or in as someone else meanwhile: that sign-in has its own sequence.
    if (heldUser && m_state->authState().userId() != heldUser)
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
        if (m_state->authState().isSignedIn() || m_state->authState().isAuthenticating())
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

QCoro::Task<> AuthController::refreshCurrentUser()
{
    if (!m_state->authState().isSignedIn())
        co_return;
    QPointer<AuthController> self = this;
    const QUuid userId = *m_state->authState().userId();
    SupabaseClient *client = m_client;
    try {
        auto operation = AuthOperations::currentUser(client);
        const QString context = u"user refresh"_s;
        const AuthUser user = co_await withAuthTimeout<AuthUser>(
            m_clock, m_core->timing.refreshCall, context, std::move(operation));
        // A sign-out or another sign-in while the request ran wins over this answer.
        if (self && m_state->authState().userId() == userId && user.id == userId)
            m_state->setAuthState(AuthState::signedIn(user));
    } catch (...) {
        if (self)
            authLog() << u"refreshCurrentUser failed: "_s
                      << AuthErrors::description(std::current_exception());
    }
}

QCoro::Task<> AuthController::refreshExternalSession()
{
    QPointer<AuthController> self = this;
    startAuthListener();
    SupabaseClient *client = m_client;
    std::optional<AuthSession> session;
    try {
        auto operation = AuthOperations::currentSession(client);
        const QString context = u"external auth session refresh"_s;
        session = co_await withAuthTimeout<AuthSession>(
            m_clock, m_core->timing.refreshCall, context, std::move(operation));
    } catch (...) {
        if (self) {
            authLog() << u"External auth session unavailable: "_s
                      << AuthErrors::description(std::current_exception());
        }
        co_return;
    }
    if (!self)
        co_return;
    if (m_state->lastSignedInUserId() && *m_state->lastSignedInUserId() != session->user.id)
        authLog()
            << u"🔄 User changed via external auth; preserving local store and relying on scoped queries"_s;
    adoptUser(session->user);
    co_await runPostSignInSequence(session->user.id);
    if (self)
        authLog() << u"External auth session loaded for %1"_s.arg(loggedEmail(session->user));
}

void AuthController::notePriorSessionUser(const QUuid &userId)
{
    if (!m_state->lastSignedInUserId() || *m_state->lastSignedInUserId() == userId)
        return;
    authLog() << u"🔄 Sign-in user differs from prior session ("_s
              << UuidText::upper(*m_state->lastSignedInUserId()) << u" → "_s << UuidText::upper(userId)
              << u"); preserving local store and relying on user/workspace scoped queries"_s;
}

QCoro::Task<> AuthController::runPostSignInSequence(QUuid userId)
{
    QPointer<AuthController> self = this;
    co_await m_workspaces->acceptPendingInvites();
    // A sign-out meanwhile (the backend refusing the session included) ends the sequence.
    if (!self || !m_state->isSignedInAs(userId))
        co_return;
    co_await m_workspaces->loadWorkspaceMembership(userId);
    if (!self || !m_state->isSignedInAs(userId))
        co_return;
    co_await m_workspaces->triggerTaxonomySync();
    if (!self || !m_state->isSignedInAs(userId))
        co_return;
    co_await m_workspaces->refreshReleaseFlags();
    if (!self || !m_state->isSignedInAs(userId))
        co_return;
    // Offline: the workspaces last read stay, and the sequence runs again once the backend answers.
    if (m_workspaces->membershipUnreached() || (m_connection && !m_connection->isReachable()))
        scheduleRestoreRetry();
    else
        m_restoreRetryDelay = 0;
}

QCoro::Task<> AuthController::reloadWorkspaceAccess()
{
    if (!m_state->authState().isSignedIn())
        co_return;
    co_await runPostSignInSequence(*m_state->authState().userId());
}
