// Server rows reaching the store and the running timer: realtime changes and pulled rows.
#include "timer/ServerRowFollower.h"

#include <QElapsedTimer>
#include <QTimer>

#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/AgreedEntries.h"
#include "timer/RemoteEntryMerge.h"
#include "timer/RestoredStoreLookup.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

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

} // namespace

ServerRowFollower::ServerRowFollower(TimerCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_lastRealtimeStartupSyncAt(TimerCore::distantPast())
    , m_lastReachabilityRestoreSyncAt(TimerCore::distantPast())
{
    // The projects the store's tasks were agreed in: a pull that moves one is seen as a move.
    m_taskMoves.look(m_core.modelContext());
    // A task made here is agreed by its own write, not by a pull: its entries' rows name the project
    // it had then, and a move written before the next pull's look must still be seen as one.
    connect(&m_core.modelContext(), &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.origin != ModelChange::Origin::Rollback && change.touches<TaskItem>())
            m_taskMoves.noteNew(m_core.modelContext(), change.objectIds);
    });
}

TaskItem *ServerRowFollower::findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const
{
    return RemoteEntryMerge(m_core.modelContext()).findTaskBySupabaseId(supabaseId);
}

bool ServerRowFollower::belongsToSignedInUser(const RemoteTimeEntryChange &change) const
{
    const std::optional<QUuid> &userId = m_core.currentUserId();
    bool own = false;
    if (!userId) {
        own = false;
    } else if (change.kind() == RemoteTimeEntryChange::Kind::Upsert) {
        own = change.row()->userId == *userId;
    } else {
        // A delete names only the id: the local entry tells whose it is.
        const TimeEntry *entry = m_core.modelContext().find<TimeEntry>(change.id());
        own = !entry || !entry->userId() || *entry->userId() == *userId;
    }
    if (!own)
        qCInfo(lcTimerEngine).noquote()
            << u"Ignoring remote change of entry %1: it is not the signed-in user's"_s.arg(
                   TimerLogText::shortId(change.id()));
    return own;
}

void ServerRowFollower::queueRealtimeChange(RemoteTimeEntryChange change, const SessionScope &scope)
{
    m_realtimeQueue.append({std::move(change), scope});
    if (m_realtimeBatchScheduled)
        return;
    m_realtimeBatchScheduled = true;
    QTimer::singleShot(0, this, &ServerRowFollower::applyRealtimeBatch);
}

void ServerRowFollower::applyRealtimeBatch()
{
    // A batch at a time, each saved once; the rest waits for the next turn, so the screens and the
    // network keep running during a long burst.
    constexpr qsizetype batchLimit = 500;
    m_realtimeBatchScheduled = false;
    const qsizetype count = std::min(batchLimit, m_realtimeQueue.size());
    const QList<QueuedChange> batch = m_realtimeQueue.first(count);
    m_realtimeQueue.remove(0, count);
    bool entriesToSend = false;
    ++m_remoteEntryBatchDepth;
    {
        RemoteEntryMerge merge(m_core.modelContext(), m_core.currentUserId(), m_core.serverClockOffsetMs());
        knowUnansweredUploads(merge);
        for (const QueuedChange &queued : batch) {
            if (scopeStillCurrent(queued.scope, u"a realtime change"_s))
                apply(queued.change, merge);
        }
        entriesToSend = merge.leftEntriesToSend();
    }
    --m_remoteEntryBatchDepth;
    if (m_remoteEntryBatchDepth == 0 && m_remoteEntryBatchChanged) {
        m_remoteEntryBatchChanged = false;
        m_core.save(u"remote time entry batch upsert"_s);
        m_core.postTimeEntriesChanged(m_core.now());
    }
    if (entriesToSend)
        uploadLeftEntriesSoon();
    if (!m_realtimeQueue.isEmpty() && !m_realtimeBatchScheduled) {
        m_realtimeBatchScheduled = true;
        QTimer::singleShot(0, this, &ServerRowFollower::applyRealtimeBatch);
    }
}

