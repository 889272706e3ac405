#include "app/SessionHandOvers.h"

#include "activity/ActivityContextService.h"

#include "backend/AuthController.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "platform/store/WholeStoreReads.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"
#include "sync/preferences/UserPreferencesSyncService.h"
#include "timer/TimerEngine.h"

#include <QCoroSignal>
#include <QTimer>

#include <utility>

SessionHandOvers::SessionHandOvers(AuthController *auth, TimerEngine *timer, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_timer(timer)
    , m_userId(signedInUserId())
    , m_workspaceId(auth->workspaceId())
{
    // The values at hand now are not changes: only later ones are handed over here.
    connect(auth, &AuthController::authStateChanged, this, [this] {
        const std::optional<QUuid> userId = signedInUserId();
        if (userId == m_userId)
            return;
        m_userId = userId;
        handleSignedInUserChange(userId);
    });
    connect(auth, &AuthController::workspaceIdChanged, this, [this] {
        const std::optional<QUuid> workspaceId = m_auth->workspaceId();
        if (workspaceId == m_workspaceId)
            return;
        m_workspaceId = workspaceId;
        handleWorkspaceChange(workspaceId);
    });
}

std::optional<QUuid> SessionHandOvers::signedInUserId() const
{
    return m_auth->isSignedIn() ? m_auth->authState().userId() : std::nullopt;
}

void SessionHandOvers::handOver(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (!m_scope.sameIds(userId, workspaceId)) {
        m_scope.retire();
        m_scope = SessionScope(userId, workspaceId);
        Q_EMIT scopeHandedOver(m_scope);
    }
    m_timer->adoptSessionScope(m_scope);
    // The sync starts on the next turn, for the scope current then: a launch hands over the kept
    // user and then the workspace last read in one turn, with the main window's first screens.
    if (!std::exchange(m_syncStartQueued, true))
        QTimer::singleShot(0, this, &SessionHandOvers::startSync);
    handOverToActivity();
}

void SessionHandOvers::startSync()
{
    // Pulls, merges, reconciliation and uploads need every base, tombstone and pending entry: with the
    // rest of the store's rows still being read, the sync waits for them, and then starts on a turn of
    // its own rather than in the one that takes the rest in.
    ModelContext &store = m_timer->modelContext();
    if (!store.isWhole()) {
        WholeStoreReads::of(store).queue(this, [this] { startSync(); });
        return;
    }
    m_syncStartQueued = false;
    m_timer->startRealtimeSync(m_scope);
}

void SessionHandOvers::setActivityCapture(
    ActivityContextService *capture, ActivityRuleSyncService *rules, ActivitySessionSyncService *sessions)
{
    m_activityCapture = capture;
    m_activityRules = rules;
    m_activitySessions = sessions;
}

void SessionHandOvers::handOverToActivity()
{
    if (m_activityCapture)
        m_activityCapture->setScope(m_scope.userId(), m_scope.workspaceId());
    if (!m_activityRules)
        return;
    m_activityRules->setSessionScope(m_scope);
    BackgroundTask::start(
        this, [scope = m_scope](QPointer<SessionHandOvers> self, CancellationToken) -> QCoro::Task<> {
            if (!self || !self->m_activityRules)
                co_return;
            // As every sync: with every row of the store in.
            if (ModelContext &store = self->m_timer->modelContext(); !store.isWhole()) {
                co_await qCoro(&store, &ModelContext::becameWhole);
                if (!self || !scope.isCurrent() || !self->m_activityRules)
                    co_return;
            }
            co_await self->m_activityRules->sync();
            if (!self || !scope.isCurrent() || !self->m_activitySessions)
                co_return;
            co_await self->m_activitySessions->sync(scope.userId(), scope.workspaceId());
        });
}

void SessionHandOvers::handOverOnAppearance()
{
    handOver(signedInUserId(), m_auth->workspaceId());
    // A timer still running from the last run is captured again.
    if (TimeEntry *entry = m_timer->currentEntry(); entry && entry->isRunning() && m_activityCapture)
        m_activityCapture->start(*entry);
}

QCoro::Task<> SessionHandOvers::followUpLaunch()
{
    QPointer<SessionHandOvers> self(this);
    co_await m_auth->restoreSession();
    if (!self)
        co_return;
    Q_EMIT initialRestoreCompleted();
    co_await m_auth->refreshCurrentUser();
    if (!self)
        co_return;
    co_await fetchPreferences(signedInUserId());
    if (!self)
        co_return;
    co_await m_timer->refreshServerTotals(true, totalsMinimumInterval);
    if (!self)
        co_return;
    handOver(signedInUserId(), m_auth->workspaceId());
}

void SessionHandOvers::handleSignedInUserChange(std::optional<QUuid> userId)
{
    handOver(userId, m_auth->workspaceId());
    BackgroundTask::start(
        this, [userId](QPointer<SessionHandOvers> self, CancellationToken) -> QCoro::Task<> {
            if (self)
                co_await self->fetchPreferences(userId);
            if (self)
                co_await self->m_timer->refreshServerTotals(true, totalsMinimumInterval);
        });
}

QCoro::Task<> SessionHandOvers::fetchPreferences(std::optional<QUuid> userId)
{
    if (!m_preferences)
        co_return;
    try {
        co_await m_preferences->fetchPreferences(userId);
    } catch (const UserPreferencesSyncError &) {
        // Signed out, offline or refused: kept in the service's lastError; the next fetch tries again.
    }
}

void SessionHandOvers::handleWorkspaceChange(std::optional<QUuid> workspaceId)
{
    handOver(signedInUserId(), workspaceId);
}
