#include "timer/TimerEngine.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/power/ActivityAssertion.h"
#include "platform/power/PowerEvents.h"
#include "platform/store/ModelContext.h"
#include "timer/IdleDetector.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerRounding.h"
#include "timer/TimerSaveQueue.h"

#include <QTimer>

#include <limits>

using namespace Qt::StringLiterals;

TimerEngine::TimerEngine(ModelContext &context, const TimerEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_environment(environment)
    , m_saveQueue(new TimerSaveQueue(context, this))
    , m_idleDetector(new IdleDetector(environment.idleTimeSource, environment.clock, this))
    , m_serverTotalsRefreshedAt(distantPast())
    , m_lastReachabilityRestoreSyncAt(distantPast())
{
    Q_ASSERT(environment.settings && environment.clock && environment.notifications);
    connect(m_idleDetector, &IdleDetector::pollDue, this, &TimerEngine::idleTick);
    connect(m_saveQueue, &TimerSaveQueue::written, this, &TimerEngine::saved);
    registerSleepWakeObservers();
    clearMigrationStampede();
    backfillFinalizedDurations();
    resumeRunningEntry();
    registerChangeObservers();
}

TimerEngine::~TimerEngine()
{
    // Ends the "Active timer" hold; the sleep and wake connections end with this object.
    m_activityToken.reset();
}

QDateTime TimerEngine::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QDateTime TimerEngine::now() const
{
    return m_environment.clock->now();
}

// Start-up

void TimerEngine::registerSleepWakeObservers()
{
    if (!m_environment.powerEvents)
        return;
    connect(m_environment.powerEvents, &PowerEvents::willSleep, this, &TimerEngine::handleWillSleep);
    connect(m_environment.powerEvents, &PowerEvents::didWake, this, &TimerEngine::handleDidWake);
}

void TimerEngine::clearMigrationStampede()
{
    const qsizetype pending = m_context.fetchCount<TimeEntry>(
        matching<TimeEntry>([](const TimeEntry &entry) { return entry.needsSync(); }));
    if (pending > 0)
        qCInfo(lcTimerEngine).noquote()
            << u"clearMigrationStampede: preserving %1 pending local time entries"_s.arg(pending);
}

void TimerEngine::backfillFinalizedDurations()
{
    const qint64 rounding = settings().timeRoundingMinutes();
    const std::vector<TimeEntry *> entries
        = m_context.fetch<TimeEntry>(matching<TimeEntry>([](const TimeEntry &entry) {
              return entry.endedAt().has_value() && !entry.durationSeconds().has_value();
          }));
    if (entries.empty())
        return;
    for (TimeEntry *entry : entries) {
        const QDateTime end = entry->endedAt().value_or(now());
        const double raw = double(entry->startedAt().msecsTo(end)) / 1000.0;
        entry->setDurationSeconds(TimerRounding::finalizedDuration(raw, rounding));
        entry->setRoundingMinutes(int(std::min<qint64>(rounding, std::numeric_limits<int>::max())));
    }
    save(u"backfill finalized durations"_s);
    qCInfo(lcTimerEngine).noquote() << u"backfillFinalizedDurations: finalized %1 entries using rounding=%2"_s
                                           .arg(qsizetype(entries.size()))
                                           .arg(rounding);
}

void TimerEngine::resumeRunningEntry()
{
    const std::vector<TimeEntry *> running = m_context.fetch<TimeEntry>({
        [](const TimeEntry &entry) { return entry.isRunning(); },
        {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt, SortOrder::Reverse)},
        1,
    });
    setCurrentEntry(running.empty() ? nullptr : running.front());
    TimeEntry *entry = currentEntry();
    if (!entry)
        return;
    endActivityAndIdlePolling();
    beginTimerActivity();
    startIdlePolling();
    scheduleLongRunningAlert(entry);
    qCInfo(lcTimerEngine).noquote() << u"Resumed previously running entry on engine init"_s;
}

void TimerEngine::registerChangeObservers()
{
    NotificationCenter *center = m_environment.notifications;
    m_observations.push_back(
        center->observe(AppNotificationName::taxonomyDidSync, this, [this](const AppNotification &) {
            // After the poster's own work: the taxonomy sync posts before it returns.
            QTimer::singleShot(0, this, [this] {
                relinkRunningEntryTask();
                relinkUnlinkedEntries();
                reconcileLiveActivity();
            });
        }));
    m_observations.push_back(
        center->observe(AppNotificationName::timeEntriesChanged, this, [this](const AppNotification &) {
            m_pendingSyncEntriesCache.reset();
            scheduleTotalsRefresh();
        }));
    // Any save of the store, by any context, may change which entries wait for upload.
    connect(&m_context, &ModelContext::changed, this, [this] {
        m_pendingSyncEntriesCache.reset();
        if (!m_shownEntryId.isNull() && !currentEntry())
            currentEntryDeleted();
    });
}

// State

bool TimerEngine::isRunning() const
{
    const TimeEntry *entry = currentEntry();
    return entry && entry->isRunning();
}