QCoro::Task<> ServerRowFollower::applyRemoteChange(RemoteTimeEntryChange change)
{
    RemoteEntryMerge merge(m_core.modelContext(), m_core.currentUserId(), m_core.serverClockOffsetMs());
    knowUnansweredUploads(merge);
    apply(change, merge);
    if (merge.leftEntriesToSend())
        uploadLeftEntriesSoon();
    co_return;
}

void ServerRowFollower::knowUnansweredUploads(RemoteEntryMerge &merge) const
{
    merge.setUnansweredUploads([service = QPointer(m_core.timeEntrySyncService())](const TimeEntry &entry) {
        return service ? service->unansweredUpload(entry) : UnansweredUpload {};
    });
}

bool ServerRowFollower::apply(const RemoteTimeEntryChange &change, RemoteEntryMerge &merge)
{
    if (!belongsToSignedInUser(change))
        return false;
    bool runningStateChanged = false;
    bool detailsChanged = false;
    bool storeChanged = true;
    try {
        if (change.kind() == RemoteTimeEntryChange::Kind::Delete) {
            const QUuid id = change.id();
            ModelContext &context = m_core.modelContext();
            // The server confirms a delete made here.
            if (SyncTombstone *tombstone = context.find<SyncTombstone>(id);
                tombstone && !tombstone->confirmedAt())
                tombstone->setConfirmedAt(m_core.now());
            TimeEntry *entry = context.find<TimeEntry>(id);
            noteHeardDelete(id, entry,
                change.row() ? std::optional(change.row()->updatedAt) : std::optional<QDateTime>());
            QString reason = u"remote time entry delete"_s;
            const bool kept = entry && TimeEntryServerValues::changedHere(*entry);
            // A kept timer runs on: the change made here brings it back to the server running.
            if (!kept && entry && runningTimer().currentEntry() == entry) {
                runningTimer().dropCurrentEntry();
                runningStateChanged = true;
            }
            if (kept) {
                // A change made here that the server has not seen yet outweighs the delete.
                entry->setNeedsSync(true);
                entry->setLastSyncedAt(std::nullopt);
                entry->setLastSyncError(remoteDeletePreservedMessage);
                entry->setUpdatedAt(m_core.now());
                reason = u"remote time entry delete preserved locally"_s;
            } else if (entry) {
                context.remove(entry);
            }
            logRow(u"[Realtime] 🗑️ DELETE: entry=%1 local=%2 kept=%3"_s.arg(
                TimerLogText::shortId(id), entry ? u"yes"_s : u"no"_s, kept ? u"yes"_s : u"no"_s));
            if (m_remoteEntryBatchDepth > 0)
                m_remoteEntryBatchChanged = true;
            else
                m_core.save(reason);
        } else {
            const RemoteTimeEntryRow &row = *change.row();
            // A read answered before a delete heard meanwhile would bring the entry back. A copy
            // kept here for its changes merges as usual.
            if (m_heardDeletes.outdates(m_core.sessionScope(), row.id, row.updatedAt)
                && !m_core.modelContext().find<TimeEntry>(row.id)) {
                logRow(u"[Realtime] 🗑️ Ignoring row of entry %1: the server deleted it after this row"_s
                           .arg(TimerLogText::shortId(row.id)));
                return false;
            }
            const TimeEntry *prior = runningTimer().currentEntry();
            const std::optional<QUuid> priorId = prior ? std::optional(prior->id()) : std::nullopt;
            const std::optional<QDateTime> priorStart
                = prior ? std::optional(prior->startedAt()) : std::nullopt;
            // An echo of what the store already holds (the server repeating this device's own
            // upload) changes nothing: no save, no notice, no screen reloads for it.
            const bool heldChangesBefore = m_core.modelContext().hasChanges();
            TimeEntry *entry = merge.upsertLocalEntry(row);
            const bool echo = entry && !heldChangesBefore && !m_core.modelContext().hasChanges();
            if (!entry) {
                storeChanged = false;
            } else {
                logRow(
                    u"[Realtime] ⚡️ UPSERT: entry=%1 endedAt=%2 taskId=%3 priorRunning=%4 priorStartedAt=%5 rowStartedAt=%6"_s
                        .arg(TimerLogText::shortId(row.id), dateText(row.endedAt), shortIdText(row.taskId),
                            shortIdText(priorId), dateText(priorStart), dateText(row.startedAt)));
                // The merged entry decides: an end on either side stops it, and a row that was
                // ignored (stale, deleted here, another user's) never got this far.
                if (entry->endedAt()) {
                    logRow(u"[Realtime] ⏹️ ENDED ENTRY: row.id=%1 endedAt=%2"_s.arg(
                        TimerLogText::shortId(row.id), dateText(entry->endedAt())));
                    if (priorId == entry->id()) {
                        logRow(u"[Realtime] ⏹️ This WAS the running entry, stopping"_s);
                        runningTimer().dropCurrentEntry();
                        runningStateChanged = true;
                    } else {
                        logRow(
                            u"[Realtime] ℹ️ This was NOT the running entry (priorRunningId=%1), ignoring"_s
                                .arg(shortIdText(priorId)));
                    }
                } else if (const TimeEntry *newer = runningTimer().newerRunningEntry(*entry)) {
                    // An older timer never takes over a newer one, current or left running when its
                    // scope ended; the device it runs on ends it when it learns of the newer timer.
                    logRow(
                        u"[Realtime] ℹ️ Older running entry %1 does not replace running entry %2"_s.arg(
                            TimerLogText::shortId(entry->id()), TimerLogText::shortId(newer->id())));
                } else {
                    // The timers this one overtakes end where it began (on adopting it).
                    const bool sameEntry = priorId == entry->id();
                    const bool sameStart = priorStart && *priorStart == entry->startedAt();
                    const bool wasRunning = priorId.has_value();
                    if (!(sameEntry && sameStart && wasRunning)) {
                        runningStateChanged = true;
                        logRow(
                            u"[Realtime] ✅ Running state changed: differentEntry=%1 differentStartTime=%2 wasNotRunning=%3"_s
                                .arg(int(!sameEntry))
                                .arg(int(!sameStart))
                                .arg(int(!wasRunning)));
                    }
                    if (const TimeEntry *previous = runningTimer().currentEntry()) {
                        if (displayLabel(*previous) != displayLabel(*entry)
                            || displayColor(*previous) != displayColor(*entry)) {
                            detailsChanged = true;
                            // Ids only: the label is a task name or the entry's note.
                            logRow(u"[Realtime] 📝 Task details changed: entry %1 -> %2"_s.arg(
                                TimerLogText::shortId(previous->id()), TimerLogText::shortId(entry->id())));
                        }
                    }
                    runningTimer().adoptRunningEntry(*entry);
                    logRow(u"[Realtime] ✅ RUNNING ENTRY: Set currentEntry=%1, runningStateChanged=%2"_s
                               .arg(TimerLogText::shortId(entry->id()))
                               .arg(int(runningStateChanged)));
                }
                if (echo && !m_core.modelContext().hasChanges())
                    storeChanged = false;
                else if (m_remoteEntryBatchDepth > 0)
                    m_remoteEntryBatchChanged = true;
                else
                    m_core.save(u"remote time entry upsert"_s);
            }
        }
    } catch (...) {
        qCCritical(lcTimerEngine).noquote() << u"Failed to apply remote time entry change: %1"_s.arg(
            TimerLogText::failure(std::current_exception()));
        return false;
    }
    if (runningStateChanged || detailsChanged) {
        logRow(u"[Realtime] 🔄 Calling reconcileLiveActivity: stateChanged=%1 detailsChanged=%2"_s
                   .arg(int(runningStateChanged))
                   .arg(int(detailsChanged)));
        m_core.reconcileLiveActivity();
    }
    if (storeChanged && m_remoteEntryBatchDepth == 0)
        m_core.postTimeEntriesChanged(m_core.now());
    return storeChanged;
}

