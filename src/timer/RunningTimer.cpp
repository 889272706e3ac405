// Starting, switching and stopping timers, and the resources a running timer holds.
#include "timer/RunningTimer.h"
#include "timer/TimeEntryWriter.h"

#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "notifications/NotificationService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/power/ActivityAssertion.h"
#include "platform/store/ModelContext.h"
#include "timer/IdleDetector.h"
#include "timer/StageCategorySnapshot.h"
#include "timer/TimerActivityCapture.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerRounding.h"
#include "timer/TimerSaveQueue.h"
#include "timer/TimerSettings.h"
#include "timer/TimerUploader.h"

#include <limits>

using namespace Qt::StringLiterals;

RunningTimer::RunningTimer(TimerCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_saveQueue(new TimerSaveQueue(core.modelContext(), this))
    , m_idleDetector(new IdleDetector(core.environment().idleTimeSource, core.environment().clock, this))
{
    connect(m_idleDetector, &IdleDetector::pollDue, this, &RunningTimer::idleTick);
    connect(m_saveQueue, &TimerSaveQueue::written, this, &RunningTimer::saved);
}

RunningTimer::~RunningTimer()
{
    // Ends the "Active timer" hold.
    m_activityToken.reset();
}

void RunningTimer::write(const QString &reason)
{
    m_saveQueue->save(reason);
}

// Start-up

void RunningTimer::backfillFinalizedDurations()
{
    const qint64 rounding = m_core.settings().timeRoundingMinutes();
    // A launch reads every entry without a finalised duration first (TimeEntry::readFirstWhere).
    const std::vector<TimeEntry *> entries
        = m_core.modelContext().fetchLoaded<TimeEntry>(matching<TimeEntry>([](const TimeEntry &entry) {
              return entry.endedAt().has_value() && !entry.durationSeconds().has_value();
          }));
    if (entries.empty())
        return;
    for (TimeEntry *entry : entries) {
        const QDateTime end = entry->endedAt().value_or(m_core.now());
        const double raw = double(entry->startedAt().msecsTo(end)) / 1000.0;
        entry->setDurationSeconds(TimerRounding::finalizedDuration(raw, rounding));
        entry->setRoundingMinutes(int(std::min<qint64>(rounding, std::numeric_limits<int>::max())));
    }
    m_core.save(u"backfill finalized durations"_s);
    qCInfo(lcTimerEngine).noquote() << u"backfillFinalizedDurations: finalized %1 entries using rounding=%2"_s
                                           .arg(qsizetype(entries.size()))
                                           .arg(rounding);
}

// State

bool RunningTimer::isRunning() const
{
    const TimeEntry *entry = currentEntry();
    return entry && entry->isRunning();
}

double RunningTimer::elapsed() const
{
    const TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning())
        return 0;
    const double seconds = double(entry->startedAt().msecsTo(m_core.now())) / 1000.0;
    if (seconds >= 0)
        return seconds;
    if (const_cast<LocalRun &>(m_localRun).firstNoticeOfFutureStart(entry->id()))
        qCWarning(lcTimerEngine).noquote()
            << u"Entry %1 starts %2 ahead of this device's clock: the clocks of the devices differ"_s.arg(
                   TimerLogText::id(entry->id()), TimerLogText::seconds(-seconds));
    return 0;
}

QUuid RunningTimer::currentEntryId() const
{
    const TimeEntry *entry = currentEntry();
    return entry ? entry->id() : QUuid();
}

QString RunningTimer::currentTaskName() const
{
    const TimeEntry *entry = currentEntry();
    return entry && entry->task() ? entry->task()->name() : QString();
}

void RunningTimer::setCurrentEntry(TimeEntry *entry)
{
    if (currentEntry() == entry)
        return;
    m_currentEntry = ModelRef<TimeEntry>(entry);
    m_shownEntryId = entry ? entry->id() : QUuid();
    if (!entry)
        m_localRun.clear();
    else if (!m_localRun.isFor(entry->id()))
        m_localRun.begin(entry->id(), entry->startedAt(), *m_core.environment().clock, false);
    Q_EMIT currentEntryChanged();
}

