// The upload's rules for running rows: wait for the server's running row, close a stale one, and
// drop a local duplicate of another device's timer.
#include "timer/TimerUploader.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/ServerRowFollower.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerOrder.h"
#include "timer/TimerSettings.h"
#include "timer/TimerUploadPass.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 duplicateToleranceSeconds = 300;

const QString awaitingConfirmationText = u"Deferred: waiting for remote running entry confirmation"_s;
const QString unverifiedText = u"Deferred: could not verify remote running timer before upload"_s;
const QString serverRunsNewerText = u"Stale running entry \u2014 another device has a newer running timer"_s;
const QString preservedLocallyText
    = u"Stale running entry \u2014 preserved locally; needs manual stop/review before upload"_s;

} // namespace

QCoro::Task<bool> TimerUploader::checkRunningRowForUpload(
    ModelRef<TimeEntry> ref, QUuid userId, TimerUploadPass &pass)
{
    TimeEntry *entry = ref.get();
    if (!entry)
        co_return false;
    const QUuid entryId = entry->id();
    const QString shortId = TimerLogText::shortId(entryId);
    if (!follower().hasFetchedInitialRemoteRunningEntry()) {
        qCCritical(lcTimerEngine).noquote()
            << u"pushUnsyncedEntries: ⏸️ Skipping push of running entry %1 until remote running entry is confirmed"_s
                   .arg(shortId);
        pass.holdBack(*entry, awaitingConfirmationText);
        co_return false;
    }
    if (pass.remoteRunningCheckFailed) {
        pass.holdBack(*entry, unverifiedText);
        co_return false;
    }
    const QPointer<TimerUploader> self(this);
    if (!pass.remoteRunningFetched) {
        std::optional<QString> failure;
        try {
            if (!m_core.timeEntrySyncService())
                throw TimeEntrySyncError::notAuthenticated();
            pass.remoteRunningEntry = co_await m_core.timeEntrySyncService()->fetchRunningEntry(userId);
            pass.remoteRunningFetched = true;
        } catch (...) {
            failure = TimerLogText::failure(std::current_exception());
        }
        if (!self || !scopeStillCurrent(pass.scope, u"the server's running entry"_s))
            co_return false;
        entry = ref.get();
        if (!entry)
            co_return false;
        if (failure) {
            qCCritical(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: ⏸️ Could not verify remote running entry before pushing local running row %1: %2"_s
                       .arg(shortId, *failure);
            pass.remoteRunningCheckFailed = true;
            pass.holdBack(*entry, unverifiedText);
            co_return false;
        }
    }

    // This entry's own server row first: a stop or edit made elsewhere wins over this copy, and an
    // entry stopped elsewhere is no running row any more.
    const bool serverRunsOther = pass.remoteRunningEntry && pass.remoteRunningEntry->id != entryId;
    CatchUp caught = CatchUp::Merged;
    if (pass.remoteRunningEntry && !serverRunsOther) {
        m_rowsRead.insert(entryId, pass.remoteRunningEntry->updatedAt);
        co_await applyServerRunningRow(*pass.remoteRunningEntry);
    } else
        caught = co_await catchUpWithServerRow(ref);
    if (!self)
        co_return false;
    entry = ref.get();
    if (!entry)
        co_return false;
    if (caught == CatchUp::Unavailable) {
        pass.holdBack(*entry, unverifiedText);
        co_return false;
    }
    if (!entry->isRunning())
        co_return entry->needsSync();

    if (serverRunsOther) {
        const RemoteTimeEntryRow serverRow = *pass.remoteRunningEntry;
        const bool duplicate = co_await removeLocalRunningDuplicateIfNeeded(ref);
        if (!self || !pass.scope.isCurrent())
            co_return false;
        if (duplicate) {
            ++pass.discarded;
            co_return false;
        }
        entry = ref.get();
        if (!entry)
            co_return false;
        // Stopped during the lookup (a stop made elsewhere, merged meanwhile): it goes up as it is,
        // and no end guessed at the other timer's start goes over that stop.
        if (!entry->isRunning())
            co_return entry->needsSync();
        if (TimerOrder::isNewer(entry->startedAt(), entryId, serverRow.startedAt, serverRow.id)) {
            // This row is the newer timer: it goes up, and the device running the older one ends
            // that when this row reaches it.
            qCInfo(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: running entry %1 is newer than the server's running entry %2"_s.arg(
                       shortId, TimerLogText::shortId(serverRow.id));
        } else if (serverRow.startedAt == entry->startedAt() && !hasBeenOnServer(*entry)) {
            // It lost the tie with the server's timer begun at the same instant before it ever went
            // up: it ran no time, and goes as a timer replaced too soon to keep.
            qCInfo(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: running entry %1 began with the server's running entry %2 and lost the tie: discarding it"_s
                       .arg(shortId, TimerLogText::shortId(serverRow.id));
            runningTimer().discardShortEntry(*entry);
            ++pass.discarded;
            co_await applyServerRunningRow(serverRow);
            co_return false;
        } else if (autoCloseStaleRunningEntry(
                       *entry, serverRow.startedAt, u"another device's newer running timer"_s)) {
            ++pass.closedStale;
            co_await applyServerRunningRow(serverRow);
            // The row is stopped now and goes up as such. Judging it again against the engine's timer
            // could only move its end past the server timer's start and count that time twice.
            co_return self &&ref.get();
        } else {
            qCCritical(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: 🚫 Refusing to push stale running entry %1 — server running id is %2"_s
                       .arg(shortId, TimerLogText::shortId(serverRow.id));
            entry->setLastSyncError(serverRunsNewerText);
            co_await applyServerRunningRow(serverRow);
            if (self)
                ++pass.unresolvable;
            co_return false;
        }
    }

    const TimeEntry *running = runningTimer().currentEntry();
    if (running && running->id() == entryId)
        co_return true;
    const QString runningShortId = running ? TimerLogText::shortId(running->id()) : u"nil"_s;
    const bool duplicate = co_await removeLocalRunningDuplicateIfNeeded(ref);
    if (!self || !pass.scope.isCurrent())
        co_return false;
    if (duplicate) {
        ++pass.discarded;
        co_return false;
    }
    entry = ref.get();
    if (!entry)
        co_return false;
    if (!entry->isRunning())
        co_return entry->needsSync();
    std::optional<QDateTime> takeoverStart;
    if (const TimeEntry *takeover = runningTimer().currentEntry(); takeover && takeover->isRunning())
        takeoverStart = takeover->startedAt();
    const QString reason = takeoverStart ? u"a newer local timer on this device"_s
                                         : u"the stale cap (no takeover timer remains)"_s;
    if (autoCloseStaleRunningEntry(*entry, takeoverStart, reason)) {
        ++pass.closedStale;
        co_return true;
    }
    qCCritical(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: 🚫 Refusing to push stale running entry %1 — engine running id is %2"_s.arg(
               shortId, runningShortId);
    pass.holdBack(*entry, preservedLocallyText);
    co_return false;
}

QCoro::Task<> TimerUploader::applyServerRunningRow(const RemoteTimeEntryRow &row)
{
    // Built apart from the co_await: g++ 12 destroys a throwing co_await's temporaries twice.
    RemoteTimeEntryChange change = RemoteTimeEntryChange::upsert(row);
    co_await follower().applyRemoteChange(std::move(change));
}

QCoro::Task<bool> TimerUploader::removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry> ref)
{
    TimeEntry *entry = ref.get();
    if (!entry || !entry->isRunning())
        co_return false;
    std::optional<QUuid> taskId = entry->taskSupabaseId();
    if (!taskId && entry->task())
        taskId = entry->task()->supabaseId();
    const std::optional<QUuid> userId = m_core.currentUserId() ? m_core.currentUserId() : entry->userId();
    if (!taskId || !userId || !m_core.timeEntrySyncService() || !m_core.timeEntrySyncService()->client())
        co_return false;

    const QUuid entryId = entry->id();
    const QDateTime start = entry->startedAt();
    const QPointer<TimerUploader> self(this);
    const SessionScope scope = m_core.sessionScope();
    QList<RemoteTimeEntryRow> serverRows;
    std::optional<QString> failure;
    try {
        // Only a row that still runs duplicates a running entry: a finished row of the same task
        // nearby is separate work, and deleting the local entry for it would lose tracked time.
        const QJsonArray rows
            = co_await m_core.timeEntrySyncService()
                  ->client()
                  ->from(u"time_entries"_s)
                  .select()
                  .eq(u"user_id"_s, *userId)
                  .eq(u"task_id"_s, *taskId)
                  .neq(u"id"_s, entryId)
                  .is(u"ended_at"_s, PostgrestCondition::IsValue::Null)
                  .gte(u"started_at"_s, Iso8601::withMilliseconds(start.addSecs(-duplicateToleranceSeconds)))
                  .lte(u"started_at"_s, Iso8601::withMilliseconds(start.addSecs(duplicateToleranceSeconds)))
                  .order(u"started_at"_s, PostgrestQuery::Order::Ascending)
                  .executeArray();
        serverRows = RemoteTimeEntryRow::listFromJson(rows);
    } catch (...) {
        failure = TimerLogText::failure(std::current_exception());
    }
    if (!self || !scopeStillCurrent(scope, u"the duplicate lookup"_s))
        co_return false;
    if (failure) {
        qCCritical(lcTimerEngine).noquote()
            << u"pushUnsyncedEntries: duplicate-overlap lookup failed for %1: %2"_s.arg(
                   TimerLogText::shortId(entryId), *failure);
        co_return false;
    }
    entry = ref.get();
    if (!entry || !entry->isRunning())
        co_return false;
    // A row this device holds stopped is its own timer whose stop has not reached the server yet (a
    // stop is never undone): the entry running here began after it and copies nothing.
    const auto serverRow = std::ranges::find_if(serverRows, [this](const RemoteTimeEntryRow &row) {
        const TimeEntry *local = m_core.modelContext().find<TimeEntry>(row.id);
        return !local || local->isRunning();
    });
    if (serverRow == serverRows.end())
        co_return false;
    if (qAbs(entry->startedAt().secsTo(serverRow->startedAt)) > duplicateToleranceSeconds)
        co_return false;

    const QDateTime deletedStart = entry->startedAt();
    const bool wasCurrent = runningTimer().currentEntry() == entry;
    // Its own row may run on the server too, though no answer said so (an upload whose answer was
    // lost): the next pass deletes it there, or finds nothing to delete. Removed without a mark, that
    // row would come back with the next pull, an older copy of what the person had here.
    removeWithTombstone(*entry);
    if (wasCurrent)
        runningTimer().dropCurrentEntry();
    m_core.save(u"remove local running duplicate of server entry"_s);
    m_core.postTimeEntriesChanged(deletedStart);
    m_core.reconcileLiveActivity();
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: 🧹 Discarded local running entry %1 — duplicate of server entry %2 (same task, starts within tolerance)"_s
               .arg(TimerLogText::shortId(entryId), TimerLogText::shortId(serverRow->id));
    co_return true;
}

void TimerUploader::closeOvertakenEntry(TimeEntry &entry, const QDateTime &takeoverStart)
{
    // A takeover at the same start won the tie on the greater id: this entry ends as it began.
    if (!entry.isRunning() || takeoverStart < entry.startedAt())
        return;
    // Pending from now on, so an upload pass closes it if this close cannot finish. An entry held
    // back after a rescue is not pending, yet keeps its changes apart from the agreed values:
    // unmarking it would take them for agreed and let the server's row overwrite them.
    const bool changedHere = entry.needsSync() || entry.holdsServerValues();
    entry.setNeedsSync(true);
    const ModelRef<TimeEntry> ref(&entry);
    const QUuid entryId = entry.id();
    BackgroundTask::start(this,
        [ref, entryId, takeoverStart, changedHere](
            QPointer<TimerUploader> self, CancellationToken token) -> QCoro::Task<> {
            // After the caller's merge and save, so the rest of a pull is merged first.
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self || !ref.get())
                co_return;
            // The mark is no change of the person's: a delete made elsewhere holds against it.
            const bool marked = !changedHere && ref.get()->isRunning();
            if (marked)
                ref.get()->setNeedsSync(false);
            // The server's row first: a stop the person made elsewhere wins over an end guessed here.
            CatchUp caught = co_await self->catchUpWithServerRow(ref);
            TimeEntry *entry = ref.get();
            if (entry && marked && entry->isRunning())
                entry->setNeedsSync(true);
            if (!self || !entry || caught == CatchUp::Unavailable)
                co_return;
            const QString reason = u"another device's newer running timer"_s;
            if (entry->isRunning() && self->runningTimer().currentEntry() != entry) {
                entry->setNeedsSync(true);
                if (!self->autoCloseStaleRunningEntry(*entry, takeoverStart, reason)) {
                    // This clock has not passed the entry's start yet (it began ahead of this clock,
                    // or just now): it closes once it has, rather than run on where nothing shows or
                    // uploads it.
                    const SessionScope scope = self->m_core.sessionScope();
                    const qint64 waitMs
                        = std::max<qint64>(self->m_core.now().msecsTo(entry->startedAt()), 0) + 1000;
                    const bool waited = co_await Waits::sleepFor(
                        self->m_core.environment().clock, std::chrono::milliseconds(waitMs), token);
                    if (!waited || !self || !scope.isCurrent() || !ref.get())
                        co_return;
                    // The server's row again: a stop made elsewhere meanwhile still wins.
                    caught = co_await self->catchUpWithServerRow(ref);
                    entry = ref.get();
                    if (!self || !entry || caught == CatchUp::Unavailable)
                        co_return;
                    if (entry->isRunning() && self->runningTimer().currentEntry() != entry
                        && !self->autoCloseStaleRunningEntry(*entry, takeoverStart, reason))
                        co_return;
                }
            }
            if (!entry->needsSync())
                co_return;
            if (const std::optional<QString> failure = co_await self->pushAndSave(ref, caught))
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote stale close sync failed for entryId=%1: %2"_s.arg(
                           TimerLogText::id(entryId), *failure);
        });
}

