// Single pushes and remote deletes: their results saved, the server's row merged before a running
// copy goes up, and deletes kept as tombstones until the server confirms them.
#include "timer/TimerUploader.h"

#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RemoteEntryMerge.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/ServerRowFollower.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploadPass.h"

#include <QSet>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

/// How long a confirmed delete remembers the entry's values for a row that comes back.
constexpr int confirmedTombstoneDays = 30;
/// Reads and merges of the server row before one upload gives up for this pass, each time
/// outrun by another change of the row.
constexpr int changedOnServerRounds = 3;
/// The entries the pass after such an upload reaches.
constexpr int outrunUploadLimit = 100;

/// What a deleted entry held here that the server never got (a stop or an edit made offline before
/// the delete), and when the row it goes over was agreed.
struct UnsentLastValues {
    QString values;
    QDateTime agreedAt;
    std::optional<QUuid> taskId;
};

/// None when the server holds all the deleted entry had here.
std::optional<UnsentLastValues> unsentLastValues(const SyncTombstone &tombstone)
{
    if (!tombstone.values() || !tombstone.serverBase() || tombstone.confirmedAt()
        || TimeEntryServerForm::isOnlyDated(*tombstone.serverBase()))
        return std::nullopt;
    const std::optional<QDateTime> agreedAt = TimeEntryServerValues::agreedAt(*tombstone.serverBase());
    if (!agreedAt)
        return std::nullopt;
    const ServerBase values = ServerBase::fromText(*tombstone.values());
    const ServerBase agreed = ServerBase::fromText(*tombstone.serverBase());
    const bool unsent = std::ranges::any_of(TimeEntryServerValues::fields(), [&](const auto &f) {
        return TimeEntryServerValues::baseValue(values, f.key)
            != TimeEntryServerValues::baseValue(agreed, f.key);
    });
    if (!unsent)
        return std::nullopt;
    const QUuid taskId(values.value(u"task_id"_s).toString());
    return UnsentLastValues {
        *tombstone.values(), *agreedAt, taskId.isNull() ? std::nullopt : std::optional(taskId)};
}

} // namespace

bool TimerUploader::hasBeenOnServer(const TimeEntry &entry)
{
    return entry.hasServerBase() || entry.lastSyncedAt().has_value();
}

std::optional<QDateTime> TimerUploader::agreedAtOf(const TimeEntry *entry)
{
    return entry ? TimeEntryServerValues::agreedAt(entry->serverBase()) : std::nullopt;
}

bool TimerUploader::agreedSinceRead(const TimeEntry *entry, const std::optional<QDateTime> &agreedBefore)
{
    const std::optional<QDateTime> agreedNow = agreedAtOf(entry);
    return agreedNow && (!agreedBefore || *agreedNow > *agreedBefore);
}

std::optional<QDateTime> TimerUploader::takeRowRead(const QUuid &entryId)
{
    const auto it = m_rowsRead.constFind(entryId);
    if (it == m_rowsRead.constEnd())
        return std::nullopt;
    const QDateTime read = *it;
    m_rowsRead.erase(it);
    return read;
}

QCoro::Task<std::optional<QString>> TimerUploader::pushAndSave(
    ModelRef<TimeEntry> ref, std::optional<CatchUp> caughtBefore)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!ref.get() || !service)
        co_return std::nullopt;
    const QPointer<TimerUploader> self(this);
    std::optional<QString> failure;
    for (int round = 1;; ++round) {
        // Only the fields this device changed go up over the server's: the row is merged first, and
        // merged again when it changed before the upload reached it.
        CatchUp caught = CatchUp::NoRow;
        if (caughtBefore && round == 1)
            caught = *caughtBefore;
        else
            caught = co_await catchUpWithServerRow(ref);
        TimeEntry *entry = ref.get();
        if (!self || !entry || !service)
            co_return std::nullopt;
        bool changedOnServer = false;
        if (caught == CatchUp::Unavailable) {
            failure = u"Could not read the server row before the upload"_s;
            entry->setLastSyncError(failure);
        } else if (caught == CatchUp::NoRow || entry->needsSync()) {
            try {
                co_await service->push(*entry, takeRowRead(entry->id()));
            } catch (const TimeEntrySyncError &error) {
                changedOnServer = error.kind() == TimeEntrySyncError::Kind::ChangedOnServer;
                failure = error.message();
            } catch (...) {
                failure = TimerLogText::failure(std::current_exception());
            }
        }
        if (!self)
            co_return failure;
        if (!changedOnServer)
            break;
        if (round == changedOnServerRounds) {
            // Still pending, and no later trigger need come: the next pass reads the row again.
            uploadSoon(outrunUploadLimit);
            break;
        }
        failure.reset();
    }
    // Sync state and agreed values changed on the entry either way; they must not wait for some
    // other save to reach the disk.
    if (self)
        m_core.save(u"save push result"_s);
    co_return failure;
}