void ServerRowFollower::logRow(const QString &line) const
{
    // A pull of thousands of rows logs its count, not a line per row.
    if (m_remoteEntryBatchDepth > 0)
        qCDebug(lcTimerEngine).noquote() << line;
    else
        qCInfo(lcTimerEngine).noquote() << line;
}

QCoro::Task<> ServerRowFollower::fetchAndUpsertRecentEntries(
    std::optional<QUuid> userId, std::optional<QUuid> workspaceId, int limit)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!userId || !service)
        co_return;
    // Another pull may still be applying its rows when this one fails: its flags stay as they are.
    const PullLabels labels {u"pulled time entries"_s, u"Remote time-entry fetch failed: %1"_s};
    const QPointer<ServerRowFollower> self(this);
    const SessionScope scope = m_core.sessionScope();
    // Read before the pull is asked for: an entry agreed later came from an answer the pull may miss.
    std::optional<QSet<QUuid>> agreed
        = co_await AgreedEntries::read(m_core.modelContext(), *userId, workspaceId, scope);
    if (!self || !agreed || !service)
        co_return;
    // A pull that succeeds sees every delete made before it started: on the server's clock, its
    // answer's time less how long the pull took.
    QElapsedTimer pulling;
    pulling.start();
    // Newest start last, so that of several running rows the newest ends up current.
    std::optional<AppliedPull> pulled
        = co_await applyPull(service->fetchRecentEntries(*userId, workspaceId, limit), *userId, labels, true);
    if (!self || !pulled)
        co_return;
    // The newest rows by start miss older entries changed since the last pull (while this device
    // was closed, signed out or offline): those come by change from the mark on. Only the user's
    // first pull here, with no mark yet, marks what it read as seen.
    if (const std::optional<QDateTime> mark = changesSeenThrough(*userId)) {
        co_await pullChangedSince(*userId, *mark);
        if (!self)
            co_return;
    } else if (pulled->seenThrough.isValid()) {
        markChangesSeen(*userId, pulled->seenThrough);
    }
    const ModelContainer *container = m_core.modelContext().container();
    const QString storePath = container ? container->configuration().path : QString();
    const bool restored = RestoredStoreLookup::isPending(storePath);
    const bool lookedUp = co_await dropEntriesDeletedElsewhere(
        std::move(*agreed), std::move(pulled->rows), limit, restored, scope);
    // Another scope's marks are not this pull's to set.
    if (!self || !scopeStillCurrent(scope, u"the pull's check of deletes"_s))
        co_return;
    // The first pull of the scope is where the catch-up of deletes starts from; a launch that
    // could not pull (offline) leaves it to the first catch-up. An older entry deleted while this
    // device was away (closed, signed out) lies outside the pull's window: the server's list of
    // deletes since this user's last check shows it.
    if (!m_deletesCheckedAt && service) {
        const QDateTime pulledAt = service->lastAnswerServerTime().addMSecs(-pulling.elapsed());
        if (const std::optional<QDateTime> stored = storedDeletesMark(*userId);
            stored && *stored < pulledAt) {
            m_deletesCheckedAt = stored;
            co_await catchUpDeletes(*userId);
            if (!self)
                co_return;
        } else
            markDeletesChecked(*userId, pulledAt);
    }
    if (restored && lookedUp)
        RestoredStoreLookup::finish(storePath);
}

