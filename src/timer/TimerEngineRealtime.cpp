// Server rows reaching the engine: realtime changes, the recent-row pulls of the signed-in scope,
// and the start-up sync that hands the scope to the engine.
#include "timer/TimerEngine.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RemoteEntryMerge.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr int immediatePullLimit = 500;
constexpr int startupPullLimit = 5000;
constexpr double startupThrottleSeconds = 30;
constexpr double startupTotalsMinimumInterval = 10;
const QString remoteDeletePreservedMessage
    = QStringLiteral("Remote delete received; local entry preserved for safety");

QString dateText(const std::optional<QDateTime> &at)
{
    return at ? at->toString(Qt::ISODateWithMs) : u"nil"_s;
}

QString shortIdText(const std::optional<QUuid> &id)
{
    return id ? TimerLogText::shortId(*id) : u"nil"_s;
}

QString displayLabel(const TimeEntry &entry)
{
    if (const TaskItem *task = entry.task())
        return task->name();
    return entry.note().isEmpty() ? u"Untitled"_s : entry.note();
}

QString displayColor(const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    return task ? task->displayColorHex() : u"#999999"_s;
}

QString scopeKey(const QUuid &userId, const std::optional<QUuid> &workspaceId)
{
    const auto text = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    return text(userId) + u':' + (workspaceId ? text(*workspaceId) : u"nil"_s);
}

// Not a coroutine lambda: the subscription may replace its handler while a change is applied.
QCoro::Task<> applyIfAlive(QPointer<TimerEngine> engine, RemoteTimeEntryChange change)
{
    if (engine)
        co_await engine->applyRemoteChange(std::move(change));
}

} // namespace

TaskItem *TimerEngine::findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const
{
    return RemoteEntryMerge(m_context).findTaskBySupabaseId(supabaseId);
}

void TimerEngine::dropCurrentEntryForRemote()
{
    setCurrentEntry(nullptr);
    removeLongRunningAlert();
    endActivityAndIdlePolling();
}