void RunningTimer::noticeCurrentEntryDeletion()
{
    if (!m_shownEntryId.isNull() && !currentEntry())
        currentEntryDeleted();
}

void RunningTimer::currentEntryDeleted()
{
    // Deleted outside the engine (its task was deleted, or a save of another context): nothing runs
    // any more, so nothing may be held for it.
    m_shownEntryId = QUuid();
    endActivityAndIdlePolling();
    removeLongRunningAlert();
    Q_EMIT currentEntryChanged();
}

void RunningTimer::adoptRunningEntry(TimeEntry &entry)
{
    // The entry already running here keeps its resources: restarting the idle checks would forget
    // an idle stretch in progress, and the question would then offer less than the time away.
    const bool alreadyRunning = currentEntry() == &entry && isIdlePolling();
    setCurrentEntry(&entry);
    closeOlderRunningEntries(entry);
    if (!alreadyRunning) {
        endActivityAndIdlePolling();
        beginTimerActivity();
        startIdlePolling();
    }
    scheduleLongRunningAlert(&entry);
}

void RunningTimer::dropCurrentEntry()
{
    setCurrentEntry(nullptr);
    removeLongRunningAlert();
    endActivityAndIdlePolling();
}

void RunningTimer::forgetScopedState()
{
    // Kept: were the scope's timer measured anew when it returns, a stop then would end it short.
    const LocalRun parked = m_localRun;
    setCurrentEntry(nullptr);
    m_localRun = parked;
    setLastStopped(nullptr, 0, 0);
    setIdlePromptState(std::nullopt);
    removeLongRunningAlert();
    endActivityAndIdlePolling();
}

void RunningTimer::setIdlePromptState(const std::optional<IdlePromptState> &state)
{
    // Every assignment notifies: an answered question and a new one may carry equal values.
    m_idlePromptState = state;
    Q_EMIT idlePromptStateChanged();
}

void RunningTimer::setLastStopped(TaskItem *task, double rawDuration, double finalDuration)
{
    if (lastStoppedTask() == task && m_lastStoppedRawDuration == rawDuration
        && m_lastStoppedFinalDuration == finalDuration)
        return;
    m_lastStoppedTask = ModelRef<TaskItem>(task);
    m_lastStoppedRawDuration = rawDuration;
    m_lastStoppedFinalDuration = finalDuration;
    Q_EMIT lastStoppedChanged();
}

std::optional<Decimal> RunningTimer::hourlyRateForNewEntry(const TaskItem &task) const
{
    if (const Project *project = task.project()) {
        if (project->defaultRate())
            return project->defaultRate();
        if (const Client *client = project->client(); client && client->defaultRate())
            return client->defaultRate();
    }
    return m_core.settings().defaultHourlyRate();
}

// Start, stop, switch

void RunningTimer::start(TaskItem &task, const QString &note)
{
    const bool wasRunning = isRunning();
    const TimeEntry *previous = currentEntry();
    if (wasRunning)
        capOrStopRunningEntryForSwitch(true);
    m_idleDetector->setIdleDetectedAt(std::nullopt);
    setIdlePromptState(std::nullopt);

    const QDateTime startedAt = m_core.now();
    std::shared_ptr<TimeEntry> made = TimeEntry::make(TimeEntryWriter(m_core, *this, uploader())
                                                          .newEntryValues({.origin = NewEntryOrigin::Timer,
                                                              .task = &task,
                                                              .startedAt = startedAt,
                                                              .endedAt = std::nullopt,
                                                              .note = note,
                                                              .billableChoice = true,
                                                              .userId = std::nullopt}));
    task.setLastUsedAt(startedAt);
    made->setNeedsSync(true);
    TimeEntry *entry = m_core.modelContext().insert(made);
    m_localRun.begin(entry->id(), entry->startedAt(), *m_core.environment().clock, true);
    setCurrentEntry(entry);
    closeOlderRunningEntries(*entry, previous);

    transitionActivityTracking(entry);
    endActivityAndIdlePolling();
    beginTimerActivity();
    startIdlePolling();
    m_core.save(wasRunning ? u"swap timer"_s : u"start timer"_s);
    if (m_core.timeEntrySyncService())
        scheduleRemoteStartSync(*entry);
    m_core.postTimeEntriesChanged(m_core.now());
    scheduleLongRunningAlert(entry);
    qCInfo(lcTimerEngine).noquote() << u"Started timer for task=%1 entryId=%2"_s.arg(
        task.name(), TimerLogText::id(entry->id()));
}

