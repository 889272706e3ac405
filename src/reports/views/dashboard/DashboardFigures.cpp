#include "reports/views/dashboard/DashboardFigures.h"

#include "reports/views/dashboard/DashboardScopedEntries.h"

using namespace Qt::StringLiterals;

namespace DashboardFigures {

double currentTotal(double serverTotal, const DashboardWindow &window, bool upperBound,
    const DashboardScopedEntries &entries, const DashboardTimerFacts &timer)
{
    if (serverTotal > 0)
        return serverTotal + timer.liveAddition;
    double total = entries.finishedSeconds(window);
    // The running entry is never among the finished ones, so it is not counted twice; it counts
    // whatever its workspace.
    if (timer.runningStart && *timer.runningStart >= window.start
        && (!upperBound || *timer.runningStart < window.end))
        total += timer.elapsed;
    return total;
}

std::array<DashboardHeadline, 3> headlines(
    const DashboardWindows &windows, const DashboardScopedEntries &entries, const DashboardTimerFacts &timer)
{
    const QString lastWeek = u"vs last week"_s;
    return {
        DashboardHeadline {u"Today"_s, lastWeek,
            currentTotal(timer.serverToday, windows.today, false, entries, timer),
            entries.finishedSeconds(windows.sameDayLastWeek)},
        DashboardHeadline {u"This Week"_s, lastWeek,
            currentTotal(timer.serverWeek, windows.week, true, entries, timer),
            entries.finishedSeconds(windows.previousWeekToDate)},
        DashboardHeadline {u"This Month"_s, u"vs last month"_s,
            currentTotal(timer.serverMonth, windows.monthToDate, true, entries, timer),
            entries.finishedSeconds(windows.previousMonthToSameDay)},
    };
}

} // namespace DashboardFigures