bool TimerUploader::autoCloseStaleRunningEntry(
    TimeEntry &entry, const std::optional<QDateTime> &takeoverStart, const QString &reason)
{
    const QDateTime start = entry.startedAt();
    const QDateTime capEnd = start.addMSecs(qint64(m_core.settings().staleCapSeconds() * 1000.0));
    const QDateTime reference = takeoverStart ? *takeoverStart : capEnd;
    if (reference < start)
        return false;
    // A row younger than the cap closes now: an end in the future would claim time not yet worked.
    // Only a takeover at this very start (a tie it won) ends the entry where it began.
    const QDateTime closeTime = std::min({capEnd, reference, m_core.now()});
    if (closeTime < start || (closeTime == start && reference != start))
        return false;
    entry.setEndedAt(closeTime);
    entry.setGuessedEndedAt(closeTime);
    entry.setDurationSeconds(double(start.msecsTo(closeTime)) / 1000.0);
    entry.setRoundingMinutes(0);
    entry.setUpdatedAt(m_core.now());
    entry.setLastSyncError(std::nullopt);
    m_core.save(u"close stale running entry ("_s + reason + u")"_s);
    m_core.postTimeEntriesChanged(closeTime);
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: 🔒 Auto-closed stale running entry %1 at %2 — %3; preserved time uploads as a stopped row"_s
               .arg(TimerLogText::shortId(entry.id()), Iso8601::withMilliseconds(closeTime), reason);
    return true;
}
