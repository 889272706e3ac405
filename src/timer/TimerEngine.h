#pragma once

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/IdlePromptState.h"
#include "timer/PendingTimeEntrySyncIssue.h"
#include "timer/TimerCore.h"
#include "timer/TimerEnvironment.h"
#include "timer/TimerSettings.h"
#include "timer/TotalsCalendar.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class ModelContext;
class RunningTimer;
class ServerRowFollower;
class ServerTotals;
class TimerActivityCapture;
class TimerUploader;

/// The one owner of the running time entry, as the app and its views see it: a facade over the
/// running timer, the uploader, the server-row follower and the totals. It holds the signed-in
/// scope they share. Main thread only; every write of the store goes through save().
class TimerEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY currentEntryChanged)
    /// Read on the view's own tick: the passing of time is not announced.
    Q_PROPERTY(double elapsed READ elapsed NOTIFY currentEntryChanged)
    Q_PROPERTY(QUuid currentEntryId READ currentEntryId NOTIFY currentEntryChanged)
    Q_PROPERTY(QString currentTaskName READ currentTaskName NOTIFY currentEntryChanged)
    Q_PROPERTY(bool idlePromptPending READ idlePromptPending NOTIFY idlePromptStateChanged)
    Q_PROPERTY(double idlePromptIdleSeconds READ idlePromptIdleSeconds NOTIFY idlePromptStateChanged)
    Q_PROPERTY(bool idlePromptSleepTriggered READ idlePromptSleepTriggered NOTIFY idlePromptStateChanged)
    Q_PROPERTY(double lastStoppedRawDuration READ lastStoppedRawDuration NOTIFY lastStoppedChanged)
    Q_PROPERTY(double lastStoppedFinalDuration READ lastStoppedFinalDuration NOTIFY lastStoppedChanged)
    Q_PROPERTY(double serverTodayTotal READ serverTodayTotal NOTIFY serverTotalsChanged)
    Q_PROPERTY(double serverTodayBillableTotal READ serverTodayBillableTotal NOTIFY serverTotalsChanged)
    Q_PROPERTY(QString serverTodayRevenueText READ serverTodayRevenueText NOTIFY serverTotalsChanged)
    Q_PROPERTY(qint64 serverTodayEntryCount READ serverTodayEntryCount NOTIFY serverTotalsChanged)
    Q_PROPERTY(double serverWeekTotal READ serverWeekTotal NOTIFY serverTotalsChanged)
    Q_PROPERTY(qint64 serverWeekEntryCount READ serverWeekEntryCount NOTIFY serverTotalsChanged)
    Q_PROPERTY(double serverMonthTotal READ serverMonthTotal NOTIFY serverTotalsChanged)
    Q_PROPERTY(QDateTime serverTotalsRefreshedAt READ serverTotalsRefreshedAt NOTIFY serverTotalsChanged)
    Q_PROPERTY(
        bool isRefreshingServerTotals READ isRefreshingServerTotals NOTIFY isRefreshingServerTotalsChanged)
    Q_PROPERTY(bool hasFetchedInitialRemoteRunningEntry READ hasFetchedInitialRemoteRunningEntry NOTIFY
            hasFetchedInitialRemoteRunningEntryChanged)

