#include "timer/TimerEngine.h"

#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/power/PowerEvents.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntrySyncError.h"
#include "timer/RunningTimer.h"
#include "timer/ServerRowFollower.h"
#include "timer/ServerTotals.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

TimerEngine::TimerEngine(ModelContext &context, const TimerEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_core(context, environment)
    , m_runningTimer(new RunningTimer(m_core, this))
    , m_uploader(new TimerUploader(m_core, this))
    , m_follower(new ServerRowFollower(m_core, this))
    , m_totals(new ServerTotals(m_core, this))
{
    Q_ASSERT(environment.settings && environment.clock && environment.notifications);
    m_runningTimer->setPeers(*m_uploader);
    m_uploader->setPeers(*m_runningTimer, *m_follower, *m_totals);
    m_follower->setPeers(*m_runningTimer, *m_uploader, *m_totals);
    m_totals->setPeers(*m_uploader);
    m_core.m_write = [this](const QString &reason) {
        m_uploader->forgetPendingEntries();
        m_runningTimer->write(reason);
    };
    forwardSignals();
    if (PowerEvents *power = environment.powerEvents) {
        connect(power, &PowerEvents::willSleep, m_runningTimer, &RunningTimer::handleWillSleep);
        connect(power, &PowerEvents::didWake, m_runningTimer, &RunningTimer::handleDidWake);
    }
    clearMigrationStampede();
    m_runningTimer->backfillFinalizedDurations();
    m_runningTimer->resumeRunningEntry();
    registerChangeObservers();
}

TimerEngine::~TimerEngine() = default;

void TimerEngine::forwardSignals()
{
    connect(m_runningTimer, &RunningTimer::saved, this, &TimerEngine::saved);
    connect(m_runningTimer, &RunningTimer::currentEntryChanged, this, &TimerEngine::currentEntryChanged);
    connect(
        m_runningTimer, &RunningTimer::idlePromptStateChanged, this, &TimerEngine::idlePromptStateChanged);
    connect(m_runningTimer, &RunningTimer::lastStoppedChanged, this, &TimerEngine::lastStoppedChanged);
    connect(m_runningTimer, &RunningTimer::lastSleepChanged, this, &TimerEngine::lastSleepChanged);
    connect(m_runningTimer, &RunningTimer::pendingStartSyncTasksChanged, this,
        &TimerEngine::pendingStartSyncTasksChanged);
    connect(m_totals, &ServerTotals::changed, this, &TimerEngine::serverTotalsChanged);
    connect(
        m_totals, &ServerTotals::isRefreshingChanged, this, &TimerEngine::isRefreshingServerTotalsChanged);
    connect(m_follower, &ServerRowFollower::hasFetchedInitialRemoteRunningEntryChanged, this,
        &TimerEngine::hasFetchedInitialRemoteRunningEntryChanged);
}

void TimerEngine::clearMigrationStampede()
{
    // A launch reads every entry waiting for upload first (TimeEntry::readFirstWhere).
    const auto pending = qsizetype(modelContext()
                                       .fetchLoaded<TimeEntry>(matching<TimeEntry>(
                                           [](const TimeEntry &entry) { return entry.needsSync(); }))
                                       .size());
    if (pending > 0)
        qCInfo(lcTimerEngine).noquote()
            << u"clearMigrationStampede: preserving %1 pending local time entries"_s.arg(pending);
}

void TimerEngine::registerChangeObservers()
{
    NotificationCenter *center = environment().notifications;
    m_observations.push_back(
        center->observe(AppNotificationName::taxonomyDidSync, this, [this](const AppNotification &) {
            // After the poster's own work: the taxonomy sync posts before it returns.
            QTimer::singleShot(0, this, [this] { m_follower->followTaxonomySync(); });
        }));
    m_observations.push_back(
        center->observe(AppNotificationName::timeEntriesChanged, this, [this](const AppNotification &) {
            m_uploader->forgetPendingEntries();
            m_totals->scheduleTotalsRefresh();
        }));
    // Any save of the store, by any context, may change which entries wait for upload.
    connect(&modelContext(), &ModelContext::changed, this, [this] {
        m_uploader->forgetPendingEntries();
        m_runningTimer->noticeCurrentEntryDeletion();
    });
}

// The running timer

TimeEntry *TimerEngine::currentEntry() const
{
    return m_runningTimer->currentEntry();
}
bool TimerEngine::isRunning() const
{
    return m_runningTimer->isRunning();
}
double TimerEngine::elapsed() const
{
    return m_runningTimer->elapsed();
}
QUuid TimerEngine::currentEntryId() const
{
    return m_runningTimer->currentEntryId();
}
QString TimerEngine::currentTaskName() const
{
    return m_runningTimer->currentTaskName();
}
void TimerEngine::start(TaskItem &task, const QString &note)
{
    m_runningTimer->start(task, note);
}
BackgroundTask *TimerEngine::stop(bool force, bool silent)
{
    return m_runningTimer->stop(force, silent);
}
void TimerEngine::toggle(TaskItem &task)
{
    m_runningTimer->toggle(task);
}
TaskItem *TimerEngine::lastStoppedTask() const
{
    return m_runningTimer->lastStoppedTask();
}
double TimerEngine::lastStoppedRawDuration() const
{
    return m_runningTimer->lastStoppedRawDuration();
}
double TimerEngine::lastStoppedFinalDuration() const
{
    return m_runningTimer->lastStoppedFinalDuration();
}
std::optional<Decimal> TimerEngine::hourlyRateForNewEntry(const TaskItem &task) const
{
    return m_runningTimer->hourlyRateForNewEntry(task);
}
void TimerEngine::scheduleLongRunningAlert(TimeEntry *entry)
{
    m_runningTimer->scheduleLongRunningAlert(entry);
}
bool TimerEngine::hasPendingStartSync(const QUuid &entryId) const
{
    return m_runningTimer->hasPendingStartSync(entryId);
}
bool TimerEngine::startedHere(const TimeEntry &entry) const
{
    return m_runningTimer->startedHere(entry);
}

// Idle time

const std::optional<IdlePromptState> &TimerEngine::idlePromptState() const
{
    return m_runningTimer->idlePromptState();
}
void TimerEngine::keepIdleTime()
{
    m_runningTimer->keepIdleTime();
}
void TimerEngine::discardIdleTime()
{
    m_runningTimer->discardIdleTime();
}
std::optional<QDateTime> TimerEngine::idleDetectedAt() const
{
    return m_runningTimer->idleDetectedAt();
}
bool TimerEngine::isIdlePolling() const
{
    return m_runningTimer->isIdlePolling();
}
const std::optional<QDateTime> &TimerEngine::lastSleepStartedAt() const
{
    return m_runningTimer->lastSleepStartedAt();
}
const std::optional<double> &TimerEngine::lastSleepDuration() const
{
    return m_runningTimer->lastSleepDuration();
}
void TimerEngine::idleTick(double thresholdSeconds)
{
    m_runningTimer->idleTick(thresholdSeconds);
}

// The uploader

std::vector<TimeEntry *> TimerEngine::pendingSyncEntries()
{
    return m_uploader->pendingSyncEntries();
}
std::optional<QString> TimerEngine::firstPendingSyncError()
{
    return m_uploader->firstPendingSyncError();
}
QCoro::Task<> TimerEngine::pushUnsyncedEntries(int limit)
{
    return m_uploader->pushUnsyncedEntries(limit);
}
void TimerEngine::uploadSoon(int limit)
{
    m_uploader->uploadSoon(limit);
}
QCoro::Task<std::optional<QString>> TimerEngine::pushAndSave(ModelRef<TimeEntry> entry)
{
    return m_uploader->pushAndSave(std::move(entry));
}
void TimerEngine::removeWithTombstone(TimeEntry &entry)
{
    m_uploader->removeWithTombstone(entry);
}

QCoro::Task<> TimerEngine::pushNow(TimeEntrySyncService &sync, TimeEntry &entry)
{
    // Nothing else would send it: the entry is no longer the running one, or never was.
    constexpr int refusedPushUploadLimit = 100;
    const QPointer<TimerEngine> self(this);
    try {
        co_await sync.push(entry);
    } catch (const TimeEntrySyncError &error) {
        if (self && error.kind() == TimeEntrySyncError::Kind::ChangedOnServer)
            self->uploadSoon(refusedPushUploadLimit);
        throw;
    }
}
std::vector<PendingTimeEntrySyncIssue> TimerEngine::pendingSyncIssues()
{
    return m_uploader->pendingSyncIssues();
}
PendingTimeEntrySyncIssue TimerEngine::makeSyncIssue(const TimeEntry &entry) const
{
    return m_uploader->makeSyncIssue(entry);
}
QCoro::Task<bool> TimerEngine::removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry> entry)
{
    return m_uploader->removeLocalRunningDuplicateIfNeeded(std::move(entry));
}
bool TimerEngine::autoCloseStaleRunningEntry(
    TimeEntry &entry, const std::optional<QDateTime> &takeoverStart, const QString &reason)
{
    return m_uploader->autoCloseStaleRunningEntry(entry, takeoverStart, reason);
}
void TimerEngine::syncRunningEntryToRemote(const QString &reason)
{
    m_uploader->syncRunningEntryToRemote(reason);
}
void TimerEngine::backfillMissingWorkspaceIds(const QUuid &workspaceId, const QUuid &userId)
{
    m_uploader->backfillMissingWorkspaceIds(workspaceId, userId);
}

