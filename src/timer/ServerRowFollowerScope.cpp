// The syncs of the signed-in scope: realtime and the pulls when it begins, the start-up sync once
// per scope, the catch-up when the network returns, and task links after a taxonomy sync.
#include "timer/ServerRowFollower.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/ServerTotals.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int immediatePullLimit = 500;
constexpr int startupPullLimit = 5000;
constexpr double startupThrottleSeconds = 30;
constexpr double startupTotalsMinimumInterval = 10;
constexpr std::chrono::seconds reachabilityDebounce {2};
constexpr double reachabilityThrottleSeconds = 15;
constexpr int reachabilityUploadLimit = 10;
constexpr int startupUploadLimit = 10;
/// Per user: the server time through which this device merged every change of the user's rows.
const QString changesSeenThroughKey = QStringLiteral("timeEntryChangesSeenThrough");

QString scopeKey(const QUuid &userId, const std::optional<QUuid> &workspaceId)
{
    const auto text = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    return text(userId) + u':' + (workspaceId ? text(*workspaceId) : u"nil"_s);
}

// Not a coroutine lambda: the subscription may replace its handler while a change is queued.
QCoro::Task<> applyIfAlive(
    QPointer<ServerRowFollower> follower, SessionScope scope, RemoteTimeEntryChange change)
{
    if (follower && scopeStillCurrent(scope, u"a realtime change"_s))
        follower->queueRealtimeChange(std::move(change), scope);
    co_return;
}

} // namespace

void ServerRowFollower::forgetStartupSync()
{
    m_lastRealtimeStartupSyncKey.reset();
    m_lastRealtimeStartupSyncAt = TimerCore::distantPast();
    m_lastSeenChangeAt.reset();
    m_deletesCheckedAt.reset();
    if (m_realtimeStartupSyncTask)
        m_realtimeStartupSyncTask->cancel();
    m_realtimeStartupSyncTask = nullptr;
}

void ServerRowFollower::follow(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (!userId) {
        if (m_core.timeEntrySyncService())
            m_core.timeEntrySyncService()->unsubscribeFromRealtime();
        return;
    }
    if (!m_core.timeEntrySyncService())
        return;

    connect(m_core.timeEntrySyncService(), &TimeEntrySyncService::realtimeRejoined, this,
        &ServerRowFollower::catchUpAfterRejoin, Qt::UniqueConnection);
    const QPointer<ServerRowFollower> weak(this);
    m_core.timeEntrySyncService()->subscribeToRealtime(
        userId, workspaceId, [weak, scope = m_core.sessionScope()](RemoteTimeEntryChange change) {
            return applyIfAlive(weak, scope, std::move(change));
        });
    BackgroundTask::start(
        this, [userId, workspaceId](QPointer<ServerRowFollower> self, CancellationToken) -> QCoro::Task<> {
            if (self)
                co_await self->fetchAndUpsertRecentEntries(userId, workspaceId, immediatePullLimit);
        });

    const QString key = scopeKey(*userId, workspaceId);
    if (m_realtimeStartupSyncTask && !m_realtimeStartupSyncTask->isCancelled()
        && !m_realtimeStartupSyncTask->isFinished()) {
        qCDebug(lcTimerEngine).noquote()
            << u"startRealtimeSync: startup sync already running; skipping duplicate"_s;
        return;
    }
    if (m_lastRealtimeStartupSyncKey == key
        && double(m_lastRealtimeStartupSyncAt.msecsTo(m_core.now())) / 1000.0 < startupThrottleSeconds) {
        qCDebug(lcTimerEngine).noquote()
            << u"startRealtimeSync: startup sync recently completed for same auth scope; skipping"_s;
        return;
    }
    m_lastRealtimeStartupSyncKey = key;
    m_realtimeStartupSyncTask = BackgroundTask::start(this,
        [userId, workspaceId](QPointer<ServerRowFollower> self, CancellationToken token) -> QCoro::Task<> {
            co_await runRealtimeStartupSync(self, token, userId, workspaceId);
        });
}