public:
    static constexpr double immediateStopGuardThreshold = TimerCore::immediateStopGuardThreshold;
    static inline const QString &activeTimerReason = TimerCore::activeTimerReason;
    static QDateTime distantPast() { return TimerCore::distantPast(); }
    static inline const QString &staleCapMessage = TimerCore::staleCapMessage;

    /// Repairs the store (durations of finished entries), resumes a timer left running and starts
    /// listening to sleep, wake and the app's change notifications.
    TimerEngine(ModelContext &context, const TimerEnvironment &environment, QObject *parent = nullptr);
    ~TimerEngine() override;

    ModelContext &modelContext() const { return m_core.modelContext(); }
    const TimerEnvironment &environment() const { return m_core.environment(); }
    TimerSettings settings() const { return m_core.settings(); }
    QDateTime now() const { return m_core.now(); }

    // Attached services
    TimeEntrySyncService *timeEntrySyncService() const { return m_core.timeEntrySyncService(); }
    /// Installs the network-return handler and pushes the running entry; runs on every assignment.
    void setTimeEntrySyncService(TimeEntrySyncService *service);
    TimerActivityCapture *activityCapture() const { return m_core.activityCapture(); }
    void setActivityCapture(TimerActivityCapture *capture) { m_core.m_activityCapture = capture; }

    // The running entry
    /// The entry the engine shows and controls; running while it has no end.
    TimeEntry *currentEntry() const;
    bool isRunning() const;
    /// Seconds since the running entry's start (negative while it lies ahead), else 0.
    double elapsed() const;
    QUuid currentEntryId() const;
    QString currentTaskName() const;

    /// Closes whatever runs (stopped, or capped when stale) and starts a new entry of the task.
    void start(TaskItem &task, const QString &note = {});
    /// Ends the running entry: discards one shorter than the discard threshold, else rounds it up and
    /// pushes it. `force` skips the guard against a stop right after the start; `silent` leaves the
    /// save, the notice and the release of the running-timer resources to the caller (a switch).
    /// Answers the remote follow-up task, or null.
    BackgroundTask *stop(bool force = false, bool silent = false);
    /// Stops whatever runs and starts the task again with the note of its latest finished entry.
    void toggle(TaskItem &task);

    TaskItem *lastStoppedTask() const;
    double lastStoppedRawDuration() const;
    double lastStoppedFinalDuration() const;

    /// The rate a new entry of the task gets: its project's default, else the client's, else the
    /// "defaultHourlyRate" setting when above 0. The task's own rate is not consulted.
    std::optional<Decimal> hourlyRateForNewEntry(const TaskItem &task) const;

    // Idle time
    const std::optional<IdlePromptState> &idlePromptState() const;
    bool idlePromptPending() const { return idlePromptState().has_value(); }
    double idlePromptIdleSeconds() const { return idlePromptState() ? idlePromptState()->idleSeconds : 0; }
    bool idlePromptSleepTriggered() const { return idlePromptState() && idlePromptState()->sleepTriggered; }
    Q_INVOKABLE void keepIdleTime();
    /// Moves the running entry's start later by the idle time (never past now) and marks it for upload.
    Q_INVOKABLE void discardIdleTime();
    std::optional<QDateTime> idleDetectedAt() const;
    bool isIdlePolling() const;
    const std::optional<QDateTime> &lastSleepStartedAt() const;
    const std::optional<double> &lastSleepDuration() const;
    /// One idle check against `thresholdSeconds`; run by the polling every 30 s.
    void idleTick(double thresholdSeconds);

    // Signed-in scope
    /// The scope the engine works for: every asynchronous path captures it and drops its result
    /// once a newer scope replaced it.
    const SessionScope &sessionScope() const { return m_core.sessionScope(); }
    const std::optional<QUuid> &currentUserId() const { return m_core.currentUserId(); }
    const std::optional<QUuid> &currentWorkspaceId() const { return m_core.currentWorkspaceId(); }
    /// Set by the sign-in hand-over only; every assignment adapts the running entry and pushes it.
    void setCurrentUserId(const std::optional<QUuid> &userId);
    void setCurrentWorkspaceId(const std::optional<QUuid> &workspaceId);
    /// Forgets the running entry, idle question and totals of the signed-in scope; the store keeps
    /// every entry.
    void clearAuthScopedState(const QString &reason);
    /// Gives the user's entries without a workspace their task's project's workspace, else this one.
    void backfillMissingWorkspaceIds(const QUuid &workspaceId, const QUuid &userId);
    /// Pushes the running entry unless its delayed first push is still waiting.
    void syncRunningEntryToRemote(const QString &reason);
    bool hasFetchedInitialRemoteRunningEntry() const;

    // Pending uploads
    /// Entries of the current user and workspace that still need sync (cached until the next save).
    std::vector<TimeEntry *> pendingSyncEntries();
    /// The sync error of the first pending entry that has one.
    std::optional<QString> firstPendingSyncError();
    /// Reconciles the running entry with the server's running row.
    QCoro::Task<> refreshRemoteRunningEntry();

    // Upload of unsynced entries
    /// One pass over the newest `limit` entries that still need sync and can be uploaded from this
    /// scope: each is pushed, closed first when it is a stale running row, deleted as a duplicate of a
    /// server timer, or held back with the reason stored in its sync error. Entries of another user or
    /// workspace are held back outside the limit, so they never crowd out uploadable ones.
    QCoro::Task<> pushUnsyncedEntries(int limit);
    /// Such a pass on a later turn, for a change no other trigger would send (a push of one entry
    /// refused because its row changed elsewhere, entries released from a rescued store).
    void uploadSoon(int limit);
    /// Sends one entry at once, without a read of its row, as a screen does right after changing it.
    /// A push refused because the row changed elsewhere leaves the entry pending and starts an
    /// upload pass, which merges the row first. Throws what the push threw.
    QCoro::Task<> pushNow(TimeEntrySyncService &sync, TimeEntry &entry);
    /// Merges the server's row into the entry, pushes what still differs and saves what the push
    /// recorded. Answers the failure text, if any.
    QCoro::Task<std::optional<QString>> pushAndSave(ModelRef<TimeEntry> entry);
    /// Deletes the entry here, keeping a tombstone until the server confirms the delete; not saved.
    void removeWithTombstone(TimeEntry &entry);
    /// The sync panel's list: the pending entries, most recently changed first, then by id.
    std::vector<PendingTimeEntrySyncIssue> pendingSyncIssues();
    PendingTimeEntrySyncIssue makeSyncIssue(const TimeEntry &entry) const;
    /// Deletes a local running entry when the server runs a row of the same user and task that started
    /// within 300 s of it under another id. Answers whether it deleted the entry.
    QCoro::Task<bool> removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry> entry);
    /// Ends a stale running entry at the takeover start, at its start plus the stale cap, or now,
    /// whichever comes first. Answers false and changes nothing when that end is not after its start.
    bool autoCloseStaleRunningEntry(
        TimeEntry &entry, const std::optional<QDateTime> &takeoverStart, const QString &reason);

    // Long-running alert and totals
    void scheduleLongRunningAlert(TimeEntry *entry);
    /// Fetches today's, the week's and the month's totals without throttle or overlap guard.
    QCoro::Task<> refetchServerTotals();
    /// The throttled, guarded refresh of the totals.
    QCoro::Task<> refreshServerTotals(bool force, double minimumInterval);
    double serverTodayTotal() const;
    double serverTodayBillableTotal() const;
    const Decimal &serverTodayRevenue() const;
    QString serverTodayRevenueText() const { return serverTodayRevenue().toString(); }
    qint64 serverTodayEntryCount() const;
    double serverWeekTotal() const;
    qint64 serverWeekEntryCount() const;
    double serverMonthTotal() const;
    const QDateTime &serverTotalsRefreshedAt() const;
    /// The running entry's seconds that the last server totals cannot hold: since the later of
    /// its start and the last refresh; 0 without a running entry, never negative.
    double runningSecondsSinceTotalsRefresh() const;
    bool isRefreshingServerTotals() const;

    // Server rows and realtime
    /// Hands the signed-in scope to the engine: clears state of another scope, follows the user's
    /// realtime changes, pulls the recent rows and runs the start-up sync once per scope.
    void startRealtimeSync(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);
    /// The same, for a scope the application made; the one before is retired.
    void startRealtimeSync(const SessionScope &scope);
    /// All of startRealtimeSync but the sync itself: the scope, its user and workspace, and the
    /// timer left running in it. The sync may follow later.
    void adoptSessionScope(const SessionScope &scope);
    /// Applies one server change to the store and to the running entry; failures are logged.
    QCoro::Task<> applyRemoteChange(RemoteTimeEntryChange change);
    /// A realtime change of `scope` joins the batch applied on the next turn of the event loop.
    void queueRealtimeChange(RemoteTimeEntryChange change, const SessionScope &scope);
    qsizetype queuedRealtimeChanges() const;
    /// Applies pulled rows in this order as one merge, saved once. Answers whether the merge left
    /// entries to go up at once.
    bool applyPulledRows(const QList<RemoteTimeEntryRow> &rows, const QUuid &userId);
    /// Pulls the user's newest rows and applies them oldest first, saving once at the end.
    QCoro::Task<> fetchAndUpsertRecentEntries(
        std::optional<QUuid> userId, std::optional<QUuid> workspaceId, int limit);
    /// Reconciles the local running entry (`localEntryId`) with the server's running row.
    QCoro::Task<> syncRemoteRunningEntry(std::optional<QUuid> localEntryId);
    /// Deletes an uploaded entry without pending changes that the server no longer has.
    bool removeLocalEntryMissingFromServer(const QUuid &entryId);
    TaskItem *findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const;
    BackgroundTask *realtimeStartupSyncTask() const;
    const std::optional<QString> &lastRealtimeStartupSyncKey() const;
    bool isApplyingRemoteEntryBatch() const;

    /// Writes the store; a failure is logged with the reason and not passed on.
    void save(const QString &reason) { m_core.save(reason); }
    /// Whether the delayed first push of the entry is still waiting.
    bool hasPendingStartSync(const QUuid &entryId) const;
    /// Whether the entry was started on this device in this run of the program.
    bool startedHere(const TimeEntry &entry) const;
    /// Tells the app's views that entries around `date` changed.
    void postTimeEntriesChanged(const QDateTime &date) { m_core.postTimeEntriesChanged(date); }