void TimerUploader::uploadSoon(int limit)
{
    BackgroundTask::start(
        this, [limit](QPointer<TimerUploader> self, CancellationToken token) -> QCoro::Task<> {
            // After the failed upload's save; asked for during a pass, it runs after that one.
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (self)
                co_await self->pushUnsyncedEntries(limit);
        });
}

QCoro::Task<TimerUploader::CatchUp> TimerUploader::catchUpWithServerRow(ModelRef<TimeEntry> ref)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    TimeEntry *entry = ref.get();
    if (!entry || !service || !hasBeenOnServer(*entry))
        co_return CatchUp::NoRow;
    const QUuid entryId = entry->id();
    const QPointer<TimerUploader> self(this);
    const SessionScope scope = m_core.sessionScope();
    const std::optional<QDateTime> agreedBefore = agreedAtOf(entry);
    std::optional<RemoteTimeEntryRow> row;
    try {
        row = co_await service->fetchEntry(entryId);
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"Could not read the server row of %1 before pushing it: %2"_s.arg(
                   TimerLogText::id(entryId), TimerLogText::failure(std::current_exception()));
        co_return CatchUp::Unavailable;
    }
    if (!self || !scopeStillCurrent(scope, u"the server's row before an upload"_s))
        co_return CatchUp::Unavailable;
    if (row) {
        m_rowsRead.insert(entryId, row->updatedAt);
        co_await applyServerRunningRow(*row);
        co_return CatchUp::Merged;
    }
    m_rowsRead.remove(entryId);
    // No row, though another upload of the entry was answered during the read: the server has the
    // row it wrote, and the push goes over that.
    if (agreedSinceRead(ref.get(), agreedBefore))
        co_return CatchUp::NoRow;
    // No row: deleted elsewhere. A change made here outweighs the delete and goes up again;
    // without one the delete holds here too.
    if (follower().removeLocalEntryMissingFromServer(entryId)) {
        qCInfo(lcTimerEngine).noquote()
            << u"Removed running entry %1: deleted on the server, nothing changed here"_s.arg(
                   TimerLogText::id(entryId));
        co_return CatchUp::Removed;
    }
    if (!ref.get())
        co_return CatchUp::NoRow;
    qCInfo(lcTimerEngine).noquote()
        << u"Entry %1 was deleted on the server; kept with the changes made here for upload"_s.arg(
               TimerLogText::id(entryId));
    QList<QUuid> deleted;
    deleted.append(entryId);
    const bool merged = co_await mergeDeletedRows(deleted, scope);
    if (!self || !merged)
        co_return CatchUp::Unavailable;
    if (!ref.get())
        co_return CatchUp::Removed;
    co_return m_rowsRead.contains(entryId) ? CatchUp::Merged : CatchUp::NoRow;
}

QCoro::Task<bool> TimerUploader::mergeDeletedRows(QList<QUuid> entryIds, SessionScope scope)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (entryIds.isEmpty())
        co_return true;
    if (!service)
        co_return false;
    const QPointer<TimerUploader> self(this);
    QList<RemoteTimeEntryRow> rows;
    try {
        rows = co_await service->fetchDeletedEntries(entryIds);
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"Could not read the last server values of %1 deleted entries before bringing them back: %2"_s
                   .arg(entryIds.size())
                   .arg(TimerLogText::failure(std::current_exception()));
        co_return false;
    }
    if (!self || !scopeStillCurrent(scope, u"the last server values of deleted entries"_s))
        co_return false;
    // A copy agreed after the delete was brought back meanwhile (another upload of it answered
    // during the read): the server holds it again, and the delete's values are older than that.
    rows.removeIf([&](const RemoteTimeEntryRow &row) {
        const std::optional<QDateTime> agreedAt = agreedAtOf(m_core.modelContext().find<TimeEntry>(row.id));
        return agreedAt && row.deletedAt && *agreedAt > *row.deletedAt;
    });
    const std::optional<QUuid> userId = m_core.currentUserId();
    if (!userId || rows.isEmpty())
        co_return true;
    // Their copy here may never have seen a stop or an edit made before the delete: it comes back
    // merged with those, and goes up only over them, as over a row read.
    follower().applyPulledRows(rows, *userId);
    for (const RemoteTimeEntryRow &row : std::as_const(rows)) {
        if (follower().removeLocalEntryMissingFromServer(row.id)) {
            qCInfo(lcTimerEngine).noquote()
                << u"Removed entry %1: deleted on the server, nothing changed here since"_s.arg(
                       TimerLogText::id(row.id));
            continue;
        }
        // Conditional on the delete it answers: a copy read before the delete is refused.
        if (m_core.modelContext().find<TimeEntry>(row.id))
            m_rowsRead.insert(row.id, row.deletedAt.value_or(row.updatedAt));
    }
    co_return true;
}

