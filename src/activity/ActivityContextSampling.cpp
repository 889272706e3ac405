// One sample of the window in front: continue the open session, or close it and open the next
// one with its work type, automatic review and task suggestion.
#include "activity/ActivityCaptureLogging.h"
#include "activity/ActivityContextService.h"
#include "activity/ActivityExclusions.h"
#include "activity/ActivityReview.h"
#include "activity/ActivityRuleMatching.h"
#include "activity/TitleAddress.h"
#include "activity/WorkTypeInference.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TaskSuggestionSignal.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/frontmost/FrontmostWindowLayer.h"
#include "platform/store/ModelContext.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivitySessionSyncService.h"

using namespace Qt::StringLiterals;

void ActivityContextService::sample(SampleReason reason)
{
    const ActivityCaptureSettings settings(m_settings);
    if (!settings.captureEnabled())
        return;
    // Nothing is recorded without a running entry of the signed-in scope.
    const TimeEntry *entry = trackingEntry();
    if (!entry || entry->endedAt() || !entry->isInScope(m_workspaceId, m_userId))
        return;
    const qint64 monotonic = m_clock->monotonicMs();
    const qint64 intervalMs = std::chrono::milliseconds(minimumSampleInterval).count();
    if (reason != SampleReason::TimerStart && m_lastSampleMonotonicMs
        && monotonic - *m_lastSampleMonotonicMs < intervalMs)
        return;
    m_lastSampleMonotonicMs = monotonic;

    const std::optional<ActivitySnapshot> snapshot = captureFrontmostSnapshot();
    if (!snapshot)
        return;
    setLastSnapshotDescription(snapshot->appName + u" - "_s + snapshot->displayLabel());
    const QDateTime now = m_clock->now();
    if (m_lastSnapshot && *m_lastSnapshot == *snapshot) {
        if (activeSession())
            return;
    } else {
        // Saved together with what follows in this sample: one wait for the disk, not two.
        closeActiveSession(now, false);
    }
    const std::vector<ActivityRule *> rules
        = ActivityRuleMatching::enabledRulesInScope(m_context, m_userId, m_workspaceId);
    if (ActivityReview::matchesGlobalIgnoreRule(*snapshot, rules)) {
        m_lastSnapshot = snapshot;
        setCurrentSuggestion(std::nullopt);
        if (m_context.hasChanges())
            saveQuietly(u"close activity session"_s);
        return;
    }
    openSession(*snapshot, now);
}

std::optional<ActivitySnapshot> ActivityContextService::captureFrontmostSnapshot()
{
    if (!m_frontmost)
        return std::nullopt;
    const ActivityCaptureSettings settings(m_settings);
    const std::optional<FrontmostWindow> window = m_frontmost->activeWindow(settings.captureWindowTitles());
    if (!window)
        return std::nullopt;
    ActivitySnapshot snapshot;
    snapshot.bundleIdentifier = window->desktopId.isEmpty() ? u"unknown"_s : window->desktopId;
    snapshot.appName = window->appName.isEmpty() ? snapshot.bundleIdentifier : window->appName;
    snapshot.windowTitle = window->title;
    if (const std::optional<TitleAddress> address = urlFromWindowTitle(snapshot.windowTitle)) {
        snapshot.urlString = address->urlString;
        snapshot.domain = address->domain;
    }
    if (ActivityExclusions::isExcluded(snapshot, settings.excludedApps()))
        return std::nullopt;
    return snapshot;
}

void ActivityContextService::openSession(const ActivitySnapshot &snapshot, const QDateTime &now)
{
    TimeEntry *entry = trackingEntry();
    TaskItem *task = entry ? entry->task() : nullptr;
    const std::vector<ActivityRule *> rules
        = ActivityRuleMatching::enabledRulesInScope(m_context, m_userId, m_workspaceId);
    const InferredWorkType inferred = WorkTypeInference::inferWorkType(snapshot, task, rules);
    auto session = ActivitySession::make({.userId = m_userId,
        .workspaceId = m_workspaceId,
        .startedAt = now,
        .appName = snapshot.appName,
        .bundleIdentifier = snapshot.bundleIdentifier,
        .windowTitle = snapshot.windowTitle,
        .urlString = snapshot.urlString,
        .domain = snapshot.domain,
        .workType = inferred.type,
        .workTypeConfidence = inferred.confidence,
        .createdAt = now,
        .updatedAt = now,
        .timeEntry = entry,
        .capturedTask = task});
    ActivityReview::applyAutomaticReview(*session, snapshot, rules);
    m_activeSession = ModelRef<ActivitySession>(m_context.insert(session));
    m_lastSnapshot = snapshot;
    refreshTaskSuggestion(snapshot, now);
    saveQuietly(u"open activity session"_s);
    Q_EMIT activityChanged();
}

