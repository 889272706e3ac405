#pragma once

#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/ModelRef.h"
#include "timer/IdlePromptState.h"
#include "timer/LocalRun.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActivityToken;
class IdleDetector;
class TaskItem;
class TimerCore;
class TimerUploader;
class TimerSaveQueue;

/// The running timer: starts, switches and stops entries, asks about idle time and sleep, holds the
/// running-timer resources (activity hold, idle polling, long-running alert), sends the pushes that
/// follow a start or stop, and writes the store through its save queue.
class RunningTimer : public QObject {
    Q_OBJECT

public:
    RunningTimer(TimerCore &core, QObject *parent);
    /// The peers it works with; set once by the engine, before any use.
    void setPeers(TimerUploader &uploader) { m_uploader = &uploader; }
    ~RunningTimer() override;

    // Start-up
    /// Gives finished entries without a duration their rounded one.
    void backfillFinalizedDurations();
    /// Makes the newest running entry current and takes the running-timer resources for it.
    void resumeRunningEntry();

    TimeEntry *currentEntry() const { return m_currentEntry.get(); }
    bool isRunning() const;
    /// Never negative: an entry that starts ahead of this device's clock shows 0 until it begins.
    double elapsed() const;
    QUuid currentEntryId() const;
    QString currentTaskName() const;
    void setCurrentEntry(TimeEntry *entry);
    /// After a save of the store: notices that the shown entry was deleted elsewhere.
    void noticeCurrentEntryDeletion();
    /// Makes a running server entry current and takes the running-timer resources for it. Older
    /// running entries of its user and workspace end where it began: one timer runs per person.
    void adoptRunningEntry(TimeEntry &entry);
    /// Lets go of the current entry and its resources (stopped or deleted on the server).
    void dropCurrentEntry();
    /// Forgets the running entry, last stop and idle question of a scope that ended. The entry stays
    /// running in the store, and how long this device held it is kept for when its scope returns.
    void forgetScopedState();
    /// When nothing runs here: makes the newest running entry of the user (in the workspace, when one
    /// is given) current again, as a scope that returns finds its timer where it left it.
    void resumeRunningEntryOf(const QUuid &userId, const std::optional<QUuid> &workspaceId);
    /// A running entry of `entry`'s user and workspace held here that began after it, current or
    /// not (one left running when its scope ended); null when none.
    TimeEntry *newerRunningEntry(const TimeEntry &entry) const;
    /// Whether `entry` is the newer timer of the two: the later start, or at the same start the
    /// greater id, so both devices keep the same one.
    static bool isNewer(const TimeEntry &entry, const TimeEntry &than);
    static TimeEntry *newestOf(const std::vector<TimeEntry *> &entries);

    void start(TaskItem &task, const QString &note);
    BackgroundTask *stop(bool force, bool silent);
    void toggle(TaskItem &task);
    static bool endsBefore(const TimeEntry &a, const TimeEntry &b);
    /// Whether this device started the entry: it did since launch, or the server never had it. Only
    /// such an entry is discarded as short; one started elsewhere holds time this device cannot
    /// measure.
    bool startedHere(const TimeEntry &entry) const;
    /// Removes an entry too short to keep, with its tombstone and the server's delete when syncing;
    /// answers that delete.
    BackgroundTask *discardShortEntry(TimeEntry &entry);

    TaskItem *lastStoppedTask() const { return m_lastStoppedTask.get(); }
    double lastStoppedRawDuration() const { return m_lastStoppedRawDuration; }
    double lastStoppedFinalDuration() const { return m_lastStoppedFinalDuration; }
    std::optional<Decimal> hourlyRateForNewEntry(const TaskItem &task) const;

    // Idle time, sleep and wake
    const std::optional<IdlePromptState> &idlePromptState() const { return m_idlePromptState; }
    void keepIdleTime();
    void discardIdleTime();
    std::optional<QDateTime> idleDetectedAt() const;
    bool isIdlePolling() const;
    const std::optional<QDateTime> &lastSleepStartedAt() const { return m_lastSleepStartedAt; }
    const std::optional<double> &lastSleepDuration() const { return m_lastSleepDuration; }
    void startIdlePolling();
    void stopIdlePolling();
    void idleTick(double thresholdSeconds);
    void handleWillSleep();
    void handleDidWake();

    // Running-timer resources
    void scheduleLongRunningAlert(TimeEntry *entry);
    void removeLongRunningAlert();
    bool hasPendingStartSync(const QUuid &entryId) const;
    /// Whether a delayed first push of the entry was scheduled and has not released its slot.
    bool hasStartSyncSlot(const QUuid &entryId) const { return m_pendingStartSyncTasks.contains(entryId); }
    bool holdsActivity() const { return m_activityToken != nullptr; }
    /// Writes the store now, or right after the save being written.
    void write(const QString &reason);

Q_SIGNALS:
    void saved(const QString &reason);
    void currentEntryChanged();
    void idlePromptStateChanged();
    void lastStoppedChanged();
    void lastSleepChanged();
    void pendingStartSyncTasksChanged();

private:
    TimerUploader &uploader() const { return *m_uploader; }
    /// Ends every other running entry of `current`'s user and workspace that began before it, the
    /// server's row read first (a stop made elsewhere wins); `spared` is being stopped already.
    void closeOlderRunningEntries(const TimeEntry &current, const TimeEntry *spared = nullptr);
    /// The other running entries of `entry`'s user and workspace that `keep` accepts.
    std::vector<TimeEntry *> otherRunningEntries(
        const TimeEntry &entry, const std::function<bool(const TimeEntry &)> &keep) const;
    void currentEntryDeleted();
    void setIdlePromptState(const std::optional<IdlePromptState> &state);
    void setLastStopped(TaskItem *task, double rawDuration, double finalDuration);
    void beginTimerActivity();
    void endActivityAndIdlePolling();
    BackgroundTask *capOrStopRunningEntryForSwitch(bool silent);
    void transitionActivityTracking(TimeEntry *entry);
    void stampCategorySnapshot(TimeEntry &entry);

    // The pushes that follow a start, stop, discard or stale cap
    void scheduleRemoteStartSync(TimeEntry &entry);
    void clearPendingStartSyncTask(const QUuid &entryId);
    /// Pushes the entry in the background and saves the result; `what` names it in the failure line.
    BackgroundTask *startRemotePush(TimeEntry &entry, const QString &what);
    BackgroundTask *startRemoteDiscardDelete(const QUuid &entryId);

    TimerCore &m_core;
    TimerUploader *m_uploader = nullptr;
    TimerSaveQueue *m_saveQueue;
    IdleDetector *m_idleDetector;

    ModelRef<TimeEntry> m_currentEntry;
    /// How long this device has run the current entry: its guards never read another device's clock.
    LocalRun m_localRun;
    /// The id of the entry last announced as current, to notice its deletion.
    QUuid m_shownEntryId;
    ModelRef<TaskItem> m_lastStoppedTask;
    double m_lastStoppedRawDuration = 0;
    double m_lastStoppedFinalDuration = 0;
    std::optional<IdlePromptState> m_idlePromptState;
    std::optional<QDateTime> m_lastSleepStartedAt;
    std::optional<double> m_lastSleepDuration;
    std::unique_ptr<ActivityToken> m_activityToken;
    QHash<QUuid, QPointer<BackgroundTask>> m_pendingStartSyncTasks;
    QPointer<BackgroundTask> m_activityTrackingTransitionTask;
};
