// The local running entry against the server's: adopt the server's running row, follow a stop made
// elsewhere, and drop or keep an entry the server no longer has.
#include "timer/ServerRowFollower.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString preservedAfterLookupMessage
    = QStringLiteral("Server lookup returned no row; preserved locally");

} // namespace

QCoro::Task<> ServerRowFollower::syncRemoteRunningEntry(std::optional<QUuid> localEntryId)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!m_core.currentUserId() || !service) {
        // Signed out, or not connected yet: nothing to check, and nothing wrong.
        qCInfo(lcTimerEngine).noquote()
            << u"[syncRemoteRunningEntry] ⚠️ Missing userId or syncService, returning"_s;
        co_return;
    }
    const QUuid userId = *m_core.currentUserId();
    const QPointer<ServerRowFollower> self(this);
    const SessionScope scope = m_core.sessionScope();
    qCInfo(lcTimerEngine).noquote()
        << u"[syncRemoteRunningEntry] 🔍 Fetching remote running entry for userId=%1"_s.arg(
               TimerLogText::shortId(userId));

    std::optional<RemoteTimeEntryRow> running;
    std::exception_ptr failure;
    try {
        running = co_await service->fetchRunningEntry(userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !scopeStillCurrent(scope, u"the server's running entry"_s))
        co_return;

    if (failure) {
        qCCritical(lcTimerEngine).noquote()
            << u"Failed to fetch remote running entry: %1"_s.arg(TimerLogText::failure(failure));
    } else if (running) {
        qCInfo(lcTimerEngine).noquote()
            << u"[syncRemoteRunningEntry] ✅ Remote running entry found: id=%1 task=%2 startedAt=%3"_s.arg(
                   TimerLogText::shortId(running->id),
                   running->taskId ? TimerLogText::shortId(*running->taskId) : u"nil"_s,
                   running->startedAt.toString(Qt::ISODateWithMs));
        co_await applyRemoteChange(RemoteTimeEntryChange::upsert(*running));
    } else {
        // No timer running anywhere is the usual state, not a failure.
        qCInfo(lcTimerEngine).noquote()
            << u"[syncRemoteRunningEntry] ⚠️ NO remote running entry found via running-filter query"_s;
        if (!localEntryId) {
            qCInfo(lcTimerEngine).noquote()
                << u"[syncRemoteRunningEntry] ℹ️ No prior local running entry to reconcile against"_s;
        } else {
            const QUuid localId = *localEntryId;
            const std::optional<QDateTime> agreedBefore
                = TimerUploader::agreedAtOf(m_core.modelContext().find<TimeEntry>(localId));
            std::optional<RemoteTimeEntryRow> direct;
            std::exception_ptr lookupFailure;
            try {
                direct = co_await service->fetchEntry(localId);
            } catch (...) {
                lookupFailure = std::current_exception();
            }
            if (!self || !scopeStillCurrent(scope, u"the server's row of the local running entry"_s))
                co_return;
            if (lookupFailure) {
                qCCritical(lcTimerEngine).noquote() << u"Direct entry lookup failed for %1: %2"_s.arg(
                    TimerLogText::id(localId), TimerLogText::failure(lookupFailure));
            } else if (direct) {
                qCInfo(lcTimerEngine).noquote()
                    << u"[syncRemoteRunningEntry] 🔍 Direct lookup of stale local entry %1 returned endedAt=%2"_s
                           .arg(TimerLogText::shortId(localId),
                               direct->endedAt ? direct->endedAt->toString(Qt::ISODateWithMs) : u"nil"_s);
                co_await applyRemoteChange(RemoteTimeEntryChange::upsert(*direct));
            } else if (TimerUploader::agreedSinceRead(
                           m_core.modelContext().find<TimeEntry>(localId), agreedBefore)) {
                // An upload of the entry was answered during the lookup: the silence is older than
                // the row the server now holds.
                qCInfo(lcTimerEngine).noquote()
                    << u"[syncRemoteRunningEntry] ℹ️ Entry %1 reached the server during its lookup; kept"_s
                           .arg(TimerLogText::shortId(localId));
            } else if (removeLocalEntryMissingFromServer(localId)) {
                qCInfo(lcTimerEngine).noquote()
                    << u"[syncRemoteRunningEntry] 🗑️ Removed locally stale entry %1 after confirmed remote absence"_s
                           .arg(TimerLogText::shortId(localId));
            } else {
                qCCritical(lcTimerEngine).noquote()
                    << u"[syncRemoteRunningEntry] ⚠️ Local entry %1 missing on server; preserving locally and marking needsSync"_s
                           .arg(TimerLogText::shortId(localId));
                preserveLocalEntryForUpload(localId, preservedAfterLookupMessage);
            }
        }
    }
    if (!self)
        co_return;
    // The check ran, even when it failed: the upload of running entries waits only for that.
    setHasFetchedInitialRemoteRunningEntry(true);
    qCDebug(lcTimerEngine).noquote()
        << u"[syncRemoteRunningEntry] ✅ hasFetchedInitialRemoteRunningEntry set to true"_s;
}

bool ServerRowFollower::removeLocalEntryMissingFromServer(const QUuid &entryId)
{
    TimeEntry *entry = m_core.modelContext().find<TimeEntry>(entryId);
    if (!entry)
        return false;
    // Never uploaded, or holding changes the server has not seen: the server's silence proves nothing.
    // The values it agreed on show it was there even without a sync date (an entry rescued from a
    // broken store while its upload was pending has none).
    const bool onServer = entry->lastSyncedAt() || entry->hasServerBase();
    if (!onServer || TimeEntryServerValues::changedHere(*entry))
        return false;
    noteHeardDelete(entryId, entry, std::nullopt);
    if (runningTimer().currentEntry() == entry)
        runningTimer().dropCurrentEntry();
    m_core.modelContext().remove(entry);
    m_core.save(u"remove locally stale remote-deleted entry"_s);
    m_core.postTimeEntriesChanged(m_core.now());
    m_core.reconcileLiveActivity();
    return true;
}

void ServerRowFollower::preserveLocalEntryForUpload(const QUuid &entryId, const QString &reason)
{
    TimeEntry *entry = m_core.modelContext().find<TimeEntry>(entryId);
    if (!entry)
        return;
    entry->setNeedsSync(true);
    entry->setLastSyncedAt(std::nullopt);
    entry->setLastSyncError(reason);
    entry->setUpdatedAt(m_core.now());
    m_core.save(u"preserve local time entry for upload"_s);
    m_core.postTimeEntriesChanged(entry->startedAt());
}

QCoro::Task<> ServerRowFollower::refreshRemoteRunningEntry()
{
    const QPointer<ServerRowFollower> self(this);
    // Not a conditional inside the co_await: g++ 12 evaluates both arms there.
    std::optional<QUuid> runningId;
    if (const TimeEntry *entry = runningTimer().currentEntry())
        runningId = entry->id();
    co_await syncRemoteRunningEntry(runningId);
    if (self)
        self->m_core.reconcileLiveActivity();
}

void ServerRowFollower::setHasFetchedInitialRemoteRunningEntry(bool fetched)
{
    if (m_hasFetchedInitialRemoteRunningEntry == fetched)
        return;
    m_hasFetchedInitialRemoteRunningEntry = fetched;
    Q_EMIT hasFetchedInitialRemoteRunningEntryChanged();
}
