// The signed-in scope: the sync service, the user and workspace, and the state that belongs to them.
#include "timer/TimerEngine.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerActivityCapture.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds reachabilityDebounce {2};
constexpr double reachabilityThrottleSeconds = 15;
constexpr int reachabilityUploadLimit = 10;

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
    }
    syncRunningEntryToRemote(u"sync service attached"_s);
}

void TimerEngine::setCurrentUserId(const std::optional<QUuid> &userId)
{
    const std::optional<QUuid> old = m_currentUserId;
    m_currentUserId = userId;
    if (old != userId)
        Q_EMIT currentUserIdChanged();

    TimeEntry *entry = currentEntry();
    if (entry && !entry->userId())
        entry->setUserId(userId);
    if (old != userId) {
        resetServerTotals();
        m_pendingSyncEntriesCache.reset();
    }
    if (m_activityCapture)
        m_activityCapture->setScope(m_currentUserId, m_currentWorkspaceId);
    syncRunningEntryToRemote(u"user changed"_s);
}

void TimerEngine::setCurrentWorkspaceId(const std::optional<QUuid> &workspaceId)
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
        m_pendingSyncEntriesCache.reset();
    if (m_currentWorkspaceId && m_currentUserId)
        backfillMissingWorkspaceIds(*m_currentWorkspaceId, *m_currentUserId);
    if (m_activityCapture)
        m_activityCapture->setScope(m_currentUserId, m_currentWorkspaceId);
    syncRunningEntryToRemote(u"workspace changed"_s);
}

void TimerEngine::resetServerTotals()
{
    const bool changed = m_serverTodayTotal != 0 || m_serverTodayBillableTotal != 0
        || !m_serverTodayRevenue.isZero() || m_serverTodayEntryCount != 0 || m_serverWeekTotal != 0
        || m_serverWeekEntryCount != 0 || m_serverMonthTotal != 0
        || m_serverTotalsRefreshedAt != distantPast();
    m_serverTodayTotal = 0;
    m_serverTodayBillableTotal = 0;
    m_serverTodayRevenue = Decimal();
    m_serverTodayEntryCount = 0;
    m_serverWeekTotal = 0;
    m_serverWeekEntryCount = 0;
    m_serverMonthTotal = 0;
    m_serverTotalsRefreshedAt = distantPast();
    if (changed)
        Q_EMIT serverTotalsChanged();
}

void TimerEngine::backfillMissingWorkspaceIds(const QUuid &workspaceId, const QUuid &userId)
{
    const std::vector<TimeEntry *> orphans = m_context.fetch<TimeEntry>(matching<TimeEntry>(
        [&userId](const TimeEntry &entry) { return !entry.workspaceId() && entry.userId() == userId; }));
    if (orphans.empty())
        return;
    for (TimeEntry *entry : orphans) {
        std::optional<QUuid> target = workspaceId;
        if (const TaskItem *task = entry->task(); task && task->project() && task->project()->workspaceId())
            target = task->project()->workspaceId();
        entry->setWorkspaceId(target);
        entry->setNeedsSync(true);
    }
    save(u"backfill orphan workspaceIds"_s);
    const auto count = qsizetype(orphans.size());
    qCInfo(lcTimerEngine).noquote() << u"backfillMissingWorkspaceIds: fixed=%1 total=%2"_s.arg(count).arg(
        count);
}

void TimerEngine::clearAuthScopedState(const QString &reason)
{
    qCInfo(lcTimerEngine).noquote() << u"Clearing auth-scoped timer state reason=%1"_s.arg(reason);
    setCurrentEntry(nullptr);
    setLastStopped(nullptr, 0, 0);
    setIdlePromptState(std::nullopt);
    setHasFetchedInitialRemoteRunningEntry(false);
    resetServerTotals();
    removeLongRunningAlert();
    endActivityAndIdlePolling();
    if (m_syncService)
        m_syncService->unsubscribeFromRealtime();
    reconcileLiveActivity();
}

void TimerEngine::syncRunningEntryToRemote(const QString &reason)
{
    TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning() || !m_syncService || m_pendingStartSyncTasks.contains(entry->id()))
        return;
    const QUuid entryId = entry->id();
    const QPointer<TimeEntrySyncService> service = m_syncService;
    const ModelRef<TimeEntry> ref(entry);
    BackgroundTask::start(this,
        [entryId, service, ref, reason](
            QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            TimeEntry *entry = ref.get();
            if (!self || !service || !entry)
                co_return;
            try {
                co_await service->push(*entry);
                qCInfo(lcTimerEngine).noquote()
                    << u"Remote running sync completed reason=%1 entryId=%2"_s.arg(
                           reason, TimerLogText::id(entryId));
            } catch (...) {
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote running sync failed reason=%1 entryId=%2: %3"_s.arg(
                           reason, TimerLogText::id(entryId), TimerLogText::failure(std::current_exception()));
            }
        });
}