QCoro::Task<> ServerRowFollower::runRealtimeStartupSync(QPointer<ServerRowFollower> self,
    CancellationToken token, std::optional<QUuid> userId, std::optional<QUuid> workspaceId)
{
    if (!self)
        co_return;
    const SessionScope scope = self->m_core.sessionScope();
    // Not a conditional inside the co_await: g++ 12 evaluates both arms there.
    std::optional<QUuid> runningId;
    if (const TimeEntry *entry = self->runningTimer().currentEntry())
        runningId = entry->id();
    co_await self->syncRemoteRunningEntry(runningId);
    if (!self || !scopeStillCurrent(scope, u"the start-up sync"_s))
        co_return;
    co_await self->totals().refreshServerTotals(false, startupTotalsMinimumInterval);
    if (!self || !scopeStillCurrent(scope, u"the start-up sync"_s))
        co_return;
    co_await self->fetchAndUpsertRecentEntries(userId, workspaceId, startupPullLimit);
    if (!self || token.isCancelled() || !scopeStillCurrent(scope, u"the start-up sync"_s))
        co_return;
    // Entries held back while no session or another scope was current (an upload pass of the
    // network's return that ran signed out) have no other trigger to go up with.
    co_await self->uploader().pushUnsyncedEntries(startupUploadLimit);
    // A cancelled run belongs to a scope that was cleared: it must not throttle or release the next.
    if (!self || token.isCancelled())
        co_return;
    self->m_lastRealtimeStartupSyncAt = self->m_core.now();
    self->m_realtimeStartupSyncTask = nullptr;
}

void ServerRowFollower::catchUpAfterRejoin()
{
    const std::optional<QUuid> userId = m_core.currentUserId();
    if (!userId)
        return;
    const std::optional<QDateTime> since = changesSeenThrough(*userId);
    qCInfo(lcTimerEngine).noquote() << u"Realtime rejoined: pulling the time entries changed since %1"_s.arg(
        since ? since->toString(Qt::ISODateWithMs) : u"the start"_s);
    BackgroundTask::start(this,
        [userId = *userId, workspaceId = m_core.currentWorkspaceId()](
            QPointer<ServerRowFollower> self, CancellationToken) -> QCoro::Task<> {
            if (self)
                co_await self->catchUpAfterOutage(userId, workspaceId);
        });
}

QCoro::Task<> ServerRowFollower::catchUpAfterOutage(QUuid userId, std::optional<QUuid> workspaceId)
{
    const QPointer<ServerRowFollower> self(this);
    // From the stored mark too: a device launched offline has pulled nothing yet, and the rows
    // changed while it was closed are as old as any.
    if (const std::optional<QDateTime> mark = changesSeenThrough(userId))
        co_await pullChangedSince(userId, *mark);
    else
        co_await fetchAndUpsertRecentEntries(userId, workspaceId, immediatePullLimit);
    // Changed rows do not show deletes.
    if (self)
        co_await catchUpDeletes(userId);
}

std::optional<QDateTime> ServerRowFollower::changesSeenThrough(const QUuid &userId) const
{
    if (m_lastSeenChangeAt)
        return m_lastSeenChangeAt;
    const Settings *settings = m_core.environment().settings;
    const std::optional<QString> text
        = settings ? settings->text(Settings::userKey(changesSeenThroughKey, userId)) : std::nullopt;
    return text ? Iso8601::parse(*text) : std::nullopt;
}

void ServerRowFollower::markChangesSeen(const QUuid &userId, const QDateTime &at)
{
    // A pull of a scope that has ended since is dropped before it gets here.
    if (m_core.currentUserId() != userId)
        return;
    if (const std::optional<QDateTime> mark = changesSeenThrough(userId); mark && *mark >= at)
        return;
    m_lastSeenChangeAt = at;
    if (Settings *settings = m_core.environment().settings)
        settings->setValue(Settings::userKey(changesSeenThroughKey, userId), Iso8601::withMilliseconds(at));
}

