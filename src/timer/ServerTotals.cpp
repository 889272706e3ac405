// The server totals of the signed-in scope.
#include "timer/ServerTotals.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Waits.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/ScopeCheck.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerSettings.h"
#include "timer/TimerUploader.h"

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

/// Today, the week and the month, one request after the other; throws the first failure. Stops
/// early once the scope ended: the caller drops the result then.
QCoro::Task<PeriodTotals> fetchPeriodTotals(QPointer<TimeEntrySyncService> service, QUuid userId,
    QUuid workspaceId, TotalsCalendar calendar, QPointer<const Clock> clock, SessionScope scope)
{
    // The periods the ledger and the summary sum: today, the week, and the month up to the end of
    // today, each a whole calendar span, so an entry dated later today counts as it does there, and
    // one dated tomorrow is not today's. The bounds are locals: g++ 12 destroys a throwing co_await's
    // temporaries twice.
    const auto [dayStart, dayEnd] = calendar.day(clock->now());
    const std::optional<QDateTime> dayBound = dayEnd;
    PeriodTotals result;
    result.today = co_await service->fetchTotals(userId, workspaceId, dayStart, dayBound);
    result.todayArrivedAt = clock->now();
    if (!scope.isCurrent())
        co_return result;
    if (!service)
        throw std::runtime_error("the sync service is gone");
    const auto [weekStart, weekEnd] = calendar.week(clock->now());
    const std::optional<QDateTime> weekBound = weekEnd;
    result.week = co_await service->fetchTotals(userId, workspaceId, weekStart, weekBound);
    if (!scope.isCurrent())
        co_return result;
    if (!service)
        throw std::runtime_error("the sync service is gone");
    const QDateTime monthNow = clock->now();
    const QDateTime monthStart = calendar.month(monthNow).first;
    const std::optional<QDateTime> monthBound = calendar.day(monthNow).second;
    result.month = co_await service->fetchTotals(userId, workspaceId, monthStart, monthBound);
    co_return result;
}

} // namespace