Q_SIGNALS:
    /// A save with this reason was written or failed, in the order of writing.
    void saved(const QString &reason);
    void currentEntryChanged();
    void idlePromptStateChanged();
    void lastStoppedChanged();
    void serverTotalsChanged();
    void isRefreshingServerTotalsChanged();
    void hasFetchedInitialRemoteRunningEntryChanged();
    void currentUserIdChanged();
    void currentWorkspaceIdChanged();
    void lastSleepChanged();
    void pendingStartSyncTasksChanged();

private:
    /// Whether the engine holds state of a scope other than this one.
    bool shouldClearAuthScopedState(
        const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId) const;
    void assignUserId(const std::optional<QUuid> &userId);
    void assignWorkspaceId(const std::optional<QUuid> &workspaceId);
    /// Makes `scope` the current one and retires the one before.
    void adoptScope(const SessionScope &scope);
    /// After a direct assignment of user or workspace: a new scope when the ids moved.
    void followScopeIds();
    void forwardSignals();
    void registerChangeObservers();
    void clearMigrationStampede();
    void setHasFetchedInitialRemoteRunningEntry(bool fetched);
    friend class TimerUploadTest;
    // The one writer works with the running timer and the uploader directly.
    friend class TimeEntryWriter;

    TimerCore m_core;
    std::vector<NotificationObservation> m_observations;

    RunningTimer *m_runningTimer;
    TimerUploader *m_uploader;
    ServerRowFollower *m_follower;
    ServerTotals *m_totals;
};
