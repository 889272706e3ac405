#pragma once

#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"
#include "timer/HeardDeletes.h"
#include "timer/TaskMoveWatch.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class RemoteEntryMerge;
class TaskItem;
class TimeEntry;
class TimerCore;
class ServerTotals;
class TimerUploader;
class RunningTimer;

/// The server-row follower: applies realtime changes and pulled rows to the store and to the running
/// timer, reconciles the running entry with the server's, runs the start-up and network-return syncs
/// of the signed-in scope and relinks entries to tasks the taxonomy sync brought.
class ServerRowFollower : public QObject {
    Q_OBJECT

public:
    /// The most entries linked to their tasks and saved in one turn of the event loop.
    static constexpr qsizetype relinkSliceEntries = 250;
    /// The most pulled rows merged and saved in one turn of the event loop.
    static constexpr qsizetype pullSliceRows = 250;

    ServerRowFollower(TimerCore &core, QObject *parent);
    /// The peers it works with; set once by the engine, before any use.
    void setPeers(RunningTimer &runningTimer, TimerUploader &uploader, ServerTotals &totals)
    {
        m_runningTimer = &runningTimer;
        m_uploader = &uploader;
        m_totals = &totals;
    }

    // Server rows
    QCoro::Task<> applyRemoteChange(RemoteTimeEntryChange change);
    QCoro::Task<> fetchAndUpsertRecentEntries(
        std::optional<QUuid> userId, std::optional<QUuid> workspaceId, int limit);
    bool isApplyingRemoteEntryBatch() const { return m_remoteEntryBatchDepth > 0; }
    /// Applies the rows in this order as one batch of one merge, saved once. Answers whether the
    /// merge left entries to go up at once (RemoteEntryMerge::leftEntriesToSend).
    bool applyPulledRows(const QList<RemoteTimeEntryRow> &rows, const QUuid &userId);
    TaskItem *findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const;
    /// A realtime change of `scope` joins the batch applied on the next turn of the event loop: a
    /// burst of changes is merged in batches with one save each, not one save per row.
    void queueRealtimeChange(RemoteTimeEntryChange change, const SessionScope &scope);
    qsizetype queuedRealtimeChanges() const { return m_realtimeQueue.size(); }

    // Reconciliation of the running entry
    QCoro::Task<> syncRemoteRunningEntry(std::optional<QUuid> localEntryId);
    QCoro::Task<> refreshRemoteRunningEntry();
    bool removeLocalEntryMissingFromServer(const QUuid &entryId);
    void preserveLocalEntryForUpload(const QUuid &entryId, const QString &reason);
    bool hasFetchedInitialRemoteRunningEntry() const { return m_hasFetchedInitialRemoteRunningEntry; }
    void setHasFetchedInitialRemoteRunningEntry(bool fetched);

    // The signed-in scope's syncs
    /// Follows the scope's realtime changes, pulls its recent rows and runs the start-up sync once.
    void follow(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);
    /// Forgets the start-up sync and the last change seen of a scope that ended, so the next scope
    /// runs its own.
    void forgetStartupSync();
    BackgroundTask *realtimeStartupSyncTask() const { return m_realtimeStartupSyncTask; }
    const std::optional<QString> &lastRealtimeStartupSyncKey() const { return m_lastRealtimeStartupSyncKey; }
    const QDateTime &lastRealtimeStartupSyncAt() const { return m_lastRealtimeStartupSyncAt; }
    /// The catch-up after the network returned, once `wait` has passed on the device clock (its
    /// debounce when none is given).
    void scheduleReachabilityRestore(std::optional<std::chrono::milliseconds> wait = std::nullopt);
    /// After realtime joined again: pulls the rows changed since the last one seen (the recent rows
    /// when none was seen yet), since changes of the outage were not delivered.
    void catchUpAfterRejoin();

    // Task links
    /// After a taxonomy sync: the running entry's task, the entries pulled before their tasks linked
    /// to them, then the task moves and the live activity. One at a time; a sync meanwhile runs it again.
    void followTaxonomySync();

Q_SIGNALS:
    void hasFetchedInitialRemoteRunningEntryChanged();

private:
    RunningTimer &runningTimer() const { return *m_runningTimer; }
    TimerUploader &uploader() const { return *m_uploader; }
    ServerTotals &totals() const { return *m_totals; }
    /// What a pull's log lines call it: when dropped, and when failed (with "%1" for the failure).

    void relinkRunningEntryTask();
    /// Links a slice of the entries whose task arrived after them; answers how many it linked.
    qsizetype relinkSlice(const QHash<QUuid, ModelRef<TaskItem>> &tasksByBackendId);
    /// Every slice, a turn apart; false when the scope ended first.
    QCoro::Task<bool> relinkUnlinkedEntries();
    /// The entries of tasks whose project changed on the server go up again, so their rows name the
    /// task's new project.
    void followTaskMoves();

    struct PullLabels {
        QString dropped;
        QString failed;
    };

    /// The rows a pull applied, and the server time through which it saw every change.
    struct AppliedPull {
        QList<RemoteTimeEntryRow> rows;
        QDateTime seenThrough;
    };