QCoro::Task<> ServerRowFollower::pullChangedSince(QUuid userId, QDateTime since)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!service)
        co_return;
    const PullLabels labels {
        u"time entries changed during the outage"_s, u"Remote time-entry catch-up failed: %1"_s};
    const QPointer<ServerRowFollower> self(this);
    const std::optional<AppliedPull> pulled
        = co_await applyPull(service->fetchEntriesChangedSince(userId, since), userId, labels, false);
    if (self && pulled && pulled->seenThrough.isValid())
        markChangesSeen(userId, pulled->seenThrough);
}

QCoro::Task<std::optional<ServerRowFollower::AppliedPull>> ServerRowFollower::applyPull(
    QCoro::Task<QList<RemoteTimeEntryRow>> pull, QUuid userId, PullLabels labels, bool reversed)
{
    const QPointer<ServerRowFollower> self(this);
    const SessionScope scope = m_core.sessionScope();
    QList<RemoteTimeEntryRow> rows;
    std::exception_ptr failure;
    QElapsedTimer pulling;
    pulling.start();
    try {
        rows = co_await std::move(pull);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !scopeStillCurrent(scope, labels.dropped))
        co_return std::nullopt;
    if (failure) {
        qCCritical(lcTimerEngine).noquote() << labels.failed.arg(TimerLogText::failure(failure));
        co_return std::nullopt;
    }
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    // A slice of the rows is merged and saved in each turn of the event loop, so a pull of thousands
    // never holds the window still; a scope that changed meanwhile drops the rest. The first of
    // several slices waits a turn too: the one that read the last page is long enough already.
    bool leftToSend = false;
    StoreBulk bulk(m_core.modelContext());
    for (qsizetype from = 0; from < rows.size(); from += pullSliceRows) {
        if (from > 0 || rows.size() > pullSliceRows) {
            co_await Waits::nextTurn();
            if (!self || !scopeStillCurrent(scope, labels.dropped))
                co_return std::nullopt;
        }
        leftToSend = applyPulledRows(rows.mid(from, pullSliceRows), userId) || leftToSend;
    }
    bulk.end();
    if (leftToSend)
        uploadLeftEntriesSoon();
    // Only a pull sees every change made before it: a single row (the running one, a realtime
    // change after a reconnect) may be newer than changes this device has not heard yet, and a
    // catch-up from there would skip them. The pull's start on the server's clock is no later than
    // its last answer's Date less the time it took.
    QDateTime seenThrough;
    if (const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService()) {
        if (const std::optional<QDateTime> date = service->lastAnswerDate())
            seenThrough = date->addMSecs(-pulling.elapsed());
    }
    for (const RemoteTimeEntryRow &row : std::as_const(rows)) {
        if (row.userId == userId && (!seenThrough.isValid() || seenThrough < row.updatedAt))
            seenThrough = row.updatedAt;
    }
    co_return AppliedPull {std::move(rows), seenThrough};
}

