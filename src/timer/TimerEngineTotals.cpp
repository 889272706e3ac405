// The long-running alert and the server totals.
#include "timer/TimerEngine.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerLogging.h"
#include "ui/shell/NotificationService.h"

#include <QTimeZone>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds totalsRefreshDebounce {1};
constexpr double totalsRefreshMinimumInterval = 10;
constexpr int forcedRefreshUploadLimit = 10;

struct PeriodTotals {
    TimeTotals today;
    QDateTime todayArrivedAt;
    std::optional<TimeTotals> week;
    TimeTotals month;
};

/// Today, the week and the month, one request after the other; throws the first failure.
QCoro::Task<PeriodTotals> fetchPeriodTotals(QPointer<TimeEntrySyncService> service, QUuid userId,
    QUuid workspaceId, TotalsCalendar calendar, QPointer<const Clock> clock)
{
    PeriodTotals result;
    result.today = co_await service->fetchTotals(userId, workspaceId, calendar.startOfDay(clock->now()));
    result.todayArrivedAt = clock->now();
    if (!service)
        throw std::runtime_error("the sync service is gone");
    const auto [weekStart, weekEnd] = calendar.week(clock->now());
    result.week = co_await service->fetchTotals(userId, workspaceId, weekStart, weekEnd);
    if (!service)
        throw std::runtime_error("the sync service is gone");
    result.month = co_await service->fetchTotals(userId, workspaceId, calendar.startOfMonth(clock->now()));
    co_return result;
}

} // namespace

void TimerEngine::scheduleLongRunningAlert(TimeEntry *entry)
{
    if (!settings().notificationsEnabled() || !entry || !entry->isRunning())
        return;
    const int hours = int(std::clamp<qint64>(settings().longTimerThresholdHours(), 1, 24 * 365 * 100));
    if (entry->longRunningAlertThresholdHours() == hours)
        return;
    QString title;
    if (const TaskItem *task = entry->task())
        title = task->name();
    else
        title = entry->note().isEmpty() ? u"Untitled"_s : entry->note();
    if (m_environment.notificationService)
        m_environment.notificationService->scheduleLongRunningTimerAlert(title, hours, entry->startedAt());
    entry->setLongRunningAlertThresholdHours(hours);
    save(u"record long-running timer alert"_s);
}

TotalsCalendar TimerEngine::totalsCalendar() const
{
    return TotalsCalendar(settings().weekStartsOnMonday());
}

QCoro::Task<> TimerEngine::refetchServerTotals()
{
    if (!m_currentUserId || !m_currentWorkspaceId || !m_syncService)
        co_return;
    const QPointer<TimerEngine> self(this);
    PeriodTotals totals;
    try {
        totals = co_await fetchPeriodTotals(
            m_syncService, *m_currentUserId, *m_currentWorkspaceId, totalsCalendar(), m_environment.clock);
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"refetchServerTotals failed: %1"_s.arg(TimerLogText::failure(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    m_serverTodayTotal = double(totals.today.totalSeconds);
    m_serverTodayEntryCount = totals.today.entryCount;
    m_serverTodayBillableTotal = double(totals.today.billableSeconds);
    m_serverTodayRevenue = totals.today.revenue;
    if (totals.week) {
        m_serverWeekTotal = double(totals.week->totalSeconds);
        m_serverWeekEntryCount = totals.week->entryCount;
    }
    m_serverMonthTotal = double(totals.month.totalSeconds);
    m_serverTotalsRefreshedAt = now();
    Q_EMIT serverTotalsChanged();
    m_environment.notifications->post(AppNotificationName::timerTotalsDidRefresh);
    qCInfo(lcTimerEngine).noquote() << u"refetchServerTotals: today=%1s week=%2s month=%3s"_s.arg(
        QString::number(totals.today.totalSeconds), TimerLogText::seconds(m_serverWeekTotal),
        QString::number(totals.month.totalSeconds));
}

QCoro::Task<> TimerEngine::refreshServerTotals(bool force, double minimumInterval)
{
    if (!m_currentUserId || !m_currentWorkspaceId || !m_syncService) {
        qCInfo(lcTimerEngine).noquote()
            << u"refreshServerTotals: missing userId/workspaceId/syncService, skipping"_s;
        co_return;
    }
    if (m_isRefreshingServerTotals) {
        qCDebug(lcTimerEngine).noquote() << u"refreshServerTotals: already running, skipping duplicate"_s;
        co_return;
    }
    if (minimumInterval > 0 && double(m_serverTotalsRefreshedAt.msecsTo(now())) / 1000.0 < minimumInterval) {
        qCDebug(lcTimerEngine).noquote() << u"refreshServerTotals: recently refreshed, skipping duplicate"_s;
        co_return;
    }
    setRefreshingServerTotals(true);
    const QPointer<TimerEngine> self(this);
    const TotalsCalendar calendar = totalsCalendar();
    qCInfo(lcTimerEngine).noquote() << u"refreshServerTotals: startOfToday=%1 tz=%2"_s.arg(
        calendar.startOfDay(now()).toString(Qt::ISODate), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    try {
        const PeriodTotals totals = co_await fetchPeriodTotals(
            m_syncService, *m_currentUserId, *m_currentWorkspaceId, calendar, m_environment.clock);
        if (self) {
            qCInfo(lcTimerEngine).noquote() << u"refreshServerTotals: today=%1s entries=%2 running=%3"_s.arg(
                QString::number(totals.today.totalSeconds), QString::number(totals.today.entryCount),
                totals.today.hasRunning ? u"true"_s : u"false"_s);
            m_serverTodayTotal = double(totals.today.totalSeconds);
            m_serverTodayBillableTotal = double(totals.today.billableSeconds);
            m_serverTodayRevenue = totals.today.revenue;
            m_serverTodayEntryCount = totals.today.entryCount;
            if (totals.week) {
                m_serverWeekTotal = double(totals.week->totalSeconds);
                m_serverWeekEntryCount = totals.week->entryCount;
            }
            m_serverMonthTotal = double(totals.month.totalSeconds);
            m_serverTotalsRefreshedAt = totals.todayArrivedAt;
            Q_EMIT serverTotalsChanged();
            m_environment.notifications->post(AppNotificationName::timerTotalsDidRefresh);
            qCInfo(lcTimerEngine).noquote()
                << u"refreshServerTotals: month=%1s"_s.arg(QString::number(totals.month.totalSeconds));
        }
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"refreshServerTotals failed: %1"_s.arg(TimerLogText::failure(std::current_exception()));
    }
    // A forced refresh also catches up on uploads, whether or not the totals arrived.
    if (force && self)
        co_await self->pushUnsyncedEntries(forcedRefreshUploadLimit);
    if (self)
        setRefreshingServerTotals(false);
}

void TimerEngine::scheduleTotalsRefresh()
{
    if (m_totalsRefreshTask)
        m_totalsRefreshTask->cancel();
    m_totalsRefreshTask = BackgroundTask::start(
        this, [](QPointer<TimerEngine> self, CancellationToken token) -> QCoro::Task<> {
            if (!self || !co_await Waits::sleepFor(self->m_environment.clock, totalsRefreshDebounce, token)
                || !self)
                co_return;
            co_await self->refreshServerTotals(false, totalsRefreshMinimumInterval);
        });
}