void TimerEngine::scheduleReachabilityRestore()
{
    if (m_reachabilityRestoreTask)
        m_reachabilityRestoreTask->cancel();
    m_reachabilityRestoreTask = BackgroundTask::start(
        this, [](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            if (!self || !co_await Waits::sleepFor(self->m_environment.clock, reachabilityDebounce, token)
                || !self)
                co_return;
            co_await self->reachabilityRestoreSync();
        });
}

QCoro::Task<> TimerEngine::reachabilityRestoreSync()
{
    if (m_isReachabilityRestoreSyncRunning) {
        qCDebug(lcTimerEngine).noquote()
            << u"reachability restore sync already running; skipping duplicate"_s;
        co_return;
    }
    if (double(m_lastReachabilityRestoreSyncAt.msecsTo(now())) / 1000.0 < reachabilityThrottleSeconds) {
        qCDebug(lcTimerEngine).noquote() << u"reachability restore sync throttled"_s;
        co_return;
    }
    m_isReachabilityRestoreSyncRunning = true;
    const QPointer<TimerEngine> self(this);
    // Not a conditional inside the co_await: g++ 12 evaluates both arms there.
    std::optional<QUuid> runningId;
    if (const TimeEntry *entry = currentEntry())
        runningId = entry->id();
    co_await syncRemoteRunningEntry(runningId);
    if (self)
        co_await self->pushUnsyncedEntries(reachabilityUploadLimit);
    if (self)
        co_await self->refreshServerTotals(false, reachabilityThrottleSeconds);
    if (!self)
        co_return;
    m_isReachabilityRestoreSyncRunning = false;
    m_lastReachabilityRestoreSyncAt = now();
}

QCoro::Task<> TimerEngine::refreshRemoteRunningEntry()
{
    const QPointer<TimerEngine> self(this);
    // Not a conditional inside the co_await: g++ 12 evaluates both arms there.
    std::optional<QUuid> runningId;
    if (const TimeEntry *entry = currentEntry())
        runningId = entry->id();
    co_await syncRemoteRunningEntry(runningId);
    if (self)
        self->reconcileLiveActivity();
}

// Task links

void TimerEngine::relinkRunningEntryTask()
{
    TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning())
        return;
    qCInfo(lcTimerEngine).noquote()
        << u"[relinkRunningEntryTask] 🔗 Attempting to relink task for running entry %1"_s.arg(
               TimerLogText::shortId(entry->id()));
    const TaskItem *task = entry->task();
    if (task && task->supabaseId()) {
        qCInfo(lcTimerEngine).noquote()
            << u"[relinkRunningEntryTask] Entry already has linked task with supabaseId, verifying"_s;
        return;
    }
    if (task)
        qCInfo(lcTimerEngine).noquote()
            << u"[relinkRunningEntryTask] Entry has task without supabaseId, searching for match"_s;
    else
        qCInfo(lcTimerEngine).noquote()
            << u"[relinkRunningEntryTask] Entry has no task, fetching remote to get taskId"_s;
    BackgroundTask::start(this, [](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
        co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
        if (self)
            co_await self->syncRemoteRunningEntry(std::nullopt);
    });
}

void TimerEngine::relinkUnlinkedEntries()
{
    const std::vector<TimeEntry *> unlinked = m_context.fetch<TimeEntry>(matching<TimeEntry>(
        [](const TimeEntry &entry) { return !entry.task() && entry.taskSupabaseId().has_value(); }));
    if (unlinked.empty())
        return;
    qsizetype relinked = 0;
    for (TimeEntry *entry : unlinked) {
        const QUuid backendId = *entry->taskSupabaseId();
        // Oldest task first, so the same one wins every time among duplicates.
        const std::vector<TaskItem *> tasks = m_context.fetch<TaskItem>({
            [&backendId](const TaskItem &task) { return task.supabaseId() == backendId; },
            {SortDescriptor<TaskItem>::by(&TaskItem::createdAt)},
            1,
        });
        if (tasks.empty())
            continue;
        TaskItem *task = tasks.front();
        entry->setTask(task);
        ++relinked;
        if (entry->startedAt() > task->lastUsedAt())
            task->setLastUsedAt(entry->startedAt());
    }
    if (relinked == 0)
        return;
    save(u"relink unlinked time entries after taxonomy sync"_s);
    qCInfo(lcTimerEngine).noquote()
        << u"[relinkUnlinkedEntries] ✅ Relinked %1 previously unlinked entries"_s.arg(relinked);
    postTimeEntriesChanged(now());
}
