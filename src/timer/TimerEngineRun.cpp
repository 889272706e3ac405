// Starting, switching and stopping timers, and the remote work that follows them.
#include "timer/TimerEngine.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/IdleDetector.h"
#include "timer/StageCategorySnapshot.h"
#include "timer/TimerActivityCapture.h"
#include "timer/TimerLogging.h"
#include "timer/TimerRounding.h"

#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

/// The wait of a delayed first push: never negative, and finite.
std::chrono::milliseconds startSyncDelay(double seconds)
{
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    constexpr double longest = 365.0 * 24 * 3600;
    return std::chrono::milliseconds(qint64(std::min(seconds, longest) * 1000.0));
}

} // namespace

void TimerEngine::start(TaskItem &task, const QString &note)
{
    const bool wasRunning = isRunning();
    if (wasRunning)
        capOrStopRunningEntryForSwitch(true);
    m_idleDetector->setIdleDetectedAt(std::nullopt);
    setIdlePromptState(std::nullopt);

    const QDateTime startedAt = now();
    const bool billable = task.isBillable();
    std::optional<QUuid> workspaceId = m_currentWorkspaceId;
    if (!workspaceId && task.project())
        workspaceId = task.project()->workspaceId();

    TimeEntry::Values values;
    values.startedAt = startedAt;
    values.note = note;
    values.isBillable = billable;
    values.billingStatusRaw = rawValue(billable ? BillingStatus::Unbilled : BillingStatus::NonBillable);
    values.hourlyRate = hourlyRateForNewEntry(task);
    values.createdAt = startedAt;
    values.updatedAt = startedAt;
    values.task = &task;
    values.taskSupabaseId = task.supabaseId();
    values.userId = m_currentUserId;
    values.workspaceId = workspaceId;
    std::shared_ptr<TimeEntry> made = TimeEntry::make(std::move(values));
    task.setLastUsedAt(startedAt);
    made->setNeedsSync(true);
    TimeEntry *entry = m_context.insert(made);
    setCurrentEntry(entry);

    transitionActivityTracking(entry);
    endActivityAndIdlePolling();
    beginTimerActivity();
    startIdlePolling();
    save(wasRunning ? u"swap timer"_s : u"start timer"_s);
    if (m_syncService)
        scheduleRemoteStartSync(*entry);
    postTimeEntriesChanged(now());
    scheduleLongRunningAlert(entry);
    qCInfo(lcTimerEngine).noquote() << u"Started timer for task=%1 entryId=%2"_s.arg(
        task.name(), TimerLogText::id(entry->id()));
}

BackgroundTask *TimerEngine::stop(bool force, bool silent)
{
    TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning()) {
        qCDebug(lcTimerEngine).noquote() << u"Stop requested with no running entry"_s;
        return nullptr;
    }
    const QDateTime stoppedAt = now();
    const double raw = double(entry->startedAt().msecsTo(stoppedAt)) / 1000.0;
    const QUuid entryId = entry->id();
    if (!force && raw < immediateStopGuardThreshold) {
        qCCritical(lcTimerEngine).noquote() << u"Ignored immediate stop for entryId=%1 duration=%2"_s.arg(
            TimerLogText::id(entryId), TimerLogText::seconds(raw));
        return nullptr;
    }
    TaskItem *task = entry->task();
    entry->setEndedAt(stoppedAt);
    entry->setUpdatedAt(stoppedAt);
    entry->setNeedsSync(true);
    const qint64 rounding = settings().timeRoundingMinutes();
    const double threshold = settings().shortEntryDiscardThreshold();

    BackgroundTask *followUp = nullptr;
    double finalDuration = 0;
    if (raw < threshold) {
        if (QPointer<BackgroundTask> pending = m_pendingStartSyncTasks.take(entryId)) {
            pending->cancel();
            Q_EMIT pendingStartSyncTasksChanged();
        }
        finalDuration = entry->effectiveDuration(stoppedAt);
        m_context.remove(entry);
        entry = nullptr;
        qCInfo(lcTimerEngine).noquote() << u"Discarded short entry entryId=%1 duration=%2"_s.arg(
            TimerLogText::id(entryId), TimerLogText::seconds(raw));
        if (m_syncService)
            followUp = startRemoteDiscardDelete(entryId);
    } else {
        entry->setDurationSeconds(TimerRounding::finalizedDuration(raw, rounding));
        entry->setRoundingMinutes(int(std::min<qint64>(rounding, std::numeric_limits<int>::max())));
        stampCategorySnapshot(*entry);
        finalDuration = entry->effectiveDuration(stoppedAt);
        qCInfo(lcTimerEngine).noquote()
            << u"Stopped timer entryId=%1 rawDuration=%2 finalizedDuration=%3 rounding=%4"_s.arg(
                   TimerLogText::id(entryId), TimerLogText::seconds(raw),
                   TimerLogText::seconds(entry->durationSeconds().value_or(0)), QString::number(rounding));
        if (m_syncService)
            followUp = startRemoteStopSync(*entry);
    }

    if (!silent) {
        save(u"stop timer"_s);
        postTimeEntriesChanged(stoppedAt);
        transitionActivityTracking(nullptr);
        endActivityAndIdlePolling();
        removeLongRunningAlert();
    }
    setLastStopped(task, raw, finalDuration);
    if (!silent)
        setCurrentEntry(nullptr);
    else if (!entry)
        // The discarded entry is gone from the store; the switch replaces it right after.
        Q_EMIT currentEntryChanged();
    m_idleDetector->setIdleDetectedAt(std::nullopt);
    setIdlePromptState(std::nullopt);
    return followUp;
}

