#pragma once

#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "sync/timeentries/UnansweredUpload.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class ModelContext;
class SyncTombstone;
class TaskItem;
class TimeEntry;

/// Merges server rows into the local store, field by field against the values last agreed on
/// (the entry's server base): a field only the server changed takes the row's value, a field only
/// this device changed stays (and the entry stays pending), a field both changed goes to the change
/// made later (the row's `changed_at` against the entry's `updatedAt`, see ChangeTime.h); a stop is never
/// undone and a later start (discarded idle time) is never moved back (past a stop the other side made, the
/// entry ends where it starts). Rows older than the base, rows of an entry whose delete here the server has
/// not confirmed and rows of another user are ignored; a row of one whose delete it confirmed was uploaded
/// again by a device that had changed it, and merges against the values this device had. One object serves
/// one pull: the tasks are indexed by backend id once, and the rows whose task is missing are logged once,
/// with their count, when it ends. Neither saves nor notifies.
class RemoteEntryMerge {
public:
    enum class Outcome {
        Created,
        Merged,
        /// Ignored: older than the values last agreed on.
        Stale,
        /// Ignored: it ends before it starts, which would make a finished entry run.
        Refused,
        /// Ignored: the entry was deleted here and the delete is not confirmed yet.
        Deleted,
        /// Ignored: the row belongs to another user than the entry or the signed-in user.
        OtherUser,
    };
    struct Result {
        /// The entry that stands for the row; null when the row was ignored.
        TimeEntry *entry = nullptr;
        Outcome outcome = Outcome::Stale;
        /// Local changes the server does not have yet remain after the merge.
        bool pending = false;
    };

    /// Rows of another user than `signedInUser`, when one is given, are ignored. `serverOffsetMs` is
    /// the server's clock minus this device's: a local change is dated on the server's clock before
    /// it is compared with a row's stamp.
    explicit RemoteEntryMerge(
        ModelContext &context, std::optional<QUuid> signedInUser = std::nullopt, qint64 serverOffsetMs = 0);
    ~RemoteEntryMerge();
    RemoteEntryMerge(const RemoteEntryMerge &) = delete;
    RemoteEntryMerge &operator=(const RemoteEntryMerge &) = delete;

    /// What this device's uploads without an answer sent, by entry: the echo of one merges against
    /// what it sent, and so does the row of an entry without a base, so neither changes what was
    /// made here meanwhile.
    void setUnansweredUploads(std::function<UnansweredUpload(const TimeEntry &)> lookup)
    {
        m_unansweredUploads = std::move(lookup);
    }

    Result merge(const RemoteTimeEntryRow &row);
    /// The entry that now stands for the row, or null when the row was ignored.
    TimeEntry *upsertLocalEntry(const RemoteTimeEntryRow &row) { return merge(row).entry; }
    /// The first task with that backend id, in store order; none without an id.
    TaskItem *findTaskBySupabaseId(const std::optional<QUuid> &supabaseId);
    /// Whether a merged row named no project for its task, or an older one than its task here written
    /// before this device last heard of the task: the entry goes up again with the task's project.
    bool foundProjectsBehindTasks() const { return m_projectsBehindTasks; }
    /// Whether a merged row left an entry to go up at once: behind its task's project, or deleted
    /// here and brought back by another device's change while this device's own changes wait, or
    /// brought back by changes made before the delete here, which goes to the server again.
    bool leftEntriesToSend() const
    {
        return m_projectsBehindTasks || m_revivedWithChanges || m_deletesToSend;
    }

private:
    Result mergeInto(TimeEntry &entry, const RemoteTimeEntryRow &row, TaskItem *task);
    /// The values the row is merged against: the entry's base, or what an unanswered upload sent.
    QString baseTextFor(const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task) const;
    /// The ends this device's uploads without an answer sent of the entry; none of a running one.
    QList<QJsonValue> ownSentEnds(const TimeEntry &entry) const;
    TimeEntry *create(const RemoteTimeEntryRow &row, TaskItem *task);
    /// Brings back an entry whose delete the server confirmed, as this device last had it, for the
    /// row to merge into; null when the tombstone kept no values. The tombstone goes.
    TimeEntry *revive(SyncTombstone &tombstone, const RemoteTimeEntryRow &row);
    /// An entry brought back still billed by an invoice this device deleted after the entry (at
    /// `freedAt`, on its clock) is unbilled as of that delete, unless the row chose its billing
    /// later. Returns whether it was freed.
    bool freeRevived(TimeEntry &entry, const RemoteTimeEntryRow &row, const QDateTime &freedAt);
    /// Whether the row, written after the delete the tombstone stands for, holds a change made after
    /// that delete, both on the server's clock.
    bool changedSinceDelete(const SyncTombstone &tombstone, const RemoteTimeEntryRow &row);
    TaskItem *taskOf(const RemoteTimeEntryRow &row);
    /// Whether a line of an invoice held here bills the entry; the lines are read once per merge object.
    bool billedByLineHere(const QUuid &entryId);
    /// Whether lines here bill the entry, none of them on that invoice (by its id or backend id).
    bool billedHereApartFrom(const QUuid &entryId, const QUuid &invoiceId);
    /// When an invoice whose line here bills the entry last took a payment (sent or not) or was marked
    /// paid with that change not sent yet; none without either.
    std::optional<QDateTime> paidOnLinesHereAt(const QUuid &entryId);
    /// `lacksProject`, noting a row surely behind the task this device knows.
    bool notesProjectBehindTask(const TimeEntry &entry, const RemoteTimeEntryRow &row);

    ModelContext &m_context;
    std::optional<QUuid> m_signedInUser;
    qint64 m_serverOffsetMs = 0;
    std::optional<QHash<QUuid, TaskItem *>> m_tasksByBackendId;
    /// Per entry billed by lines here, the ids and backend ids of those lines' invoices.
    std::optional<QHash<QUuid, QSet<QUuid>>> m_billedByLines;
    qsizetype m_rowsWithoutTask = 0;
    QHash<QUuid, qsizetype> m_missingTasks;
    bool m_projectsBehindTasks = false;
    bool m_revivedWithChanges = false;
    bool m_deletesToSend = false;
    std::function<UnansweredUpload(const TimeEntry &)> m_unansweredUploads;
};
