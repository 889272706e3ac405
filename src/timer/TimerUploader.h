#pragma once

#include "platform/store/ModelRef.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "timer/PendingTimeEntrySyncIssue.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class TimeEntry;
class TimerEngine;
struct TimerUploadPass;

/// The uploader: which entries wait for upload from the signed-in scope, the catch-up pass that
/// pushes them, and its rules for running rows (stale, duplicated or overtaken by another device).
class TimerUploader : public QObject {
    Q_OBJECT

public:
    explicit TimerUploader(TimerEngine &engine);

    std::vector<TimeEntry *> pendingSyncEntries();
    /// Drops the cached pending list; the next read fetches it again.
    void forgetPendingEntries() { m_pendingSyncEntriesCache.reset(); }
    std::optional<QString> firstPendingSyncError();
    std::vector<PendingTimeEntrySyncIssue> pendingSyncIssues();
    bool isPendingEntryInScope(const TimeEntry &entry) const;
    PendingTimeEntrySyncIssue makeSyncIssue(const TimeEntry &entry) const;

    QCoro::Task<> pushUnsyncedEntries(int limit);
    QCoro::Task<bool> removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry> entry);
    bool autoCloseStaleRunningEntry(
        TimeEntry &entry, const std::optional<QDateTime> &takeoverStart, const QString &reason);
    /// Ends this device's running entry where another device's newer timer began, and uploads the
    /// stop: one timer runs, and the time up to the takeover stays tracked.
    bool closeOvertakenEntry(TimeEntry &entry, const QDateTime &takeoverStart);
    /// Pushes the running entry unless its delayed first push is still waiting; an entry the
    /// server has had takes the server's row first.
    void syncRunningEntryToRemote(const QString &reason);

    // Single pushes and deletes
    /// Pushes the entry and saves what the push recorded on it. Answers the failure text, if any.
    QCoro::Task<std::optional<QString>> pushAndSave(ModelRef<TimeEntry> entry);
    /// Before a running copy goes up, an entry the server has had merges the server's row: a stop or
    /// edit made elsewhere while this device was closed or offline wins over the copy. Answers false
    /// when the server could not be asked.
    QCoro::Task<bool> catchUpWithServerRow(ModelRef<TimeEntry> entry);
    /// Deletes the entry here, keeping a tombstone until the server confirms the delete.
    void removeWithTombstone(TimeEntry &entry);
    /// One remote delete of a tombstoned entry: the tombstone goes once the server confirms, else it
    /// records the attempt. Does not save. Answers the failure text, if any.
    QCoro::Task<std::optional<QString>> deleteRemotely(QUuid entryId);
    void backfillMissingWorkspaceIds(const QUuid &workspaceId, const QUuid &userId);

private:
    /// Whether the running row goes on to its upload (it may have been closed first).
    QCoro::Task<bool> checkRunningRowForUpload(
        ModelRef<TimeEntry> entry, QUuid userId, TimerUploadPass &pass);
    /// Gives the entry a workspace from its task's project, the current one or the user's membership.
    QCoro::Task<bool> assignUploadWorkspace(TimeEntry &entry, QUuid userId, TimerUploadPass &pass);
    /// The reason the entry cannot be uploaded from the signed-in scope, if any.
    std::optional<QString> scopeHoldReason(const TimeEntry &entry) const;
    /// Brings the server's running row into the store through the follower.
    QCoro::Task<> applyServerRunningRow(const RemoteTimeEntryRow &row);
    /// Retries the remote delete of the signed-in user's tombstones. Answers whether any changed.
    QCoro::Task<bool> retryRemoteDeletes();
    /// Whether the server may hold a row of the entry: one was received or acknowledged.
    static bool hasBeenOnServer(const TimeEntry &entry);

    TimerEngine &m_engine;
    std::optional<std::vector<ModelRef<TimeEntry>>> m_pendingSyncEntriesCache;
};