BackgroundTask *RunningTimer::stop(bool force, bool silent)
{
    TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning()) {
        qCDebug(lcTimerEngine).noquote() << u"Stop requested with no running entry"_s;
        return nullptr;
    }
    // Judged by how long this device ran it: another device's clock may put its start ahead of now.
    const Clock &clock = *m_core.environment().clock;
    const QDateTime stoppedAt = m_localRun.stopTime(*entry, clock);
    const double raw = double(entry->startedAt().msecsTo(stoppedAt)) / 1000.0;
    const QUuid entryId = entry->id();
    // The guard catches a second press right after this device's own start; a timer adopted from
    // another device may show no time here yet (its start can lie ahead on this clock), and ignoring
    // its stop would leave it running.
    if (!force && m_localRun.isStartedHere(entryId)
        && m_localRun.runSeconds(*entry, clock) < TimerCore::immediateStopGuardThreshold) {
        qCCritical(lcTimerEngine).noquote() << u"Ignored immediate stop for entryId=%1 duration=%2"_s.arg(
            TimerLogText::id(entryId), TimerLogText::seconds(raw));
        return nullptr;
    }
    TaskItem *task = entry->task();
    const qint64 rounding = m_core.settings().timeRoundingMinutes();
    const double threshold = m_core.settings().shortEntryDiscardThreshold();
    const bool syncing = m_core.timeEntrySyncService() != nullptr;

    BackgroundTask *followUp = nullptr;
    double finalDuration = 0;
    if (raw < threshold && startedHere(*entry)) {
        // The discard is the whole answer: its stop is no time kept, so the tombstone holds the entry
        // as it ran, and a stop made elsewhere stands if another device's change brings it back.
        finalDuration = entry->effectiveDuration(stoppedAt);
        followUp = discardShortEntry(*entry);
        entry = nullptr;
        qCInfo(lcTimerEngine).noquote() << u"Discarded short entry entryId=%1 duration=%2"_s.arg(
            TimerLogText::id(entryId), TimerLogText::seconds(raw));
    } else {
        entry->setEndedAt(stoppedAt);
        entry->setUpdatedAt(clock.now());
        entry->setNeedsSync(true);
        entry->setDurationSeconds(TimerRounding::finalizedDuration(raw, rounding));
        entry->setRoundingMinutes(int(std::min<qint64>(rounding, std::numeric_limits<int>::max())));
        stampCategorySnapshot(*entry);
        finalDuration = entry->effectiveDuration(stoppedAt);
        qCInfo(lcTimerEngine).noquote()
            << u"Stopped timer entryId=%1 rawDuration=%2 finalizedDuration=%3 rounding=%4"_s.arg(
                   TimerLogText::id(entryId), TimerLogText::seconds(raw),
                   TimerLogText::seconds(entry->durationSeconds().value_or(0)), QString::number(rounding));
        if (syncing)
            followUp = startRemotePush(*entry, u"stop"_s);
    }

    if (!silent) {
        m_core.save(u"stop timer"_s);
        m_core.postTimeEntriesChanged(stoppedAt);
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

void RunningTimer::toggle(TaskItem &task)
{
    const TimeEntry *latest = nullptr;
    for (const TimeEntry *entry : task.timeEntries()) {
        if (!entry->endedAt())
            continue;
        if (!latest || endsBefore(*latest, *entry))
            latest = entry;
    }
    const QString note = latest ? latest->note() : QString();
    stop(false, false);
    start(task, note);
}

bool RunningTimer::startedHere(const TimeEntry &entry) const
{
    return m_localRun.isStartedHere(entry.id()) || (!entry.hasServerBase() && !entry.lastSyncedAt());
}

bool RunningTimer::endsBefore(const TimeEntry &a, const TimeEntry &b)
{
    const QDateTime aEnd = a.endedAt().value_or(TimerCore::distantPast());
    const QDateTime bEnd = b.endedAt().value_or(TimerCore::distantPast());
    return aEnd < bEnd;
}

BackgroundTask *RunningTimer::capOrStopRunningEntryForSwitch(bool silent)
{
    TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning())
        return nullptr;
    const QDateTime capAt = m_core.now();
    const double raw = double(entry->startedAt().msecsTo(capAt)) / 1000.0;
    const double cap = m_core.settings().staleCapSeconds();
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
    entry->setLastSyncError(TimerCore::staleCapMessage);
    setCurrentEntry(nullptr);
    m_core.save(u"cap stale running timer before task switch"_s);
    if (m_core.timeEntrySyncService())
        startRemotePush(*entry, u"stale cap"_s);
    transitionActivityTracking(nullptr);
    endActivityAndIdlePolling();
    removeLongRunningAlert();
    return nullptr;
}

