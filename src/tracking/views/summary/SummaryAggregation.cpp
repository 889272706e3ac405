#include "tracking/views/summary/SummaryAggregation.h"

#include "models/DateRangePreset.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "timer/TimerEngine.h"

#include <QJsonValue>

#include <algorithm>
#include <array>

namespace SummaryAggregation {

namespace {

bool passesScope(const TimeEntry &entry, const SummaryInputs &inputs)
{
    if (!inputs.workspaceId)
        return false;
    return inputs.isManager ? entry.belongsToWorkspace(inputs.workspaceId)
                            : entry.isInScope(inputs.workspaceId, inputs.userId);
}

struct Window {
    QDateTime start;
    QDateTime end;
    bool contains(const QDateTime &at) const { return at >= start && at < end; }
};

/// A window as long as the elapsed part of the period, starting `shift` earlier in local time.
template <typename Shift>
Window comparisonWindow(
    const QDateTime &periodStart, const QDateTime &now, const QTimeZone &zone, Shift shift)
{
    QDateTime start = shift(periodStart.toTimeZone(zone)).toUTC();
    if (!start.isValid())
        start = periodStart;
    return {start, start.addMSecs(periodStart.msecsTo(now))};
}

} // namespace

std::vector<const TimeEntry *> scopedEntries(
    const std::vector<TimeEntry *> &entries, const SummaryInputs &inputs)
{
    std::vector<const TimeEntry *> scoped;
    for (const TimeEntry *entry : entries) {
        if (passesScope(*entry, inputs))
            scoped.push_back(entry);
    }
    return scoped;
}

double liveSecondsSinceTotalsRefresh(const SummaryInputs &inputs, const QDateTime &now)
{
    if (!inputs.isRunning)
        return 0;
    QDateTime base = inputs.currentEntry ? inputs.currentEntry->startedAt() : TimerEngine::distantPast();
    if (inputs.serverTotalsRefreshedAt.isValid() && inputs.serverTotalsRefreshedAt > base)
        base = inputs.serverTotalsRefreshedAt;
    return std::max(0.0, double(base.msecsTo(now)) / 1000.0);
}

SummaryTrend trendOf(double delta)
{
    if (delta > 60)
        return SummaryTrend::Up;
    if (delta < -60)
        return SummaryTrend::Down;
    return SummaryTrend::Flat;
}

SummaryFigures aggregate(
    const std::vector<TimeEntry *> &entries, const SummaryInputs &inputs, const QDateTime &now)
{
    const QTimeZone &zone = inputs.zone;
    const QDateTime local = now.toTimeZone(zone);
    const QDate today = local.date();
    const QDateTime todayStart = QDateTime(today, QTime(0, 0), zone).toUTC();
    const QDate weekStartDate = ::weekStart(today, firstDayOfWeek(inputs.weekStartDay));
    const QDateTime weekStart = QDateTime(weekStartDate, QTime(0, 0), zone).toUTC();
    const QDateTime monthStart = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0), zone).toUTC();
    const std::array<QDateTime, 3> starts {todayStart, weekStart, monthStart};
    // Where each period ends, as the server totals and the ledger count: today and the week whole,
    // the month up to the end of today. An entry dated later is not the period's.
    const QDateTime tomorrowStart = QDateTime(today.addDays(1), QTime(0, 0), zone).toUTC();
    const std::array<QDateTime, 3> ends {
        tomorrowStart, QDateTime(weekStartDate.addDays(7), QTime(0, 0), zone).toUTC(), tomorrowStart};

    const auto weekEarlier = [](const QDateTime &at) { return at.addDays(-7); };
    const auto monthEarlier = [](const QDateTime &at) { return at.addMonths(-1); };
    const std::array<Window, 3> windows {comparisonWindow(todayStart, now, zone, weekEarlier),
        comparisonWindow(weekStart, now, zone, weekEarlier),
        comparisonWindow(monthStart, now, zone, monthEarlier)};
    const QDateTime earliest = std::min({windows[0].start, monthStart, windows[1].start, windows[2].start});

    std::array<double, 3> totals {};
    std::array<Decimal, 3> amounts {};
    std::array<double, 3> windowTotals {};
    for (const TimeEntry *entry : scopedEntries(entries, inputs)) {
        if (!entry->endedAt() || entry->startedAt() < earliest)
            continue;
        const double seconds = entry->effectiveDuration(now);
        Decimal amount;
        if (inputs.isManager && entry->isBillable() && inputs.settings) {
            if (const std::optional<Decimal> rate = entry->effectiveHourlyRate(*inputs.settings))
                amount = *rate * Decimal::fromJson(QJsonValue(seconds / 3600.0)).value_or(Decimal());
        }
        for (size_t period = 0; period < 3; ++period) {
            if (entry->startedAt() >= starts[period] && entry->startedAt() < ends[period]) {
                totals[period] += seconds;
                amounts[period] += amount;
            }
            if (windows[period].contains(entry->startedAt()))
                windowTotals[period] += seconds;
        }
    }

    const std::array<double, 3> serverTotals {
        inputs.serverTodayTotal, inputs.serverWeekTotal, inputs.serverMonthTotal};
    const double extra = liveSecondsSinceTotalsRefresh(inputs, now);
    const TimeEntry *running = inputs.isRunning ? inputs.currentEntry : nullptr;
    for (size_t period = 0; period < 3; ++period) {
        if (inputs.isManager && serverTotals[period] > 0)
            totals[period] = serverTotals[period] + extra;
        else if (running && running->startedAt() >= starts[period] && passesScope(*running, inputs))
            totals[period] += inputs.elapsed;
    }

    SummaryFigures figures;
    figures.todayTotal = totals[0];
    figures.weekTotal = totals[1];
    figures.monthTotal = totals[2];
    figures.todayAmount = amounts[0];
    figures.weekAmount = amounts[1];
    figures.monthAmount = amounts[2];
    figures.todayDelta = totals[0] - windowTotals[0];
    figures.weekDelta = totals[1] - windowTotals[1];
    figures.monthDelta = totals[2] - windowTotals[2];
    figures.todayTrend = trendOf(figures.todayDelta);
    figures.weekTrend = trendOf(figures.weekDelta);
    figures.monthTrend = trendOf(figures.monthDelta);
    return figures;
}

} // namespace SummaryAggregation
