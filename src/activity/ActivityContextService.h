#pragma once

#include "activity/ActivitySnapshot.h"
#include "activity/TaskSuggestions.h"
#include "activity/TaskTextTraits.h"
#include "models/ActivitySession.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/frontmost/FrontmostWindowLayer.h"
#include "platform/store/ModelRef.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"
#include "timer/TimerActivityCapture.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class ActivityCategory;
class ActivityRule;
class Clock;
class ModelContext;
class Settings;

/// Owns activity capture: while a timer runs and capture is on, it samples the window in front
/// (every 15 s, and 0.75 s after a burst of window switches) into sessions of the running entry,
/// applies the remembered rules, guesses the kind of work and suggests the task that fits. Titles,
/// addresses and application names never reach the log.
class ActivityContextService : public QObject, public TimerActivityCapture {
    Q_OBJECT
    Q_PROPERTY(
        QString lastSnapshotDescription READ lastSnapshotDescription NOTIFY lastSnapshotDescriptionChanged)
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY capturingChanged)

public:
    enum class SampleReason { TimerStart, Poll, Activation };

    static constexpr std::chrono::seconds minimumSampleInterval {15};
    static constexpr std::chrono::milliseconds activationDelay {750};

    ActivityContextService(ModelContext &context, FrontmostWindowLayer *frontmost, const Settings *settings,
        const Clock *clock, QObject *parent = nullptr);
    ~ActivityContextService() override;

    void setRuleSyncService(ActivityRuleSyncService *service) { m_ruleSync = service; }
    ActivityRuleSyncService *ruleSyncService() const { return m_ruleSync; }
    void setSessionSyncService(ActivitySessionSyncService *service) { m_sessionSync = service; }
    ActivitySessionSyncService *sessionSyncService() const { return m_sessionSync; }

    // The timer engine's calls.
    /// A change of user or workspace closes the open session and forgets the last sample.
    void setScope(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId) override;
    void start(TimeEntry &entry) override;
    void stop() override;
    std::optional<TimeEntryCategorySnapshot> categorySnapshot(const TimeEntry &entry) override;
    QCoro::Task<> syncSessions() override;

    const std::optional<QUuid> &currentUserId() const { return m_userId; }
    const std::optional<QUuid> &currentWorkspaceId() const { return m_workspaceId; }

    void sample(SampleReason reason);
    /// Ends the open session at `end`; saved at once unless the caller saves in the same turn.
    void closeActiveSession(const QDateTime &end, bool save = true);
    /// Deletes closed sessions and suggestion signals older than the retention period.
    void pruneExpiredActivity(const QDateTime &now);
    /// At launch: sessions a previous run left open close at their entry's end, else when they last
    /// changed; then the prune.
    void closeSessionsLeftOpen();
    /// At quit: the open session ends now and is saved.
    void closeForQuit();
    void scheduleActivationSample();

    // The review screen's calls; each saves and, once saved and unless raw activity stays local,
    // pushes the rule. They return the store's message when the save failed (nothing is pushed).
    std::optional<QString> ignoreEverywhere(ActivitySession &session);
    std::optional<QString> applyCategoryCorrection(ActivitySession &session, ActivityCategory *category);

    ActivitySession *activeSession() const { return m_activeSession.get(); }
    TimeEntry *trackingEntry() const { return m_trackingEntry.get(); }
    const std::optional<ActivitySnapshot> &lastSnapshot() const { return m_lastSnapshot; }
    const std::optional<ActivityTaskSuggestion> &currentSuggestion() const { return m_currentSuggestion; }
    const QString &lastSnapshotDescription() const { return m_lastSnapshotDescription; }
    bool isCapturing() const { return m_pollTask != nullptr; }
    const FrontmostWindowLayer *frontmostLayer() const { return m_frontmost; }

Q_SIGNALS:
    void activityChanged();
    void currentSuggestionChanged();
    void lastSnapshotDescriptionChanged();
    void capturingChanged();

private:
    std::optional<ActivitySnapshot> captureFrontmostSnapshot();
    void openSession(const ActivitySnapshot &snapshot, const QDateTime &now);
    void refreshTaskSuggestion(const ActivitySnapshot &snapshot, const QDateTime &now);
    void setCurrentSuggestion(std::optional<ActivityTaskSuggestion> suggestion);
    void setLastSnapshotDescription(const QString &description);
    void pushRuleUnlessLocal(ActivityRule *rule);
    /// The store's message when the save failed; the changes stay in the context.
    std::optional<QString> saveQuietly(const QString &reason);
    void startFrontmostLayer();
    void stopPolling();

    ModelContext &m_context;
    QPointer<FrontmostWindowLayer> m_frontmost;
    const Settings *m_settings;
    const Clock *m_clock;
    QPointer<ActivityRuleSyncService> m_ruleSync;
    QPointer<ActivitySessionSyncService> m_sessionSync;

    ModelRef<ActivitySession> m_activeSession;
    ModelRef<TimeEntry> m_trackingEntry;
    std::optional<ActivitySnapshot> m_lastSnapshot;
    std::optional<qint64> m_lastSampleMonotonicMs;
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    std::optional<ActivityTaskSuggestion> m_currentSuggestion;
    TaskTextTraits m_taskTexts;
    QString m_lastSnapshotDescription;
    QPointer<BackgroundTask> m_pollTask;
    QPointer<BackgroundTask> m_activationTask;
    bool m_reportedUnavailable = false;
};
