// Deletes made elsewhere while this device did not hear them (offline, closed, realtime down): a pull
// of the newest rows shows them as rows it should hold and does not.
#include "timer/ServerRowFollower.h"

#include <QElapsedTimer>

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/AgreedEntries.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

#include <QSet>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
/// A delete check reaches back this far before the last one: the server clock is an estimate.
constexpr qint64 deleteCheckOverlapMs = 60 * 1000;
/// Rows a catch-up pulls when the scope has not pulled yet.
constexpr int recentPullLimit = 500;
/// Per user: when (on the server's clock) this device last knew every delete.
const QString deletesCheckedAtKey = QStringLiteral("timeEntryDeletesCheckedAt");
} // namespace

QCoro::Task<bool> ServerRowFollower::dropEntriesDeletedElsewhere(
    QSet<QUuid> agreed, QList<RemoteTimeEntryRow> rows, int limit, bool restored, SessionScope scope)
{
    // A full page covers the rows from its oldest start on; a shorter one covers them all.
    const bool complete = rows.size() < limit;
    QSet<QUuid> pulled;
    std::optional<QDateTime> oldest;
    for (const RemoteTimeEntryRow &row : rows) {
        pulled.insert(row.id);
        if (!oldest || row.startedAt < *oldest)
            oldest = row.startedAt;
    }
    ModelContext &context = m_core.modelContext();
    const QPointer<ServerRowFollower> self(this);
    QList<QUuid> missing;
    // Only a restored store may still hold an older entry deleted elsewhere: this device heard of
    // every delete since it last agreed with the server, but the backup is older than that.
    QList<QUuid> older;
    qsizetype read = 0;
    for (const QUuid &id : agreed) {
        // A slice a turn, as they were read: years of entries would hold the window still.
        if (++read % AgreedEntries::sliceEntries == 0) {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), CancellationToken());
            if (!self || !scopeStillCurrent(scope, u"the check of the entries missing from the pull"_s))
                co_return false;
        }
        const TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry || pulled.contains(id))
            continue;
        if (complete || (oldest && entry->startedAt() > *oldest))
            missing.append(id);
        else if (restored)
            older.append(id);
    }
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!service)
        co_return false;
    if (missing.isEmpty() && older.isEmpty())
        co_return true;

    int removed = 0;
    for (const QUuid &id : missing) {
        // Absent from the page is not yet absent from the server: the row may have moved workspace.
        const std::optional<QDateTime> agreedBefore = TimerUploader::agreedAtOf(context.find<TimeEntry>(id));
        std::optional<RemoteTimeEntryRow> row;
        try {
            row = co_await service->fetchEntry(id);
        } catch (...) {
            qCCritical(lcTimerEngine).noquote()
                << u"Could not look up entry %1 missing from the pull: %2"_s.arg(
                       TimerLogText::id(id), TimerLogText::failure(std::current_exception()));
            continue;
        }
        if (!self || !scopeStillCurrent(scope, u"the lookup of an entry missing from the pull"_s))
            co_return false;
        if (row) {
            co_await applyRemoteChange(RemoteTimeEntryChange::upsert(*row));
            if (!self)
                co_return false;
            continue;
        }
        // A row of it heard during the lookup (brought back elsewhere) is newer than the silence.
        if (!TimerUploader::agreedSinceRead(context.find<TimeEntry>(id), agreedBefore))
            removed += removeEntryDeletedElsewhere(id) ? 1 : 0;
    }
    bool lookedUp = true;
    if (!older.isEmpty()) {
        QHash<QUuid, std::optional<QDateTime>> agreedBefore;
        for (const QUuid &id : std::as_const(older))
            agreedBefore.insert(id, TimerUploader::agreedAtOf(context.find<TimeEntry>(id)));
        QList<RemoteTimeEntryRow> found;
        try {
            found = co_await service->fetchEntries(older);
        } catch (...) {
            lookedUp = false;
            qCCritical(lcTimerEngine).noquote()
                << u"Could not look up %1 entries of the restored store older than the pull: %2"_s
                       .arg(older.size())
                       .arg(TimerLogText::failure(std::current_exception()));
        }
        if (!self || !scopeStillCurrent(scope, u"the lookup of a restored store's older entries"_s))
            co_return false;
        if (lookedUp) {
            QSet<QUuid> onServer;
            for (const RemoteTimeEntryRow &row : found)
                onServer.insert(row.id);
            const std::optional<QUuid> userId = m_core.currentUserId();
            if (userId && !found.isEmpty() && applyPulledRows(found, *userId))
                uploadLeftEntriesSoon();
            for (const QUuid &id : older) {
                if (!onServer.contains(id)
                    && !TimerUploader::agreedSinceRead(context.find<TimeEntry>(id), agreedBefore.value(id)))
                    removed += removeEntryDeletedElsewhere(id) ? 1 : 0;
            }
            qCInfo(lcTimerEngine).noquote()
                << u"Looked up %1 entries of the restored store older than the pull"_s.arg(older.size());
        }
    }
    if (removed > 0) {
        m_core.save(u"remove entries deleted on the server"_s);
        m_core.postTimeEntriesChanged(m_core.now());
        m_core.reconcileLiveActivity();
    }
    co_return lookedUp;
}