// Running-timer resources

void RunningTimer::beginTimerActivity()
{
    if (ActivityAssertion *assertion = m_core.environment().activityAssertion)
        m_activityToken = assertion->begin(TimerCore::activeTimerReason);
}

void RunningTimer::endActivityAndIdlePolling()
{
    if (m_activityToken) {
        m_activityToken->end();
        m_activityToken.reset();
    }
    stopIdlePolling();
}

void RunningTimer::scheduleLongRunningAlert(TimeEntry *entry)
{
    const TimerSettings settings = m_core.settings();
    if (!settings.notificationsEnabled() || !entry || !entry->isRunning())
        return;
    const int hours = int(std::clamp<qint64>(settings.longTimerThresholdHours(), 1, 24 * 365 * 100));
    if (entry->longRunningAlertThresholdHours() == hours)
        return;
    QString title;
    if (const TaskItem *task = entry->task())
        title = task->name();
    else
        title = entry->note().isEmpty() ? u"Untitled"_s : entry->note();
    if (NotificationService *service = m_core.environment().notificationService)
        service->scheduleLongRunningTimerAlert(title, hours, entry->startedAt());
    entry->setLongRunningAlertThresholdHours(hours);
    m_core.save(u"record long-running timer alert"_s);
}

void RunningTimer::removeLongRunningAlert()
{
    if (NotificationService *service = m_core.environment().notificationService)
        service->removeLongRunningTimerAlert();
}

void RunningTimer::transitionActivityTracking(TimeEntry *entry)
{
    if (m_activityTrackingTransitionTask)
        m_activityTrackingTransitionTask->cancel();
    TimerActivityCapture *capture = m_core.activityCapture();
    if (!capture) {
        m_activityTrackingTransitionTask = nullptr;
        return;
    }
    capture->setScope(m_core.currentUserId(), m_core.currentWorkspaceId());
    const ModelRef<TimeEntry> ref(entry);
    m_activityTrackingTransitionTask = BackgroundTask::start(
        this, [ref](QPointer<RunningTimer> self, CancellationToken token) -> QCoro::Task<> {
            // One turn of the event loop, so the caller's work finishes first.
            if (!co_await Waits::sleepFor(std::chrono::milliseconds(0), token) || !self)
                co_return;
            TimerActivityCapture *capture = self->m_core.activityCapture();
            if (!capture)
                co_return;
            capture->stop();
            if (TimeEntry *entry = ref.get(); entry && entry->isRunning())
                capture->start(*entry);
        });
}

void RunningTimer::stampCategorySnapshot(TimeEntry &entry)
{
    if (TimerActivityCapture *capture = m_core.activityCapture()) {
        if (std::optional<TimeEntryCategorySnapshot> snapshot = capture->categorySnapshot(entry)) {
            entry.setCategorySnapshot(snapshot, m_core.now());
            return;
        }
    }
    const TaskItem *task = entry.task();
    if (!task || !task->stageName() || task->stageName()->isEmpty())
        return;
    entry.setCategorySnapshot(StageCategorySnapshot::forStage(*task->stageName()), m_core.now());
}