QCoro::Task<bool> TimerUploader::catchUpWithServerRows(
    const std::vector<ModelRef<TimeEntry>> &entries, TimerUploadPass &pass)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    QList<QUuid> ids;
    QHash<QUuid, std::optional<QDateTime>> agreedBefore;
    for (const ModelRef<TimeEntry> &ref : entries) {
        if (const TimeEntry *entry = ref.get(); entry && !entry->isRunning() && hasBeenOnServer(*entry)) {
            ids.append(entry->id());
            agreedBefore.insert(entry->id(), agreedAtOf(entry));
        }
    }
    if (ids.isEmpty() || !service)
        co_return true;
    const QPointer<TimerUploader> self(this);
    QList<RemoteTimeEntryRow> rows;
    try {
        rows = co_await service->fetchEntries(ids);
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"pushUnsyncedEntries: could not read the server rows of %1 entries before pushing them: %2"_s
                   .arg(ids.size())
                   .arg(TimerLogText::failure(std::current_exception()));
        co_return false;
    }
    if (!self || !scopeStillCurrent(pass.scope, u"the server's rows before an upload"_s))
        co_return false;
    for (const QUuid &id : ids)
        m_rowsRead.remove(id);
    QSet<QUuid> read;
    for (const RemoteTimeEntryRow &row : rows) {
        m_rowsRead.insert(row.id, row.updatedAt);
        read.insert(row.id);
    }
    if (const std::optional<QUuid> userId = m_core.currentUserId(); userId && !rows.isEmpty())
        follower().applyPulledRows(rows, *userId);
    // No row: deleted elsewhere. As for a single upload, only a change made here outweighs the
    // delete; an entry merely marked pending would otherwise be uploaded back to life.
    QList<QUuid> kept;
    for (const QUuid &id : ids) {
        if (read.contains(id)
            || agreedSinceRead(m_core.modelContext().find<TimeEntry>(id), agreedBefore.value(id)))
            continue;
        if (follower().removeLocalEntryMissingFromServer(id))
            qCInfo(lcTimerEngine).noquote()
                << u"Removed entry %1: deleted on the server, nothing changed here"_s.arg(
                       TimerLogText::id(id));
        else
            kept.append(id);
    }
    co_return co_await mergeDeletedRows(kept, pass.scope);
}

void TimerUploader::syncRunningEntryToRemote(const QString &reason)
{
    TimeEntry *entry = runningTimer().currentEntry();
    if (!entry || !entry->isRunning() || !m_core.timeEntrySyncService()
        || runningTimer().hasStartSyncSlot(entry->id()))
        return;
    const QUuid entryId = entry->id();
    const ModelRef<TimeEntry> ref(entry);
    BackgroundTask::start(
        this, [entryId, ref, reason](QPointer<TimerUploader> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self || !ref.get())
                co_return;
            // A running copy never goes up over a stop it has not seen: the push merges the
            // server's row first, and does not go out when the server could not be asked.
            const std::optional<QString> failure = co_await self->pushAndSave(ref);
            if (!failure) {
                qCInfo(lcTimerEngine).noquote()
                    << u"Remote running sync completed reason=%1 entryId=%2"_s.arg(
                           reason, TimerLogText::id(entryId));
            } else {
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote running sync failed reason=%1 entryId=%2: %3"_s.arg(
                           reason, TimerLogText::id(entryId), *failure);
            }
        });
}

void TimerUploader::removeWithTombstone(TimeEntry &entry)
{
    ModelContext &context = m_core.modelContext();
    if (SyncTombstone *old = context.find<SyncTombstone>(entry.id()))
        context.remove(old);
    context.insert(SyncTombstone::make({
        .recordId = entry.id(),
        .entityType = TimeEntry::entity().name(),
        .userId = entry.userId() ? entry.userId() : m_core.currentUserId(),
        .workspaceId = entry.workspaceId() ? entry.workspaceId() : m_core.currentWorkspaceId(),
        .createdAt = m_core.now(),
        .values = TimeEntryServerForm::deletedValuesText(entry),
        .serverBase = entry.serverBase(),
    }));
    context.remove(&entry);
}

