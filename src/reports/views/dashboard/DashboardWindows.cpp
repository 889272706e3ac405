#include "reports/views/dashboard/DashboardWindows.h"

#include "timer/TotalsCalendar.h"

DashboardWindows DashboardWindows::at(const QDateTime &now, qint64 weekStartDay, const QTimeZone &zone)
{
    const TotalsCalendar calendar(weekStartDay == 1, zone);
    DashboardWindows windows;
    const auto window = [](const std::pair<QDateTime, QDateTime> &range) {
        return DashboardWindow {range.first, range.second};
    };
    windows.today = window(calendar.day(now));
    windows.week = window(calendar.week(now));
    windows.month = window(calendar.month(now));
    windows.monthToDate = {windows.month.start, std::min(windows.month.end, windows.today.end)};

    const qint64 intoDay = windows.today.start.msecsTo(now);
    const QDateTime weekAgo = calendar.day(now, -7).first;
    windows.sameDayLastWeek = {weekAgo, weekAgo.addMSecs(intoDay)};

    windows.previousWeek = window(calendar.week(now, -1));
    windows.previousWeekToDate
        = {windows.previousWeek.start, windows.previousWeek.start.addMSecs(windows.week.start.msecsTo(now))};

    // Day D of the previous month, D being today's day of the month or that month's last day.
    const QDateTime previousMonthStart = calendar.month(now, -1).first;
    const QDate previousFirst = previousMonthStart.toTimeZone(zone).date();
    const int day = std::min(now.toTimeZone(zone).date().day(), previousFirst.daysInMonth());
    const QDate sameDay(previousFirst.year(), previousFirst.month(), day);
    windows.previousMonthToSameDay
        = {previousMonthStart, calendar.day(QDateTime(sameDay, QTime(12, 0), zone)).second};
    return windows;
}
