#include "activity/ActivityContextService.h"

#include "activity/ActivityCaptureLogging.h"
#include "activity/ActivityReview.h"
#include "activity/EntryCategorySnapshot.h"
#include "models/ActivityRule.h"
#include "models/TaskSuggestionSignal.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/frontmost/FrontmostWindowLayer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivityQueries.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"

Q_LOGGING_CATEGORY(lcActivityContext, "com.fernlake.Velto.ActivityContextService")

using namespace Qt::StringLiterals;

ActivityContextService::ActivityContextService(ModelContext &context, FrontmostWindowLayer *frontmost,
    const Settings *settings, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_frontmost(frontmost)
    , m_settings(settings)
    , m_clock(clock)
    , m_lastSnapshotDescription(u"No activity captured yet"_s)
{
    if (m_frontmost)
        connect(m_frontmost, &FrontmostWindowLayer::activated, this,
            &ActivityContextService::scheduleActivationSample);
}

ActivityContextService::~ActivityContextService()
{
    if (m_activationTask)
        m_activationTask->cancel();
    stopPolling();
}

void ActivityContextService::setScope(
    const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (userId == m_userId && workspaceId == m_workspaceId)
        return;
    // The open session and the last sample belong to the old scope: nothing of it continues.
    closeActiveSession(m_clock->now());
    m_lastSnapshot.reset();
    setCurrentSuggestion(std::nullopt);
    m_userId = userId;
    m_workspaceId = workspaceId;
}

void ActivityContextService::start(TimeEntry &entry)
{
    const ActivityCaptureSettings settings(m_settings);
    if (!settings.captureEnabled())
        return;
    pruneExpiredActivity(m_clock->now());
    m_trackingEntry = ModelRef<TimeEntry>(&entry);
    startFrontmostLayer();
    sample(SampleReason::TimerStart);
    stopPolling();
    m_pollTask = BackgroundTask::start(
        this, [](QPointer<ActivityContextService> self, CancellationToken token) -> QCoro::Task<> {
            const Clock *clock = self->m_clock;
            while (co_await Waits::sleepFor(clock, minimumSampleInterval, token) && self)
                self->sample(SampleReason::Poll);
        });
    Q_EMIT capturingChanged();
}

void ActivityContextService::stop()
{
    if (m_activationTask) {
        m_activationTask->cancel();
        m_activationTask = nullptr;
    }
    stopPolling();
    closeActiveSession(m_clock->now());
    m_trackingEntry = {};
    m_lastSnapshot.reset();
    setCurrentSuggestion(std::nullopt);
    if (m_frontmost)
        m_frontmost->stop();
    Q_EMIT capturingChanged();
}

void ActivityContextService::stopPolling()
{
    if (m_pollTask)
        m_pollTask->cancel();
    m_pollTask = nullptr;
}

void ActivityContextService::startFrontmostLayer()
{
    if (!m_frontmost || m_frontmost->start())
        return;
    if (!m_reportedUnavailable) {
        m_reportedUnavailable = true;
        activityLog() << "Capture unavailable on this desktop: " << m_frontmost->availability().reason;
    }
}

std::optional<TimeEntryCategorySnapshot> ActivityContextService::categorySnapshot(const TimeEntry &entry)
{
    return EntryCategorySnapshot::categorySnapshot(m_context, entry, activeSession(), m_clock->now());
}

QCoro::Task<> ActivityContextService::syncSessions()
{
    QPointer<ActivitySessionSyncService> sync = m_sessionSync;
    if (sync)
        co_await sync->sync(m_userId, m_workspaceId);
}

void ActivityContextService::scheduleActivationSample()
{
    if (m_activationTask)
        m_activationTask->cancel();
    m_activationTask = BackgroundTask::start(
        this, [](QPointer<ActivityContextService> self, CancellationToken token) -> QCoro::Task<> {
            if (!co_await Waits::sleepFor(self->m_clock, activationDelay, token) || !self)
                co_return;
            self->sample(SampleReason::Activation);
        });
}

void ActivityContextService::pruneExpiredActivity(const QDateTime &now)
{
    const QDateTime cutoff
        = ActivitySession::retentionCutoff(ActivityCaptureSettings(m_settings).retentionDays(), now);
    try {
        const qsizetype sessions = m_context.removeAll<ActivitySession>(
            [&cutoff](const ActivitySession &s) { return s.endedAt() && s.startedAt() < cutoff; });
        const qsizetype signalCount = m_context.removeAll<TaskSuggestionSignal>(
            [&cutoff](const TaskSuggestionSignal &s) { return s.createdAt() < cutoff; });
        if (sessions > 0 || signalCount > 0) {
            m_context.save(u"prune expired activity"_s);
            activityLog() << "Pruned " << sessions << " sessions and " << signalCount
                          << " suggestion signals";
        }
    } catch (const StoreError &error) {
        activityLog() << "Retention prune failed: " << error.message();
    }
}

void ActivityContextService::closeSessionsLeftOpen()
{
    const QDateTime now = m_clock->now();
    const ActivitySession *active = activeSession();
    const std::vector<ActivitySession *> open
        = m_context.fetch<ActivitySession>(activityWhere<ActivitySession>(
            [active](const ActivitySession &s) { return !s.endedAt() && &s != active; }));
    for (ActivitySession *session : open) {
        const TimeEntry *entry = session->timeEntry();
        QDateTime end = entry && entry->endedAt() ? *entry->endedAt() : session->updatedAt();
        end = std::clamp(end, session->startedAt(), std::max(now, session->startedAt()));
        session->setEndedAt(end);
        session->setUpdatedAt(now);
    }
    if (!open.empty()) {
        saveQuietly(u"close activity sessions left open"_s);
        activityLog() << "Closed " << open.size() << " sessions left open by an earlier run";
    }
    pruneExpiredActivity(now);
}

void ActivityContextService::closeForQuit()
{
    ActivitySession *session = activeSession();
    if (!session || session->endedAt())
        return;
    const QDateTime now = m_clock->now();
    session->setEndedAt(now);
    session->setUpdatedAt(now);
    m_activeSession = {};
    saveQuietly(u"close activity session at quit"_s);
}

std::optional<QString> ActivityContextService::ignoreEverywhere(ActivitySession &session)
{
    const QDateTime now = m_clock->now();
    const ActivityReview::RuleScope scope {m_context, m_userId, m_workspaceId, now};
    ActivityRule *rule = ActivityReview::rememberGlobalIgnoreRuleForSession(scope, session);
    const QDateTime cutoff
        = ActivitySession::retentionCutoff(ActivityCaptureSettings(m_settings).retentionDays(), now);
    const int marked = ActivityReview::applyGlobalIgnoreRule(scope, session, cutoff);
    session.setReviewStateRaw(rawValue(ActivitySessionReviewState::Ignored));
    session.setUpdatedAt(now);
    std::optional<QString> failure = saveQuietly(u"ignore activity everywhere"_s);
    activityLog() << "Ignored everywhere: " << marked << " sessions marked";
    if (!failure)
        pushRuleUnlessLocal(rule);
    return failure;
}

std::optional<QString> ActivityContextService::applyCategoryCorrection(
    ActivitySession &session, ActivityCategory *category)
{
    const ActivityReview::RuleScope scope {m_context, m_userId, m_workspaceId, m_clock->now()};
    ActivityRule *rule = ActivityReview::applyCategoryCorrection(scope, session, category);
    std::optional<QString> failure = saveQuietly(u"learn activity rule"_s);
    if (!failure)
        pushRuleUnlessLocal(rule);
    return failure;
}

void ActivityContextService::pushRuleUnlessLocal(ActivityRule *rule)
{
    // A rule made while raw activity stays local keeps its pending mark; it goes with the first
    // sync after local-only mode is switched off.
    if (!rule || ActivityCaptureSettings(m_settings).localOnly() || !m_ruleSync)
        return;
    BackgroundTask::start(
        m_ruleSync.data(), [](QPointer<ActivityRuleSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->pushPending();
        });
}

std::optional<QString> ActivityContextService::saveQuietly(const QString &reason)
{
    try {
        m_context.save(reason);
    } catch (const StoreError &error) {
        // The changes stay in the context; the next save writes them.
        activityLog() << "Save failed (" << reason << "): " << error.message();
        return error.message();
    }
    return std::nullopt;
}