// The server-row follower

QCoro::Task<> TimerEngine::applyRemoteChange(RemoteTimeEntryChange change)
{
    return m_follower->applyRemoteChange(std::move(change));
}
void TimerEngine::queueRealtimeChange(RemoteTimeEntryChange change, const SessionScope &scope)
{
    m_follower->queueRealtimeChange(std::move(change), scope);
}
qsizetype TimerEngine::queuedRealtimeChanges() const
{
    return m_follower->queuedRealtimeChanges();
}
bool TimerEngine::applyPulledRows(const QList<RemoteTimeEntryRow> &rows, const QUuid &userId)
{
    return m_follower->applyPulledRows(rows, userId);
}
QCoro::Task<> TimerEngine::fetchAndUpsertRecentEntries(
    std::optional<QUuid> userId, std::optional<QUuid> workspaceId, int limit)
{
    return m_follower->fetchAndUpsertRecentEntries(std::move(userId), std::move(workspaceId), limit);
}
QCoro::Task<> TimerEngine::syncRemoteRunningEntry(std::optional<QUuid> localEntryId)
{
    return m_follower->syncRemoteRunningEntry(std::move(localEntryId));
}
QCoro::Task<> TimerEngine::refreshRemoteRunningEntry()
{
    return m_follower->refreshRemoteRunningEntry();
}
bool TimerEngine::removeLocalEntryMissingFromServer(const QUuid &entryId)
{
    return m_follower->removeLocalEntryMissingFromServer(entryId);
}
TaskItem *TimerEngine::findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const
{
    return m_follower->findTaskBySupabaseId(supabaseId);
}
BackgroundTask *TimerEngine::realtimeStartupSyncTask() const
{
    return m_follower->realtimeStartupSyncTask();
}
const std::optional<QString> &TimerEngine::lastRealtimeStartupSyncKey() const
{
    return m_follower->lastRealtimeStartupSyncKey();
}
bool TimerEngine::isApplyingRemoteEntryBatch() const
{
    return m_follower->isApplyingRemoteEntryBatch();
}
bool TimerEngine::hasFetchedInitialRemoteRunningEntry() const
{
    return m_follower->hasFetchedInitialRemoteRunningEntry();
}
void TimerEngine::setHasFetchedInitialRemoteRunningEntry(bool fetched)
{
    m_follower->setHasFetchedInitialRemoteRunningEntry(fetched);
}