QCoro::Task<> TimerEngine::applyRemoteChange(RemoteTimeEntryChange change)
{
    bool runningStateChanged = false;
    bool detailsChanged = false;
    bool storeChanged = true;
    try {
        if (change.kind() == RemoteTimeEntryChange::Kind::Delete) {
            const QUuid id = change.id();
            const std::vector<TimeEntry *> found = m_context.fetch<TimeEntry>(
                matching<TimeEntry>([&id](const TimeEntry &entry) { return entry.id() == id; }));
            TimeEntry *entry = found.empty() ? nullptr : found.front();
            const bool wasCurrent = entry && currentEntry() == entry;
            if (wasCurrent) {
                dropCurrentEntryForRemote();
                runningStateChanged = true;
            }
            QString reason = u"remote time entry delete"_s;
            const bool kept = entry && entry->needsSync();
            if (kept) {
                // A change made here that the server has not seen yet outweighs the delete.
                entry->setNeedsSync(true);
                entry->setLastSyncedAt(std::nullopt);
                entry->setLastSyncError(remoteDeletePreservedMessage);
                entry->setUpdatedAt(now());
                reason = u"remote time entry delete preserved locally"_s;
            } else if (entry) {
                m_context.remove(entry);
            }
            qCInfo(lcTimerEngine).noquote() << u"[Realtime] 🗑️ DELETE: entry=%1 local=%2 kept=%3"_s.arg(
                TimerLogText::shortId(id), entry ? u"yes"_s : u"no"_s, kept ? u"yes"_s : u"no"_s);
            if (m_remoteEntryBatchDepth > 0)
                m_remoteEntryBatchChanged = true;
            else
                save(reason);
        } else {
            const RemoteTimeEntryRow &row = *change.row();
            const TimeEntry *prior = currentEntry();
            const std::optional<QUuid> priorId = prior ? std::optional(prior->id()) : std::nullopt;
            const std::optional<QDateTime> priorStart
                = prior ? std::optional(prior->startedAt()) : std::nullopt;
            TimeEntry *entry = RemoteEntryMerge(m_context).upsertLocalEntry(row);
            if (!entry) {
                storeChanged = false;
            } else {
                qCInfo(lcTimerEngine).noquote()
                    << u"[Realtime] ⚡️ UPSERT: entry=%1 endedAt=%2 taskId=%3 priorRunning=%4 priorStartedAt=%5 rowStartedAt=%6"_s
                           .arg(TimerLogText::shortId(row.id), dateText(row.endedAt), shortIdText(row.taskId),
                               shortIdText(priorId), dateText(priorStart), dateText(row.startedAt));
                // An entry with local edits not yet uploaded keeps its own end, and with it its
                // running state: the row is older than what the upload will send.
                if (entry->endedAt()) {
                    qCInfo(lcTimerEngine).noquote()
                        << u"[Realtime] ⏹️ ENDED ENTRY: row.id=%1 endedAt=%2"_s.arg(
                               TimerLogText::shortId(row.id), dateText(entry->endedAt()));
                    if (priorId == entry->id()) {
                        qCInfo(lcTimerEngine).noquote()
                            << u"[Realtime] ⏹️ This WAS the running entry, stopping"_s;
                        dropCurrentEntryForRemote();
                        runningStateChanged = true;
                    } else {
                        qCInfo(lcTimerEngine).noquote()
                            << u"[Realtime] ℹ️ This was NOT the running entry (priorRunningId=%1), ignoring"_s
                                   .arg(shortIdText(priorId));
                    }
                } else {
                    const bool sameEntry = priorId == entry->id();
                    const bool sameStart = priorStart && *priorStart == entry->startedAt();
                    const bool wasRunning = priorId.has_value();
                    if (!(sameEntry && sameStart && wasRunning)) {
                        runningStateChanged = true;
                        qCInfo(lcTimerEngine).noquote()
                            << u"[Realtime] ✅ Running state changed: differentEntry=%1 differentStartTime=%2 wasNotRunning=%3"_s
                                   .arg(int(!sameEntry))
                                   .arg(int(!sameStart))
                                   .arg(int(!wasRunning));
                    }
                    if (const TimeEntry *previous = currentEntry()) {
                        const QString oldLabel = displayLabel(*previous);
                        const QString newLabel = displayLabel(*entry);
                        const QString oldColor = displayColor(*previous);
                        const QString newColor = displayColor(*entry);
                        if (oldLabel != newLabel || oldColor != newColor) {
                            detailsChanged = true;
                            qCInfo(lcTimerEngine).noquote()
                                << u"[Realtime] 📝 Task details changed: '%1' -> '%2' '%3' -> '%4'"_s.arg(
                                       oldLabel, newLabel, oldColor, newColor);
                        }
                    }
                    setCurrentEntry(entry);
                    endActivityAndIdlePolling();
                    beginTimerActivity();
                    startIdlePolling();
                    scheduleLongRunningAlert(entry);
                    qCInfo(lcTimerEngine).noquote()
                        << u"[Realtime] ✅ RUNNING ENTRY: Set currentEntry=%1, runningStateChanged=%2"_s
                               .arg(TimerLogText::shortId(entry->id()))
                               .arg(int(runningStateChanged));
                }
                if (m_remoteEntryBatchDepth > 0)
                    m_remoteEntryBatchChanged = true;
                else
                    save(u"remote time entry upsert"_s);
            }
        }
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"Failed to apply remote time entry change: %1"_s.arg(TimerLogText::failure(std::current_exception()));
        co_return;
    }
    if (runningStateChanged || detailsChanged) {
        qCInfo(lcTimerEngine).noquote()
            << u"[Realtime] 🔄 Calling reconcileLiveActivity: stateChanged=%1 detailsChanged=%2"_s
                   .arg(int(runningStateChanged))
                   .arg(int(detailsChanged));
        reconcileLiveActivity();
    }
    if (storeChanged && m_remoteEntryBatchDepth == 0)
        postTimeEntriesChanged(now());
    co_return;
}

