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
    m_syncService = service;
    if (service) {
        const QPointer<TimerEngine> weak(this);
        service->setOnReachabilityRestored([weak]() -> QCoro::Task<> {
            if (!weak)
                co_return;
            weak->scheduleReachabilityRestore();
            if (TimerActivityCapture *capture = weak->m_activityCapture)
                co_await capture->syncSessions();
        });
        service->setSessionScope(m_scope);
        service->setClock(m_environment.clock);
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
    if (!m_scope.sameIds(m_currentUserId, m_currentWorkspaceId))
        adoptScope(SessionScope(m_currentUserId, m_currentWorkspaceId));
}

void TimerEngine::adoptScope(const SessionScope &scope)
{
    if (sameScope(scope, m_scope))
        return;
    m_scope.retire();
    m_scope = scope;
    if (m_syncService)
        m_syncService->setSessionScope(scope);
}

void TimerEngine::assignUserId(const std::optional<QUuid> &userId)
{
    const std::optional<QUuid> old = m_currentUserId;
    m_currentUserId = userId;
    if (old != userId)
        Q_EMIT currentUserIdChanged();

    TimeEntry *entry = currentEntry();
    if (entry && !entry->userId())
        entry->setUserId(userId);
    if (old != userId) {
        m_totals->reset();
        m_uploader->forgetPendingEntries();
    }
    if (m_activityCapture)
        m_activityCapture->setScope(m_currentUserId, m_currentWorkspaceId);
    syncRunningEntryToRemote(u"user changed"_s);
}

void TimerEngine::assignWorkspaceId(const std::optional<QUuid> &workspaceId)
{
    const std::optional<QUuid> old = m_currentWorkspaceId;
    m_currentWorkspaceId = workspaceId;
    if (old != workspaceId)
        Q_EMIT currentWorkspaceIdChanged();

    TimeEntry *entry = currentEntry();
    if (entry && !entry->workspaceId())
        entry->setWorkspaceId(workspaceId);
    // The totals stay until the next refresh replaces them.
    if (old != workspaceId)
        m_uploader->forgetPendingEntries();
    if (m_currentWorkspaceId && m_currentUserId)
        backfillMissingWorkspaceIds(*m_currentWorkspaceId, *m_currentUserId);
    if (m_activityCapture)
        m_activityCapture->setScope(m_currentUserId, m_currentWorkspaceId);
    syncRunningEntryToRemote(u"workspace changed"_s);
}

void TimerEngine::clearAuthScopedState(const QString &reason)
{
    qCInfo(lcTimerEngine).noquote() << u"Clearing auth-scoped timer state reason=%1"_s.arg(reason);
    m_runningTimer->forgetScopedState();
    m_follower->setHasFetchedInitialRemoteRunningEntry(false);
    m_totals->reset();
    if (m_syncService)
        m_syncService->unsubscribeFromRealtime();
    reconcileLiveActivity();
}

bool TimerEngine::shouldClearAuthScopedState(
    const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId) const
{
    const TimeEntry *entry = currentEntry();
    if (!userId)
        return m_currentUserId || entry || lastStoppedTask();
    if (m_currentUserId && m_currentUserId != userId)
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
    startRealtimeSync(m_scope.sameIds(userId, workspaceId) ? m_scope : SessionScope(userId, workspaceId));
}

void TimerEngine::startRealtimeSync(const SessionScope &scope)
{
    // Copies: adopting the scope may replace the one `scope` refers to.
    const std::optional<QUuid> userId = scope.userId();
    const std::optional<QUuid> workspaceId = scope.workspaceId();
    if (shouldClearAuthScopedState(userId, workspaceId)) {
        clearAuthScopedState(userId ? u"auth context changed"_s : u"signed out"_s);
        m_follower->forgetStartupSync();
    }
    if (!sameScope(scope, m_scope)) {
        // The start-up sync of the scope before must not stand in for this one's.
        m_follower->forgetStartupSync();
        adoptScope(scope);
    }
    // A timer left running when its scope ended (a sign-out, a switch away) runs on when it returns.
    if (userId)
        m_runningTimer->resumeRunningEntryOf(*userId, workspaceId);
    assignUserId(userId);
    assignWorkspaceId(workspaceId);
    m_follower->follow(userId, workspaceId);
}
