#pragma once

#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "timer/PendingTimeEntrySyncIssue.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class BackgroundTask;
class TimeEntry;
class TimerCore;
class ServerTotals;
class ServerRowFollower;
class RunningTimer;
struct TimerUploadPass;

/// The uploader: which entries wait for upload from the signed-in scope, the catch-up pass that
/// pushes them, and its rules for running rows (stale, duplicated or overtaken by another device).
class TimerUploader : public QObject {
    Q_OBJECT

public:
    TimerUploader(TimerCore &core, QObject *parent);
    /// The peers it works with; set once by the engine, before any use.
    void setPeers(RunningTimer &runningTimer, ServerRowFollower &follower, ServerTotals &totals)
    {
        m_runningTimer = &runningTimer;
        m_follower = &follower;
        m_totals = &totals;
    }

    std::vector<TimeEntry *> pendingSyncEntries();
    /// Drops the cached pending list; the next read fetches it again.
    void forgetPendingEntries() { m_pendingSyncEntriesCache.reset(); }
    std::optional<QString> firstPendingSyncError();
    std::vector<PendingTimeEntrySyncIssue> pendingSyncIssues();
    bool isPendingEntryInScope(const TimeEntry &entry) const;
    PendingTimeEntrySyncIssue makeSyncIssue(const TimeEntry &entry) const;

    /// Uploads what waits, one pass at a time: a request made while a pass runs is answered by
    /// one more pass after it, shared by every request made meanwhile.
    QCoro::Task<> pushUnsyncedEntries(int limit);
    /// An upload pass on a later turn, for a change no other trigger would send: an upload outrun
    /// by changes of its row every round, or a single push refused because the row changed
    /// elsewhere. The pass reads the row, merges it and sends what still differs.
    void uploadSoon(int limit);
    QCoro::Task<bool> removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry> entry);
    bool autoCloseStaleRunningEntry(
        TimeEntry &entry, const std::optional<QDateTime> &takeoverStart, const QString &reason);
    /// Ends a running entry where a newer timer began, unless the server's row shows it stopped,
    /// and uploads it: one timer runs, and the time up to the takeover stays tracked.
    void closeOvertakenEntry(TimeEntry &entry, const QDateTime &takeoverStart);
    /// Pushes the running entry unless its delayed first push is still waiting; an entry the
    /// server has had takes the server's row first.
    void syncRunningEntryToRemote(const QString &reason);

    // Single pushes and deletes
    /// What reading the server's row of an entry before its upload found.
    enum class CatchUp {
        /// The server could not be asked; the entry must not go up over what it may hold.
        Unavailable,
        /// The server has no row of it (or never had): the entry goes up as it is.
        NoRow,
        /// The row was merged field by field; the entry goes up only if it still differs.
        Merged,
        /// Deleted elsewhere with nothing changed here: the delete held here too.
        Removed,
    };
    /// Before an entry the server has had goes up, it merges the server's row: a stop or edit made
    /// elsewhere while this device was closed or offline wins over an unchanged field of this copy.
    QCoro::Task<CatchUp> catchUpWithServerRow(ModelRef<TimeEntry> entry);
    /// Merges the server's row into the entry (unless `caught` says that was done), pushes what
    /// still differs and saves what the push recorded. Answers the failure text, if any.
    QCoro::Task<std::optional<QString>> pushAndSave(
        ModelRef<TimeEntry> entry, std::optional<CatchUp> caught = std::nullopt);
    /// Deletes the entry here, keeping a tombstone until the server confirms the delete.
    void removeWithTombstone(TimeEntry &entry);
    /// One remote delete of a tombstoned entry: the tombstone goes once the server confirms, else it
    /// records the attempt. Does not save. Answers the failure text, if any.
    QCoro::Task<std::optional<QString>> deleteRemotely(QUuid entryId);
    void backfillMissingWorkspaceIds(const QUuid &workspaceId, const QUuid &userId);
    /// Whether the entry came to agree with the server after `agreedBefore` (its agreement when a
    /// read was sent): an upload answered meanwhile, so the read's silence is older than the row.
    static bool agreedSinceRead(const TimeEntry *entry, const std::optional<QDateTime> &agreedBefore);
    /// When the entry last agreed with the server; none for an entry not here or never agreed.
    static std::optional<QDateTime> agreedAtOf(const TimeEntry *entry);

Q_SIGNALS:
    void uploadPassEnded();

private:
    RunningTimer &runningTimer() const { return *m_runningTimer; }
    ServerRowFollower &follower() const { return *m_follower; }
    ServerTotals &totals() const { return *m_totals; }
    QCoro::Task<> runUploadPass(int limit);
    /// Whether the running row goes on to its upload (it may have been closed first).
    QCoro::Task<bool> checkRunningRowForUpload(
        ModelRef<TimeEntry> entry, QUuid userId, TimerUploadPass &pass);
    /// Gives the entry a workspace from its task's project, the current one or the user's membership.
    QCoro::Task<bool> assignUploadWorkspace(TimeEntry &entry, QUuid userId, TimerUploadPass &pass);
    /// The reason the entry cannot be uploaded from the signed-in scope, if any.
    std::optional<QString> scopeHoldReason(const TimeEntry &entry) const;
    /// Brings the server's running row into the store through the follower.
    QCoro::Task<> applyServerRunningRow(const RemoteTimeEntryRow &row);
    /// Merges the server's rows of the pass's stopped entries the server has had, in one batch.
    /// Answers false when the server could not be asked.
    QCoro::Task<bool> catchUpWithServerRows(
        const std::vector<ModelRef<TimeEntry>> &entries, TimerUploadPass &pass);
    /// Merges the last server values of these entries, deleted on the server yet changed here, so
    /// they come back with what was made before the delete; removes those left unchanged by it.
    /// Answers false when the server could not be asked.
    QCoro::Task<bool> mergeDeletedRows(QList<QUuid> entryIds, SessionScope scope);
    /// Retries the remote delete of the signed-in user's tombstones. Answers whether any changed.
    QCoro::Task<bool> retryRemoteDeletes();
    /// Whether the server may hold a row of the entry: one was received or acknowledged.
    static bool hasBeenOnServer(const TimeEntry &entry);
    /// The updated_at of the server row read for the entry's upload, taken for that upload.
    std::optional<QDateTime> takeRowRead(const QUuid &entryId);

    TimerCore &m_core;
    RunningTimer *m_runningTimer = nullptr;
    ServerRowFollower *m_follower = nullptr;
    ServerTotals *m_totals = nullptr;
    /// Per entry, the updated_at of the server row its upload was merged with: the upload writes over
    /// that row only, so a change made elsewhere in between is merged first, never overwritten.
    QHash<QUuid, QDateTime> m_rowsRead;
    std::optional<std::vector<ModelRef<TimeEntry>>> m_pendingSyncEntriesCache;
    bool m_passRunning = false;
    /// The limit of the pass asked for while one runs, if any.
    std::optional<int> m_nextPassLimit;
    quint64 m_passesStarted = 0;
    quint64 m_passesEnded = 0;
};