void ActivityContextService::closeActiveSession(const QDateTime &end, bool save)
{
    ActivitySession *session = activeSession();
    if (!session || session->endedAt())
        return;
    session->setEndedAt(end);
    session->setUpdatedAt(end);
    m_activeSession = {};
    if (save)
        saveQuietly(u"close activity session"_s);
    Q_EMIT activityChanged();
    if (!m_sessionSync)
        return;
    const QUuid sessionId = session->id();
    BackgroundTask::start(
        this, [sessionId](QPointer<ActivityContextService> self, CancellationToken) -> QCoro::Task<> {
            if (!self || !self->m_sessionSync)
                co_return;
            co_await self->m_sessionSync->syncSession(sessionId, self->m_userId, self->m_workspaceId);
        });
}

void ActivityContextService::refreshTaskSuggestion(const ActivitySnapshot &snapshot, const QDateTime &now)
{
    TimeEntry *entry = trackingEntry();
    if (!entry)
        return;
    const std::vector<ActivityRule *> rules
        = ActivityRuleMatching::enabledRulesInScope(m_context, m_userId, m_workspaceId);
    const std::vector<TaskItem *> candidates
        = TaskSuggestions::candidateTasks(m_context, m_userId, m_workspaceId);
    TaskItem *runningTask = entry->task();
    const ScoredTask best
        = TaskSuggestions::bestTaskSuggestion(snapshot, candidates, runningTask, rules, now, &m_taskTexts);
    if (!best.task) {
        setCurrentSuggestion(std::nullopt);
        return;
    }
    const InferredWorkType inferred = WorkTypeInference::inferWorkType(snapshot, best.task, rules);
    if (ActivitySession *session = activeSession()) {
        session->setSuggestedTask(best.task);
        session->setConfidence(best.score);
        session->setSuggestionReason(best.reason);
        session->setWorkTypeRaw(rawValue(inferred.type));
        session->setWorkTypeConfidence(inferred.confidence);
    }
    m_context.insert(TaskSuggestionSignal::make({.userId = m_userId,
        .workspaceId = m_workspaceId,
        .appName = snapshot.appName,
        .bundleIdentifier = snapshot.bundleIdentifier,
        .windowTitle = snapshot.windowTitle,
        .domain = snapshot.domain,
        .workType = inferred.type,
        .score = best.score,
        .reason = best.reason,
        .createdAt = now,
        .task = best.task,
        .timeEntry = entry}));
    if ((runningTask && runningTask->id() == best.task->id())
        || best.score < TaskSuggestions::publishThreshold) {
        setCurrentSuggestion(std::nullopt);
        return;
    }
    const Project *project = best.task->project();
    const Client *client = project ? project->client() : nullptr;
    setCurrentSuggestion(ActivityTaskSuggestion {QUuid::createUuid(), best.task->id(), best.task->name(),
        project ? std::optional(project->name()) : std::nullopt,
        client ? std::optional(client->name()) : std::nullopt, best.score, best.reason, snapshot.appName,
        snapshot.windowTitle, inferred.type});
}

void ActivityContextService::setCurrentSuggestion(std::optional<ActivityTaskSuggestion> suggestion)
{
    if (suggestion == m_currentSuggestion)
        return;
    m_currentSuggestion = std::move(suggestion);
    Q_EMIT currentSuggestionChanged();
}

void ActivityContextService::setLastSnapshotDescription(const QString &description)
{
    if (description == m_lastSnapshotDescription)
        return;
    m_lastSnapshotDescription = description;
    Q_EMIT lastSnapshotDescriptionChanged();
}