bool ServerRowFollower::removeEntryDeletedElsewhere(const QUuid &id)
{
    ModelContext &context = m_core.modelContext();
    TimeEntry *entry = context.find<TimeEntry>(id);
    noteHeardDelete(id, entry, std::nullopt);
    if (!entry)
        return false;
    if (TimeEntryServerValues::changedHere(*entry)) {
        // Changed here meanwhile: the change outweighs the delete and goes up again.
        qCInfo(lcTimerEngine).noquote()
            << u"Entry %1 was deleted on the server; kept with the changes made here for upload"_s.arg(
                   TimerLogText::id(id));
        return false;
    }
    if (runningTimer().currentEntry() == entry)
        runningTimer().dropCurrentEntry();
    context.remove(entry);
    qCInfo(lcTimerEngine).noquote()
        << u"Removed entry %1: deleted on the server while this device did not hear it"_s.arg(
               TimerLogText::id(id));
    return true;
}

void ServerRowFollower::noteHeardDelete(
    const QUuid &id, const TimeEntry *entry, const std::optional<QDateTime> &lastRowAt)
{
    const std::optional<QDateTime> at = lastRowAt ? lastRowAt : TimerUploader::agreedAtOf(entry);
    if (at)
        m_heardDeletes.note(m_core.sessionScope(), id, *at);
}

QCoro::Task<> ServerRowFollower::catchUpDeletes(QUuid userId)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!service)
        co_return;
    if (!m_deletesCheckedAt) {
        // No pull of this scope succeeded yet (launched offline): the recent rows show which held
        // entries the server no longer has.
        co_await fetchAndUpsertRecentEntries(userId, m_core.currentWorkspaceId(), recentPullLimit);
        co_return;
    }
    // On the server's clock, a little before the last check: the offset is an estimate.
    const QDateTime since = m_deletesCheckedAt->addMSecs(-deleteCheckOverlapMs);
    const QPointer<ServerRowFollower> self(this);
    const SessionScope scope = m_core.sessionScope();
    QList<RemoteTimeEntryRow> deleted;
    QElapsedTimer asking;
    asking.start();
    try {
        deleted = co_await service->fetchEntriesDeletedSince(userId, since);
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"Could not ask which entries were deleted during the outage: %1"_s.arg(
                   TimerLogText::failure(std::current_exception()));
        co_return;
    }
    if (!self || !scopeStillCurrent(scope, u"the entries deleted during the outage"_s))
        co_return;
    // The server's own time of the answer, less the wait: this device's clock may have jumped since
    // the offset was last estimated, and a mark ahead of the server's time would hide later deletes.
    const QDateTime checkedAt = service ? service->lastAnswerServerTime().addMSecs(-asking.elapsed()) : since;
    m_deletesCheckedAt = checkedAt;
    ModelContext &context = m_core.modelContext();
    int removed = 0;
    for (const RemoteTimeEntryRow &row : std::as_const(deleted)) {
        const TimeEntry *entry = context.find<TimeEntry>(row.id);
        noteHeardDelete(row.id, entry, row.updatedAt);
        if (!entry || !(entry->lastSyncedAt() || entry->hasServerBase()))
            continue;
        // A copy agreed after the delete came from an upload that brought the entry back.
        const std::optional<QDateTime> agreedAt = TimeEntryServerValues::agreedAt(entry->serverBase());
        if (agreedAt && row.deletedAt && *agreedAt > *row.deletedAt)
            continue;
        removed += removeEntryDeletedElsewhere(row.id) ? 1 : 0;
    }
    qCInfo(lcTimerEngine).noquote()
        << u"Catch-up: %1 entries deleted on the server since %2, %3 removed here"_s.arg(deleted.size())
               .arg(since.toString(Qt::ISODateWithMs))
               .arg(removed);
    if (removed > 0) {
        m_core.save(u"remove entries deleted during the outage"_s);
        m_core.postTimeEntriesChanged(m_core.now());
        m_core.reconcileLiveActivity();
    }
    // Stored once the removals are saved: a mark ahead of the store would hide them for good.
    markDeletesChecked(userId, checkedAt);
}

void ServerRowFollower::markDeletesChecked(const QUuid &userId, const QDateTime &at)
{
    m_deletesCheckedAt = at;
    if (Settings *settings = m_core.environment().settings)
        settings->setValue(Settings::userKey(deletesCheckedAtKey, userId), Iso8601::withMilliseconds(at));
}

std::optional<QDateTime> ServerRowFollower::storedDeletesMark(const QUuid &userId) const
{
    const Settings *settings = m_core.environment().settings;
    const std::optional<QString> text
        = settings ? settings->text(Settings::userKey(deletesCheckedAtKey, userId)) : std::nullopt;
    return text ? Iso8601::parse(*text) : std::nullopt;
}