void TimerEngine::toggle(TaskItem &task)
{
    const TimeEntry *latest = nullptr;
    for (const TimeEntry *entry : task.timeEntries()) {
        if (!entry->endedAt())
            continue;
        if (!latest || endsBefore(*latest, *entry))
            latest = entry;
    }
    const QString note = latest ? latest->note() : QString();
    stop();
    start(task, note);
}

bool TimerEngine::endsBefore(const TimeEntry &a, const TimeEntry &b)
{
    const QDateTime aEnd = a.endedAt().value_or(distantPast());
    const QDateTime bEnd = b.endedAt().value_or(distantPast());
    return aEnd < bEnd;
}

BackgroundTask *TimerEngine::capOrStopRunningEntryForSwitch(bool silent)
{
    TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning())
        return nullptr;
    const QDateTime capAt = now();
    const double raw = double(entry->startedAt().msecsTo(capAt)) / 1000.0;
    const double cap = settings().staleCapSeconds();
    if (raw <= cap)
        return stop(true, silent);

    qCCritical(lcTimerEngine).noquote()
        << u"Capping stale running entry before task switch entryId=%1 rawDuration=%2 cap=%3"_s.arg(
               TimerLogText::id(entry->id()), TimerLogText::seconds(raw), TimerLogText::seconds(cap));
    entry->setEndedAt(std::min(entry->startedAt().addMSecs(qint64(cap * 1000.0)), capAt));
    entry->setUpdatedAt(capAt);
    entry->setDurationSeconds(cap);
    entry->setRoundingMinutes(0);
    stampCategorySnapshot(*entry);
    entry->setNeedsSync(true);
    entry->setLastSyncError(staleCapMessage);
    setCurrentEntry(nullptr);
    save(u"cap stale running timer before task switch"_s);
    if (m_syncService)
        startRemoteStaleCapSync(*entry);
    transitionActivityTracking(nullptr);
    endActivityAndIdlePolling();
    removeLongRunningAlert();
    return nullptr;
}

void TimerEngine::removeLongRunningAlert()
{
    if (UserNotificationCenter *center = m_environment.userNotifications) {
        center->removePendingRequests({longRunningTimerIdentifier});
        center->removeDeliveredNotifications({longRunningTimerIdentifier});
    }
}

bool TimerEngine::hasPendingStartSync(const QUuid &entryId) const
{
    const QPointer<BackgroundTask> task = m_pendingStartSyncTasks.value(entryId);
    return task && !task->isFinished();
}