void ServerRowFollower::scheduleReachabilityRestore(std::optional<std::chrono::milliseconds> wait)
{
    if (m_reachabilityRestoreTask)
        m_reachabilityRestoreTask->cancel();
    const std::chrono::milliseconds delay = wait.value_or(reachabilityDebounce);
    m_reachabilityRestoreTask = BackgroundTask::start(
        this, [delay](QPointer<ServerRowFollower> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            const bool waited = co_await Waits::sleepFor(self->m_core.environment().clock, delay, token);
            if (!waited || !self)
                co_return;
            co_await self->reachabilityRestoreSync();
        });
}

QCoro::Task<> ServerRowFollower::reachabilityRestoreSync()
{
    // A return of the network is never dropped: what changed during its outage is pulled by a run
    // after the one going on, or once the throttle lets it.
    if (m_isReachabilityRestoreSyncRunning) {
        qCDebug(lcTimerEngine).noquote()
            << u"reachability restore sync already running; runs again after it"_s;
        m_reachabilityRestoreAgain = true;
        co_return;
    }
    const qint64 sinceLastMs = m_lastReachabilityRestoreSyncAt.msecsTo(m_core.now());
    const qint64 throttleMs = qint64(reachabilityThrottleSeconds * 1000);
    if (sinceLastMs >= 0 && sinceLastMs < throttleMs) {
        qCDebug(lcTimerEngine).noquote() << u"reachability restore sync throttled; runs when it ends"_s;
        scheduleReachabilityRestore(std::chrono::milliseconds(throttleMs - sinceLastMs));
        co_return;
    }
    m_isReachabilityRestoreSyncRunning = true;
    const QPointer<ServerRowFollower> self(this);
    // Not a conditional inside the co_await: g++ 12 evaluates both arms there.
    std::optional<QUuid> runningId;
    if (const TimeEntry *entry = runningTimer().currentEntry())
        runningId = entry->id();
    co_await syncRemoteRunningEntry(runningId);
    // Realtime resubscribed after the outage rather than rejoined reports no rejoin: the changes of
    // the outage are pulled here as well.
    if (self) {
        if (const std::optional<QUuid> userId = m_core.currentUserId())
            co_await catchUpAfterOutage(*userId, m_core.currentWorkspaceId());
    }
    if (self)
        co_await self->uploader().pushUnsyncedEntries(reachabilityUploadLimit);
    if (self)
        co_await self->totals().refreshServerTotals(false, reachabilityThrottleSeconds);
    if (!self)
        co_return;
    m_isReachabilityRestoreSyncRunning = false;
    m_lastReachabilityRestoreSyncAt = m_core.now();
    if (std::exchange(m_reachabilityRestoreAgain, false))
        scheduleReachabilityRestore();
}

// Task links

void ServerRowFollower::relinkRunningEntryTask()
{
    TimeEntry *entry = runningTimer().currentEntry();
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
    BackgroundTask::start(
        this, [](QPointer<ServerRowFollower> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (self)
                co_await self->syncRemoteRunningEntry(std::nullopt);
        });
}

void ServerRowFollower::followTaxonomySync()
{
    if (m_taxonomyFollow && !m_taxonomyFollow->isFinished()) {
        m_taxonomyFollowAgain = true;
        return;
    }
    m_taxonomyFollow = BackgroundTask::start(
        this, [](QPointer<ServerRowFollower> self, CancellationToken token) -> QCoro::Task<> {
            do {
                self->m_taxonomyFollowAgain = false;
                self->relinkRunningEntryTask();
                // The task moves read the entries each task holds: after they are linked.
                if (!co_await self->relinkUnlinkedEntries() || !self || token.isCancelled())
                    co_return;
                self->followTaskMoves();
                self->m_core.reconcileLiveActivity();
            } while (self->m_taxonomyFollowAgain);
            self->m_taxonomyFollow.clear();
        });
}