// The totals

QCoro::Task<> TimerEngine::refetchServerTotals()
{
    return m_totals->refetchServerTotals();
}
QCoro::Task<> TimerEngine::refreshServerTotals(bool force, double minimumInterval)
{
    return m_totals->refreshServerTotals(force, minimumInterval);
}
double TimerEngine::serverTodayTotal() const
{
    return m_totals->todayTotal();
}
double TimerEngine::serverTodayBillableTotal() const
{
    return m_totals->todayBillableTotal();
}
const Decimal &TimerEngine::serverTodayRevenue() const
{
    return m_totals->todayRevenue();
}
qint64 TimerEngine::serverTodayEntryCount() const
{
    return m_totals->todayEntryCount();
}
double TimerEngine::serverWeekTotal() const
{
    return m_totals->weekTotal();
}
qint64 TimerEngine::serverWeekEntryCount() const
{
    return m_totals->weekEntryCount();
}
double TimerEngine::serverMonthTotal() const
{
    return m_totals->monthTotal();
}
const QDateTime &TimerEngine::serverTotalsRefreshedAt() const
{
    return m_totals->refreshedAt();
}
double TimerEngine::runningSecondsSinceTotalsRefresh() const
{
    const TimeEntry *entry = currentEntry();
    if (!entry || !isRunning())
        return 0;
    const QDateTime from = std::max(entry->startedAt(), serverTotalsRefreshedAt());
    return std::max(0.0, double(from.msecsTo(now())) / 1000.0);
}

bool TimerEngine::isRefreshingServerTotals() const
{
    return m_totals->isRefreshing();
}