QCoro::Task<> TimerEngine::fetchAndUpsertRecentEntries(
    std::optional<QUuid> userId, std::optional<QUuid> workspaceId, int limit)
{
    const QPointer<TimeEntrySyncService> service = m_syncService;
    if (!userId || !service)
        co_return;
    const QPointer<TimerEngine> self(this);
    QList<RemoteTimeEntryRow> rows;
    std::exception_ptr failure;
    try {
        rows = co_await service->fetchRecentEntries(*userId, workspaceId, limit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Another pull may still be applying its rows: its flags stay as they are.
        qCCritical(lcTimerEngine).noquote()
            << u"Remote time-entry fetch failed: %1"_s.arg(TimerLogText::failure(failure));
        co_return;
    }
    ++m_remoteEntryBatchDepth;
    // Newest start last, so that of several running rows the newest ends up current.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        co_await applyRemoteChange(RemoteTimeEntryChange::upsert(rows.at(i)));
        if (!self)
            co_return;
    }
    --m_remoteEntryBatchDepth;
    if (m_remoteEntryBatchDepth == 0 && m_remoteEntryBatchChanged) {
        save(u"remote time entry batch upsert"_s);
        postTimeEntriesChanged(now());
        m_remoteEntryBatchChanged = false;
    }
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
    if (shouldClearAuthScopedState(userId, workspaceId)) {
        clearAuthScopedState(userId ? u"auth context changed"_s : u"signed out"_s);
        m_lastRealtimeStartupSyncKey.reset();
        m_lastRealtimeStartupSyncAt = distantPast();
        if (m_realtimeStartupSyncTask)
            m_realtimeStartupSyncTask->cancel();
        m_realtimeStartupSyncTask = nullptr;
    }
    setCurrentUserId(userId);
    setCurrentWorkspaceId(workspaceId);
    if (!userId) {
        if (m_syncService)
            m_syncService->unsubscribeFromRealtime();
        return;
    }
    if (!m_syncService)
        return;

    const QPointer<TimerEngine> weak(this);
    m_syncService->subscribeToRealtime(userId, workspaceId,
        [weak](RemoteTimeEntryChange change) { return applyIfAlive(weak, std::move(change)); });
    BackgroundTask::start(
        this, [userId, workspaceId](QPointer<TimerEngine> self, CancellationToken) -> QCoro::Task<> {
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
        && double(m_lastRealtimeStartupSyncAt.msecsTo(now())) / 1000.0 < startupThrottleSeconds) {
        qCDebug(lcTimerEngine).noquote()
            << u"startRealtimeSync: startup sync recently completed for same auth scope; skipping"_s;
        return;
    }
    m_lastRealtimeStartupSyncKey = key;
    m_realtimeStartupSyncTask = BackgroundTask::start(
        this, [userId, workspaceId](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            co_await runRealtimeStartupSync(self, token, userId, workspaceId);
        });
}

QCoro::Task<> TimerEngine::runRealtimeStartupSync(QPointer<TimerEngine> self, CancellationToken token,
    std::optional<QUuid> userId, std::optional<QUuid> workspaceId)
{
    if (!self)
        co_return;
    // Not a conditional inside the co_await: g++ 12 evaluates both arms there.
    std::optional<QUuid> runningId;
    if (const TimeEntry *entry = self->currentEntry())
        runningId = entry->id();
    co_await self->syncRemoteRunningEntry(runningId);
    if (!self)
        co_return;
    co_await self->refreshServerTotals(false, startupTotalsMinimumInterval);
    if (!self)
        co_return;
    co_await self->fetchAndUpsertRecentEntries(userId, workspaceId, startupPullLimit);
    // A cancelled run belongs to a scope that was cleared: it must not throttle or release the next.
    if (!self || token.isCancelled())
        co_return;
    self->m_lastRealtimeStartupSyncAt = self->now();
    self->m_realtimeStartupSyncTask = nullptr;
}