QCoro::Task<std::optional<QString>> TimerUploader::deleteRemotely(QUuid entryId)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!service)
        co_return u"No sync service"_s;
    const QPointer<TimerUploader> self(this);
    const SessionScope scope = m_core.sessionScope();
    std::optional<QString> failure;
    std::optional<RemoteTimeEntryRow> removed;
    // What was changed here before the delete goes up first: the server keeps the values its delete
    // removed, and a device that brings the entry back merges with them, so a stop made here holds
    // even once this device has forgotten the entry.
    if (const SyncTombstone *tombstone = m_core.modelContext().find<SyncTombstone>(entryId)) {
        const std::optional<QUuid> userId
            = tombstone->userId() ? tombstone->userId() : m_core.currentUserId();
        if (auto unsent = unsentLastValues(*tombstone); unsent && userId) {
            const TaskItem *task
                = RemoteEntryMerge(m_core.modelContext()).findTaskBySupabaseId(unsent->taskId);
            const std::optional<QUuid> projectId
                = task && task->project() ? task->project()->supabaseId() : std::nullopt;
            std::optional<QString> written;
            std::optional<QString> refused;
            try {
                written = co_await service->writeLastValues(
                    entryId, *userId, unsent->values, unsent->agreedAt, projectId);
            } catch (const TimeEntrySyncError &error) {
                // Unreachable, the delete would not go either: both wait for the next pass.
                if (error.underlying() && error.underlying()->unreachable)
                    failure = error.message();
                else
                    refused = error.message();
            } catch (...) {
                refused = TimerLogText::failure(std::current_exception());
            }
            if (!self)
                co_return failure;
            if (!scopeStillCurrent(scope, u"the last values of a deleted entry"_s))
                co_return u"The signed-in scope changed"_s;
            SyncTombstone *held = m_core.modelContext().find<SyncTombstone>(entryId);
            // The server agreed on what was written: a retried delete does not write it again.
            if (written && held)
                held->setServerBase(*written);
            if (refused) {
                // Never a reason to keep the entry on the server: deleted as it is there.
                qCWarning(lcTimerEngine).noquote()
                    << u"The last values of deleted entry %1 were refused (%2); deleted as it is there"_s.arg(
                           TimerLogText::id(entryId), *refused);
            } else if (!failure && !written) {
                qCInfo(lcTimerEngine).noquote()
                    << u"Entry %1 changed on the server since it was deleted here; deleted as it is there"_s
                           .arg(TimerLogText::id(entryId));
            }
        }
    }
    if (!failure) {
        try {
            removed = co_await service->deleteRemoteEntry(entryId);
        } catch (...) {
            failure = TimerLogText::failure(std::current_exception());
        }
    }
    if (!self)
        co_return failure;
    // Asked with another session's token, "deleted" proves nothing: the tombstone stays.
    if (!scopeStillCurrent(scope, u"a remote delete's answer"_s))
        co_return u"The signed-in scope changed"_s;
    ModelContext &context = m_core.modelContext();
    if (SyncTombstone *tombstone = context.find<SyncTombstone>(entryId)) {
        if (!failure) {
            tombstone->setConfirmedAt(m_core.now());
            // Dated at the row the delete removed: a row of it no later than that (another device's
            // change broadcast before the delete, arriving after its answer) is no comeback.
            const QString base = tombstone->serverBase().value_or(QString());
            const std::optional<QDateTime> agreedAt = TimeEntryServerForm::datePrefixOf(base);
            if (removed && agreedAt && removed->updatedAt > *agreedAt)
                tombstone->setServerBase(TimeEntryServerForm::redated(base, removed->updatedAt));
        } else {
            tombstone->setAttempts(tombstone->attempts() + 1);
            tombstone->setLastError(failure);
        }
    }
    co_return failure;
}

QCoro::Task<bool> TimerUploader::retryRemoteDeletes()
{
    const std::optional<QUuid> userId = m_core.currentUserId();
    if (!userId)
        co_return false;
    const QString entityType = TimeEntry::entity().name();
    std::vector<QUuid> ids;
    bool forgotten = false;
    ModelContext &context = m_core.modelContext();
    const QDateTime forgetBefore = m_core.now().addDays(-confirmedTombstoneDays);
    for (SyncTombstone *tombstone :
        context.fetch<SyncTombstone>(matching<SyncTombstone>([&](const SyncTombstone &t) {
            return t.entityType() == entityType && (!t.userId() || t.userId() == userId);
        }))) {
        if (!tombstone->confirmedAt()) {
            ids.push_back(tombstone->recordId());
        } else if (*tombstone->confirmedAt() < forgetBefore) {
            context.remove(tombstone);
            forgotten = true;
        }
    }
    if (ids.empty())
        co_return forgotten;
    const QPointer<TimerUploader> self(this);
    qint64 confirmed = 0;
    qint64 failed = 0;
    const SessionScope scope = m_core.sessionScope();
    for (const QUuid &id : ids) {
        const std::optional<QString> failure = co_await deleteRemotely(id);
        if (!self || !scope.isCurrent())
            co_return false;
        ++(failure ? failed : confirmed);
    }
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: remote deletes confirmed=%1 failed=%2"_s.arg(confirmed).arg(failed);
    co_return true;
}