double TimerEngine::elapsed() const
{
    const TimeEntry *entry = currentEntry();
    if (!entry || !entry->isRunning())
        return 0;
    return double(entry->startedAt().msecsTo(now())) / 1000.0;
}

QUuid TimerEngine::currentEntryId() const
{
    const TimeEntry *entry = currentEntry();
    return entry ? entry->id() : QUuid();
}

QString TimerEngine::currentTaskName() const
{
    const TimeEntry *entry = currentEntry();
    return entry && entry->task() ? entry->task()->name() : QString();
}

void TimerEngine::setCurrentEntry(TimeEntry *entry)
{
    if (currentEntry() == entry)
        return;
    m_currentEntry = ModelRef<TimeEntry>(entry);
    m_shownEntryId = entry ? entry->id() : QUuid();
    Q_EMIT currentEntryChanged();
}

void TimerEngine::currentEntryDeleted()
{
    // Deleted outside the engine (its task was deleted, or a save of another context): nothing runs
    // any more, so nothing may be held for it.
    m_shownEntryId = QUuid();
    endActivityAndIdlePolling();
    removeLongRunningAlert();
    Q_EMIT currentEntryChanged();
}

void TimerEngine::setIdlePromptState(const std::optional<IdlePromptState> &state)
{
    // Every assignment notifies: an answered question and a new one may carry equal values.
    m_idlePromptState = state;
    Q_EMIT idlePromptStateChanged();
}

void TimerEngine::setLastStopped(TaskItem *task, double rawDuration, double finalDuration)
{
    if (lastStoppedTask() == task && m_lastStoppedRawDuration == rawDuration
        && m_lastStoppedFinalDuration == finalDuration)
        return;
    m_lastStoppedTask = ModelRef<TaskItem>(task);
    m_lastStoppedRawDuration = rawDuration;
    m_lastStoppedFinalDuration = finalDuration;
    Q_EMIT lastStoppedChanged();
}

void TimerEngine::setHasFetchedInitialRemoteRunningEntry(bool fetched)
{
    if (m_hasFetchedInitialRemoteRunningEntry == fetched)
        return;
    m_hasFetchedInitialRemoteRunningEntry = fetched;
    Q_EMIT hasFetchedInitialRemoteRunningEntryChanged();
}

void TimerEngine::setRefreshingServerTotals(bool refreshing)
{
    if (m_isRefreshingServerTotals == refreshing)
        return;
    m_isRefreshingServerTotals = refreshing;
    Q_EMIT isRefreshingServerTotalsChanged();
}

std::optional<Decimal> TimerEngine::hourlyRateForNewEntry(const TaskItem &task) const
{
    if (const Project *project = task.project()) {
        if (project->defaultRate())
            return project->defaultRate();
        if (const Client *client = project->client(); client && client->defaultRate())
            return client->defaultRate();
    }
    return settings().defaultHourlyRate();
}

void TimerEngine::save(const QString &reason)
{
    m_pendingSyncEntriesCache.reset();
    m_saveQueue->save(reason);
}

void TimerEngine::reconcileLiveActivity()
{
    qCDebug(lcTimerEngine).noquote()
        << u"[LiveActivity] reconcileLiveActivity called on non-iOS platform, no-op"_s;
}

void TimerEngine::postTimeEntriesChanged(const QDateTime &date)
{
    m_environment.notifications->post(AppNotificationName::timeEntriesChanged, {}, {{u"date"_s, date}});
}

void TimerEngine::beginTimerActivity()
{
    if (m_environment.activityAssertion)
        m_activityToken = m_environment.activityAssertion->begin(activeTimerReason);
}

void TimerEngine::endActivityAndIdlePolling()
{
    if (m_activityToken) {
        m_activityToken->end();
        m_activityToken.reset();
    }
    stopIdlePolling();
}

// Pending uploads

std::vector<TimeEntry *> TimerEngine::pendingSyncEntries()
{
    if (m_pendingSyncEntriesCache) {
        std::vector<TimeEntry *> cached;
        for (const ModelRef<TimeEntry> &ref : *m_pendingSyncEntriesCache) {
            if (TimeEntry *entry = ref.get())
                cached.push_back(entry);
        }
        return cached;
    }
    std::vector<TimeEntry *> entries = m_context.fetch<TimeEntry>(matching<TimeEntry>(
        [this](const TimeEntry &entry) { return entry.needsSync() && isPendingEntryInScope(entry); }));
    std::vector<ModelRef<TimeEntry>> refs;
    refs.reserve(entries.size());
    for (TimeEntry *entry : entries)
        refs.emplace_back(entry);
    m_pendingSyncEntriesCache = std::move(refs);
    return entries;
}

std::optional<QString> TimerEngine::firstPendingSyncError()
{
    for (const TimeEntry *entry : pendingSyncEntries()) {
        if (entry->lastSyncError())
            return entry->lastSyncError();
    }
    return std::nullopt;
}