bool ServerRowFollower::applyPulledRows(const QList<RemoteTimeEntryRow> &rows, const QUuid &userId)
{
    bool entriesToSend = false;
    ++m_remoteEntryBatchDepth;
    {
        // One merge for the pull: its task index is built once and its missing tasks logged once.
        RemoteEntryMerge merge(m_core.modelContext(), userId, m_core.serverClockOffsetMs());
        knowUnansweredUploads(merge);
        qsizetype applied = 0;
        for (const RemoteTimeEntryRow &row : rows)
            applied += apply(RemoteTimeEntryChange::upsert(row), merge) ? 1 : 0;
        entriesToSend = merge.leftEntriesToSend();
        qCInfo(lcTimerEngine).noquote()
            << u"Pulled %1 time entries: %2 applied, %3 ignored"_s.arg(rows.size())
                   .arg(applied)
                   .arg(rows.size() - applied);
    }
    --m_remoteEntryBatchDepth;
    if (m_remoteEntryBatchDepth == 0 && m_remoteEntryBatchChanged) {
        m_core.save(u"remote time entry batch upsert"_s);
        m_core.postTimeEntriesChanged(m_core.now());
        m_remoteEntryBatchChanged = false;
    }
    m_core.reconcileLiveActivity();
    return entriesToSend;
}

void ServerRowFollower::uploadLeftEntriesSoon(int limit)
{
    m_leftEntriesLimit = std::max(m_leftEntriesLimit, limit);
    if (m_leftEntriesUpload)
        return;
    m_leftEntriesUpload = BackgroundTask::start(
        this, [](QPointer<ServerRowFollower> self, CancellationToken token) -> QCoro::Task<> {
            // After the merge is saved, so the pass reads what it left.
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self)
                co_return;
            // From here on a request needs a pass of its own: this one may have read its entries.
            self->m_leftEntriesUpload.clear();
            co_await self->uploader().pushUnsyncedEntries(std::exchange(self->m_leftEntriesLimit, 0));
        });
}