void TimerEngine::scheduleRemoteStartSync(TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    if (QPointer<BackgroundTask> old = m_pendingStartSyncTasks.take(entryId))
        old->cancel();
    const QPointer<TimeEntrySyncService> service = m_syncService;
    const ModelRef<TimeEntry> ref(&entry);
    const auto delay = startSyncDelay(settings().shortEntryDiscardThreshold());
    BackgroundTask *task = BackgroundTask::start(this,
        [entryId, service, ref, delay](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            const bool waited = co_await Waits::sleepFor(self->m_environment.clock, delay, token);
            if (!self)
                co_return;
            TimeEntry *entry = ref.get();
            if (waited && !token.isCancelled() && entry && self->currentEntry() == entry && entry->isRunning()
                && service) {
                try {
                    co_await service->push(*entry);
                } catch (...) {
                    if (self && !token.isCancelled())
                        qCCritical(lcTimerEngine).noquote()
                            << u"Remote start sync failed for entryId=%1: %2"_s.arg(
                                   TimerLogText::id(entryId), TimerLogText::failure(std::current_exception()));
                }
            }
            // A cancelled task's slot was taken (or replaced) by whoever cancelled it.
            if (self && !token.isCancelled())
                self->clearPendingStartSyncTask(entryId);
        });
    m_pendingStartSyncTasks.insert(entryId, task);
    Q_EMIT pendingStartSyncTasksChanged();
}

void TimerEngine::clearPendingStartSyncTask(const QUuid &entryId)
{
    if (m_pendingStartSyncTasks.remove(entryId) > 0)
        Q_EMIT pendingStartSyncTasksChanged();
}

BackgroundTask *TimerEngine::startRemoteStopSync(TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    const QPointer<TimeEntrySyncService> service = m_syncService;
    const ModelRef<TimeEntry> ref(&entry);
    return BackgroundTask::start(
        this, [entryId, service, ref](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            // Begins after the stop and its caller's synchronous work, so it sees the saved store.
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            TimeEntry *entry = ref.get();
            if (!self || !service || !entry)
                co_return;
            try {
                co_await service->push(*entry);
            } catch (...) {
                qCCritical(lcTimerEngine).noquote() << u"Remote stop sync failed for entryId=%1: %2"_s.arg(
                    TimerLogText::id(entryId), TimerLogText::failure(std::current_exception()));
            }
        });
}

BackgroundTask *TimerEngine::startRemoteDiscardDelete(const QUuid &entryId)
{
    const QPointer<TimeEntrySyncService> service = m_syncService;
    return BackgroundTask::start(
        this, [entryId, service](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self || !service)
                co_return;
            try {
                co_await service->deleteRemoteEntry(entryId);
            } catch (...) {
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote delete failed for discarded entryId=%1: %2"_s.arg(
                           TimerLogText::id(entryId), TimerLogText::failure(std::current_exception()));
            }
        });
}

void TimerEngine::startRemoteStaleCapSync(TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    const QPointer<TimeEntrySyncService> service = m_syncService;
    const ModelRef<TimeEntry> ref(&entry);
    BackgroundTask::start(
        this, [entryId, service, ref](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            TimeEntry *entry = ref.get();
            if (!self || !service || !entry)
                co_return;
            try {
                co_await service->push(*entry);
            } catch (...) {
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote stale cap sync failed for entryId=%1: %2"_s.arg(
                           TimerLogText::id(entryId), TimerLogText::failure(std::current_exception()));
            }
        });
}

void TimerEngine::transitionActivityTracking(TimeEntry *entry)
{
    if (m_activityTrackingTransitionTask)
        m_activityTrackingTransitionTask->cancel();
    if (!m_activityCapture) {
        m_activityTrackingTransitionTask = nullptr;
        return;
    }
    m_activityCapture->setScope(m_currentUserId, m_currentWorkspaceId);
    const ModelRef<TimeEntry> ref(entry);
    m_activityTrackingTransitionTask = BackgroundTask::start(
        this, [ref](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            // One turn of the event loop, so the caller's work finishes first.
            if (!co_await Waits::sleepFor(std::chrono::milliseconds(0), token) || !self)
                co_return;
            TimerActivityCapture *capture = self->m_activityCapture;
            if (!capture)
                co_return;
            capture->stop();
            if (TimeEntry *entry = ref.get(); entry && entry->isRunning())
                capture->start(*entry);
        });
}

void TimerEngine::stampCategorySnapshot(TimeEntry &entry)
{
    if (m_activityCapture) {
        if (std::optional<TimeEntryCategorySnapshot> snapshot = m_activityCapture->categorySnapshot(entry)) {
            entry.setCategorySnapshot(snapshot, now());
            return;
        }
    }
    const TaskItem *task = entry.task();
    if (!task || !task->stageName() || task->stageName()->isEmpty())
        return;
    entry.setCategorySnapshot(StageCategorySnapshot::forStage(*task->stageName()), now());
}