qsizetype ServerRowFollower::relinkSlice(const QHash<QUuid, ModelRef<TaskItem>> &tasksByBackendId)
{
    FetchDescriptor<TimeEntry> linkable;
    linkable.predicate = [&tasksByBackendId](const TimeEntry &entry) {
        return !entry.task() && entry.taskSupabaseId()
            && tasksByBackendId.value(*entry.taskSupabaseId()).get() != nullptr;
    };
    linkable.limit = relinkSliceEntries;
    const std::vector<TimeEntry *> entries = m_core.modelContext().fetch(linkable);
    for (TimeEntry *entry : entries) {
        TaskItem *task = tasksByBackendId.value(*entry->taskSupabaseId()).get();
        entry->setTask(task);
        if (entry->startedAt() > task->lastUsedAt())
            task->setLastUsedAt(entry->startedAt());
    }
    if (entries.empty())
        return 0;
    m_core.save(u"relink unlinked time entries after taxonomy sync"_s);
    qCInfo(lcTimerEngine).noquote()
        << u"[relinkUnlinkedEntries] ✅ Relinked %1 previously unlinked entries"_s.arg(entries.size());
    return qsizetype(entries.size());
}

QCoro::Task<bool> ServerRowFollower::relinkUnlinkedEntries()
{
    QPointer<ServerRowFollower> self(this);
    const SessionScope scope = m_core.sessionScope();
    // Oldest task first, so the same one wins every time among duplicates; indexed once, not
    // searched per entry. Held by reference: a task may go while the loop turns.
    QHash<QUuid, ModelRef<TaskItem>> tasksByBackendId;
    FetchDescriptor<TaskItem> oldestFirst;
    oldestFirst.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::createdAt)};
    for (TaskItem *task : m_core.modelContext().fetch(oldestFirst)) {
        if (task->supabaseId() && !tasksByBackendId.contains(*task->supabaseId()))
            tasksByBackendId.insert(*task->supabaseId(), ModelRef<TaskItem>(task));
    }
    // A slice a turn of the event loop, so thousands of pulled entries never hold the window still.
    const StoreBulk bulk(m_core.modelContext());
    qsizetype relinked = 0;
    bool completed = true;
    for (qsizetype linked = relinkSlice(tasksByBackendId); linked > 0;
         linked = relinkSlice(tasksByBackendId)) {
        relinked += linked;
        if (linked < relinkSliceEntries)
            break;
        co_await Waits::nextTurn();
        if (!self)
            co_return false;
        if (!scopeStillCurrent(scope, u"the relink of unlinked entries"_s)) {
            completed = false;
            break;
        }
    }
    if (relinked > 0)
        m_core.postTimeEntriesChanged(m_core.now());
    co_return completed;
}

void ServerRowFollower::followTaskMoves()
{
    const QList<TaskItem *> moved = m_taskMoves.look(m_core.modelContext());
    const std::optional<QUuid> userId = m_core.currentUserId();
    if (moved.isEmpty() || !userId)
        return;
    qsizetype marked = 0;
    qsizetype waiting = 0;
    for (const TaskItem *task : moved) {
        for (TimeEntry *entry : task->timeEntries()) {
            if (entry->userId() != userId)
                continue;
            // Pending already, it goes up with the task's project anyway; never on the server, it
            // has no row to mend.
            const bool onServer = entry->lastSyncedAt() || entry->hasServerBase();
            if (!entry->needsSync() && onServer) {
                entry->setNeedsSync(true);
                ++marked;
            }
            waiting += entry->needsSync() ? 1 : 0;
        }
    }
    if (waiting == 0)
        return;
    qCInfo(lcTimerEngine).noquote()
        << u"%1 tasks moved to another project: %2 of their entries go up again (%3 waiting)"_s
               .arg(moved.size())
               .arg(marked)
               .arg(waiting);
    if (marked > 0)
        m_core.save(u"entries of tasks moved to another project"_s);
    const qsizetype pending = m_core.modelContext().fetchCount<TimeEntry>(
        matching<TimeEntry>([](const TimeEntry &entry) { return entry.needsSync(); }));
    uploadLeftEntriesSoon(int(std::max<qsizetype>(pending, leftEntriesUploadLimit)));
}
