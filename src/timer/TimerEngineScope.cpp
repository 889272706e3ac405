// The signed-in scope: the sync service, the user and workspace, and the state that belongs to them.
#include "timer/TimerEngine.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RunningTimer.h"
#include "timer/ServerRowFollower.h"
#include "timer/ServerTotals.h"
#include "timer/TimerActivityCapture.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

using namespace Qt::StringLiterals;

namespace {

/// One hand-over: copies of a scope share its token.
bool sameScope(const SessionScope &a, const SessionScope &b)
{
    return a.token().signal() == b.token().signal();
}

} // namespace

void TimerEngine::setTimeEntrySyncService(TimeEntrySyncService *service)
{
    m_core.m_syncService = service;
    if (service) {
        const QPointer<TimerEngine> weak(this);
        service->setOnReachabilityRestored([weak]() -> QCoro::Task<> {
            if (!weak)
                co_return;
            weak->m_follower->scheduleReachabilityRestore();
            if (TimerActivityCapture *capture = weak->activityCapture())
                co_await capture->syncSessions();
        });
        service->setSessionScope(sessionScope());
        service->setClock(environment().clock);
    }
    syncRunningEntryToRemote(u"sync service attached"_s);
}

void TimerEngine::setCurrentUserId(const std::optional<QUuid> &userId)
{
    assignUserId(userId);
    followScopeIds();
}

void TimerEngine::setCurrentWorkspaceId(const std::optional<QUuid> &workspaceId)
{
    assignWorkspaceId(workspaceId);
    followScopeIds();
}

void TimerEngine::followScopeIds()
{
    if (!sessionScope().sameIds(currentUserId(), currentWorkspaceId()))
        adoptScope(SessionScope(currentUserId(), currentWorkspaceId()));
}

void TimerEngine::adoptScope(const SessionScope &scope)
{
    if (sameScope(scope, sessionScope()))
        return;
    m_core.m_scope.retire();
    m_core.m_scope = scope;
    if (timeEntrySyncService())
        timeEntrySyncService()->setSessionScope(scope);
}

void TimerEngine::assignUserId(const std::optional<QUuid> &userId)
{
    const std::optional<QUuid> old = m_core.m_currentUserId;
    m_core.m_currentUserId = userId;
    if (old != userId)
        Q_EMIT currentUserIdChanged();

    TimeEntry *entry = currentEntry();
    if (entry && !entry->userId())
        entry->setUserId(userId);
    if (old != userId) {
        m_totals->reset();
        m_uploader->forgetPendingEntries();
    }
    if (activityCapture())
        activityCapture()->setScope(currentUserId(), currentWorkspaceId());
    syncRunningEntryToRemote(u"user changed"_s);
}

void TimerEngine::assignWorkspaceId(const std::optional<QUuid> &workspaceId)
{
    const std::optional<QUuid> old = m_core.m_currentWorkspaceId;
    m_core.m_currentWorkspaceId = workspaceId;
    if (old != workspaceId)
        Q_EMIT currentWorkspaceIdChanged();

    TimeEntry *entry = currentEntry();
    if (entry && !entry->workspaceId())
        entry->setWorkspaceId(workspaceId);
    // The totals stay until the next refresh replaces them.
    if (old != workspaceId)
        m_uploader->forgetPendingEntries();
    if (currentWorkspaceId() && currentUserId())
        backfillMissingWorkspaceIds(*currentWorkspaceId(), *currentUserId());
    if (activityCapture())
        activityCapture()->setScope(currentUserId(), currentWorkspaceId());
    syncRunningEntryToRemote(u"workspace changed"_s);
}

void TimerEngine::clearAuthScopedState(const QString &reason)
{
    qCInfo(lcTimerEngine).noquote() << u"Clearing auth-scoped timer state reason=%1"_s.arg(reason);
    m_runningTimer->forgetScopedState();
    m_follower->setHasFetchedInitialRemoteRunningEntry(false);
    m_totals->reset();
    if (timeEntrySyncService())
        timeEntrySyncService()->unsubscribeFromRealtime();
    m_core.reconcileLiveActivity();
}

bool TimerEngine::shouldClearAuthScopedState(
    const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId) const
{
    const TimeEntry *entry = currentEntry();
    if (!userId)
        return currentUserId() || entry || lastStoppedTask();
    if (currentUserId() && currentUserId() != userId)
        return true;
    if (!entry || entry->endedAt())
        return false;
    if (entry->userId() != userId)
        return true;
    std::optional<QUuid> entryWorkspace = entry->workspaceId();
    if (!entryWorkspace && entry->task() && entry->task()->project())
        entryWorkspace = entry->task()->project()->workspaceId();
    if (!workspaceId || !entryWorkspace)
        return false;
    return entryWorkspace != workspaceId;
}

void TimerEngine::startRealtimeSync(
    const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    startRealtimeSync(
        sessionScope().sameIds(userId, workspaceId) ? sessionScope() : SessionScope(userId, workspaceId));
}

void TimerEngine::startRealtimeSync(const SessionScope &scope)
{
    // Copies: adopting the scope may replace the one `scope` refers to.
    const std::optional<QUuid> userId = scope.userId();
    const std::optional<QUuid> workspaceId = scope.workspaceId();
    adoptSessionScope(scope);
    m_follower->follow(userId, workspaceId);
}

void TimerEngine::adoptSessionScope(const SessionScope &scope)
{
    // Copies, for the same reason.
    const std::optional<QUuid> userId = scope.userId();
    const std::optional<QUuid> workspaceId = scope.workspaceId();
    if (shouldClearAuthScopedState(userId, workspaceId)) {
        clearAuthScopedState(userId ? u"auth context changed"_s : u"signed out"_s);
        m_follower->forgetStartupSync();
    }
    if (!sameScope(scope, sessionScope())) {
        // The start-up sync of the scope before must not stand in for this one's.
        m_follower->forgetStartupSync();
        adoptScope(scope);
    }
    // A timer left running when its scope ended (a sign-out, a switch away) runs on when it returns.
    if (userId)
        m_runningTimer->resumeRunningEntryOf(*userId, workspaceId);
    assignUserId(userId);
    assignWorkspaceId(workspaceId);
}