    /// Pulls the rows changed since `since` and moves the changes mark past them.
    QCoro::Task<> pullChangedSince(QUuid userId, QDateTime since);
    /// Awaits the pull and applies its rows (in reverse when asked) unless it failed or its scope
    /// ended meanwhile. Answers what it applied, nothing when it applied nothing.
    QCoro::Task<std::optional<AppliedPull>> applyPull(
        QCoro::Task<QList<RemoteTimeEntryRow>> pull, QUuid userId, PullLabels labels, bool reversed);
    /// Where the next catch-up of changed rows starts: this scope's mark, else the one stored for
    /// the user by an earlier launch or sign-in; none before the user's first pull here.
    std::optional<QDateTime> changesSeenThrough(const QUuid &userId) const;
    /// Moves the changes mark forward (never back) and stores it for the user. Called only once
    /// the rows it covers are merged and saved: a mark ahead of the store would skip them for good.
    void markChangesSeen(const QUuid &userId, const QDateTime &at);
    /// After a pull of the newest `limit` rows: an entry of `agreed` the pull's window should hold
    /// but does not was deleted elsewhere while its delete was not heard here. Each is looked up by
    /// id first; one the server has not is removed here unless it changed here meanwhile. A
    /// `restored` store's entries older than the window are looked up too; answers whether they
    /// all were. Stops once the pull's `scope` ended.
    QCoro::Task<bool> dropEntriesDeletedElsewhere(
        QSet<QUuid> agreed, QList<RemoteTimeEntryRow> rows, int limit, bool restored, SessionScope scope);
    /// Removes an entry the server no longer has, unless it changed here; answers whether it went.
    /// Neither saves nor notifies.
    bool removeEntryDeletedElsewhere(const QUuid &id);
    /// Remembers the delete for the scope, dated at the deleted row's stamp, else at the last row
    /// the entry agreed with.
    void noteHeardDelete(const QUuid &id, const TimeEntry *entry, const std::optional<QDateTime> &lastRowAt);
    /// After an outage: asks the server which entries it deleted since the last check and removes
    /// those held here that nothing changed since (the delete rule). Saves and notifies.
    QCoro::Task<> catchUpDeletes(QUuid userId);
    /// Keeps when the deletes were last known, and stores it for the user: a later launch or
    /// sign-in asks from there for the deletes made while this device was away.
    void markDeletesChecked(const QUuid &userId, const QDateTime &at);
    std::optional<QDateTime> storedDeletesMark(const QUuid &userId) const;
    /// The rows changed since the last one seen (the recent rows when none was), then the deletes.
    QCoro::Task<> catchUpAfterOutage(QUuid userId, std::optional<QUuid> workspaceId);
    /// Applies one change through `merge`, which may serve a whole pull; answers whether the store
    /// changed.
    bool apply(const RemoteTimeEntryChange &change, RemoteEntryMerge &merge);
    /// Lets the merge see what this device's unanswered first uploads sent.
    void knowUnansweredUploads(RemoteEntryMerge &merge) const;
    /// A line about one row: info for a single change, debug within a pull.
    void logRow(const QString &line) const;
    /// Whether the change is of a row of the signed-in user; another user's is never merged.
    bool belongsToSignedInUser(const RemoteTimeEntryChange &change) const;
    /// Entries a pull or a realtime change left to go up (behind their task's project, brought back
    /// with changes made here) go in a pass of their own; nothing else would send them before the
    /// next upload. (An upload pass sends those its own reads find.) A request made once the pass
    /// began asks for one more.
    void uploadLeftEntriesSoon(int limit = leftEntriesUploadLimit);
    QCoro::Task<> reachabilityRestoreSync();
    static QCoro::Task<> runRealtimeStartupSync(QPointer<ServerRowFollower> self, CancellationToken token,
        std::optional<QUuid> userId, std::optional<QUuid> workspaceId);

    TimerCore &m_core;
    RunningTimer *m_runningTimer = nullptr;
    TimerUploader *m_uploader = nullptr;
    ServerTotals *m_totals = nullptr;
    bool m_hasFetchedInitialRemoteRunningEntry = false;
    std::optional<QString> m_lastRealtimeStartupSyncKey;
    QDateTime m_lastRealtimeStartupSyncAt;
    QPointer<BackgroundTask> m_realtimeStartupSyncTask;
    /// Batches may overlap (the quick pull and the start-up pull): the last one to end saves.
    int m_remoteEntryBatchDepth = 0;
    bool m_remoteEntryBatchChanged = false;
    /// As many as a pull can leave at once, for one task moved elsewhere.
    static constexpr int leftEntriesUploadLimit = 100;
    /// The repair upload waiting for its turn, and the largest limit asked of it.
    QPointer<BackgroundTask> m_leftEntriesUpload;
    QPointer<BackgroundTask> m_taxonomyFollow;
    bool m_taxonomyFollowAgain = false;
    int m_leftEntriesLimit = 0;
    TaskMoveWatch m_taskMoves;
    HeardDeletes m_heardDeletes;
    struct QueuedChange {
        RemoteTimeEntryChange change;
        SessionScope scope;
    };
    void applyRealtimeBatch();
    QList<QueuedChange> m_realtimeQueue;
    bool m_realtimeBatchScheduled = false;
    /// The server time through which every change of the scope's user was merged here.
    std::optional<QDateTime> m_lastSeenChangeAt;
    /// When (on the server's clock) the deletes were last known: the scope's first pull, then each
    /// catch-up after an outage.
    std::optional<QDateTime> m_deletesCheckedAt;
    QPointer<BackgroundTask> m_reachabilityRestoreTask;
    bool m_isReachabilityRestoreSyncRunning = false;
    /// The network returned again while the catch-up ran: it runs once more after it.
    bool m_reachabilityRestoreAgain = false;
    QDateTime m_lastReachabilityRestoreSyncAt;
};