ServerTotals::ServerTotals(TimerCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_refreshedAt(TimerCore::distantPast())
{
}

TotalsCalendar ServerTotals::totalsCalendar() const
{
    return TotalsCalendar(m_core.settings().weekStartsOnMonday());
}

QCoro::Task<> ServerTotals::refetchServerTotals()
{
    if (!m_core.currentUserId() || !m_core.currentWorkspaceId() || !m_core.timeEntrySyncService())
        co_return;
    const QPointer<ServerTotals> self(this);
    const SessionScope scope = m_core.sessionScope();
    // Arguments as locals: g++ 12 destroys a throwing co_await's temporaries twice.
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    const QPointer<const Clock> clock = m_core.environment().clock;
    const QUuid userId = *m_core.currentUserId();
    const QUuid workspaceId = *m_core.currentWorkspaceId();
    const TotalsCalendar calendar = totalsCalendar();
    PeriodTotals totals;
    try {
        totals = co_await fetchPeriodTotals(service, userId, workspaceId, calendar, clock, scope);
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"refetchServerTotals failed: %1"_s.arg(TimerLogText::failure(std::current_exception()));
        co_return;
    }
    if (!self || !scopeStillCurrent(scope, u"server totals"_s))
        co_return;
    m_todayTotal = double(totals.today.totalSeconds);
    m_todayEntryCount = totals.today.entryCount;
    m_todayBillableTotal = double(totals.today.billableSeconds);
    m_todayRevenue = totals.today.revenue;
    if (totals.week) {
        m_weekTotal = double(totals.week->totalSeconds);
        m_weekEntryCount = totals.week->entryCount;
    }
    m_monthTotal = double(totals.month.totalSeconds);
    m_refreshedAt = m_core.now();
    Q_EMIT changed();
    m_core.environment().notifications->post(AppNotificationName::timerTotalsDidRefresh);
    qCInfo(lcTimerEngine).noquote() << u"refetchServerTotals: today=%1s week=%2s month=%3s"_s.arg(
        QString::number(totals.today.totalSeconds), TimerLogText::seconds(m_weekTotal),
        QString::number(totals.month.totalSeconds));
}

QCoro::Task<> ServerTotals::refreshServerTotals(bool force, double minimumInterval)
{
    if (!m_core.currentUserId() || !m_core.currentWorkspaceId() || !m_core.timeEntrySyncService()) {
        qCInfo(lcTimerEngine).noquote()
            << u"refreshServerTotals: missing userId/workspaceId/syncService, skipping"_s;
        co_return;
    }
    // A refresh of a scope that ended does not hold this one back: its answer will be dropped.
    if (m_isRefreshing && m_refreshingScope.isCurrent()) {
        qCDebug(lcTimerEngine).noquote() << u"refreshServerTotals: already running, skipping duplicate"_s;
        co_return;
    }
    if (minimumInterval > 0 && double(m_refreshedAt.msecsTo(m_core.now())) / 1000.0 < minimumInterval) {
        qCDebug(lcTimerEngine).noquote() << u"refreshServerTotals: recently refreshed, skipping duplicate"_s;
        co_return;
    }
    const SessionScope scope = m_core.sessionScope();
    m_refreshingScope = scope;
    const quint64 generation = ++m_refreshGeneration;
    setRefreshing(true);
    const QPointer<ServerTotals> self(this);
    // Arguments as locals: g++ 12 destroys a throwing co_await's temporaries twice.
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    const QPointer<const Clock> clock = m_core.environment().clock;
    const QUuid userId = *m_core.currentUserId();
    const QUuid workspaceId = *m_core.currentWorkspaceId();
    const TotalsCalendar calendar = totalsCalendar();
    qCInfo(lcTimerEngine).noquote() << u"refreshServerTotals: startOfToday=%1 tz=%2"_s.arg(
        calendar.startOfDay(m_core.now()).toString(Qt::ISODate),
        QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    try {
        const PeriodTotals totals
            = co_await fetchPeriodTotals(service, userId, workspaceId, calendar, clock, scope);
        if (self && scopeStillCurrent(scope, u"server totals"_s)) {
            qCInfo(lcTimerEngine).noquote() << u"refreshServerTotals: today=%1s entries=%2 running=%3"_s.arg(
                QString::number(totals.today.totalSeconds), QString::number(totals.today.entryCount),
                totals.today.hasRunning ? u"true"_s : u"false"_s);
            m_todayTotal = double(totals.today.totalSeconds);
            m_todayBillableTotal = double(totals.today.billableSeconds);
            m_todayRevenue = totals.today.revenue;
            m_todayEntryCount = totals.today.entryCount;
            if (totals.week) {
                m_weekTotal = double(totals.week->totalSeconds);
                m_weekEntryCount = totals.week->entryCount;
            }
            m_monthTotal = double(totals.month.totalSeconds);
            m_refreshedAt = totals.todayArrivedAt;
            Q_EMIT changed();
            m_core.environment().notifications->post(AppNotificationName::timerTotalsDidRefresh);
            qCInfo(lcTimerEngine).noquote()
                << u"refreshServerTotals: month=%1s"_s.arg(QString::number(totals.month.totalSeconds));
        }
    } catch (...) {
        qCCritical(lcTimerEngine).noquote()
            << u"refreshServerTotals failed: %1"_s.arg(TimerLogText::failure(std::current_exception()));
    }
    // A forced refresh also catches up on uploads, whether or not the totals arrived.
    if (force && self && scope.isCurrent())
        co_await self->uploader().pushUnsyncedEntries(forcedRefreshUploadLimit);
    if (self && generation == m_refreshGeneration)
        setRefreshing(false);
}

void ServerTotals::scheduleTotalsRefresh()
{
    if (m_refreshTask)
        m_refreshTask->cancel();
    m_refreshTask = BackgroundTask::start(
        this, [](QPointer<ServerTotals> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            const bool waited
                = co_await Waits::sleepFor(self->m_core.environment().clock, totalsRefreshDebounce, token);
            if (!waited || !self)
                co_return;
            co_await self->refreshServerTotals(false, totalsRefreshMinimumInterval);
        });
}

void ServerTotals::reset()
{
    const bool hadTotals = m_todayTotal != 0 || m_todayBillableTotal != 0 || !m_todayRevenue.isZero()
        || m_todayEntryCount != 0 || m_weekTotal != 0 || m_weekEntryCount != 0 || m_monthTotal != 0
        || m_refreshedAt != TimerCore::distantPast();
    m_todayTotal = 0;
    m_todayBillableTotal = 0;
    m_todayRevenue = Decimal();
    m_todayEntryCount = 0;
    m_weekTotal = 0;
    m_weekEntryCount = 0;
    m_monthTotal = 0;
    m_refreshedAt = TimerCore::distantPast();
    if (hadTotals)
        Q_EMIT changed();
}

void ServerTotals::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    Q_EMIT isRefreshingChanged();
}
