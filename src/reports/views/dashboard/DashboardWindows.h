#pragma once

#include <QDateTime>
#include <QTimeZone>

/// A half-open window [start, end).
struct DashboardWindow {
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime &instant) const { return start <= instant && instant < end; }
    bool operator==(const DashboardWindow &) const = default;
};

/// The dashboard's windows at one moment, in the user's zone, weeks from Monday when
/// "weekStartDay" is 1 and from Sunday for any other value. Calendar steps: a day across a
/// daylight-saving change lasts 23 or 25 hours.
struct DashboardWindows {
    DashboardWindow today;
    DashboardWindow week;
    DashboardWindow month;
    /// The month up to the end of today.
    DashboardWindow monthToDate;
    /// The same weekday a week ago, from its midnight to the current time of day.
    DashboardWindow sameDayLastWeek;
    DashboardWindow previousWeek;
    /// The previous week up to the same point of the week.
    DashboardWindow previousWeekToDate;
    /// The previous month up to and including the same day of the month (its last day at most).
    DashboardWindow previousMonthToSameDay;

    static DashboardWindows at(const QDateTime &now, qint64 weekStartDay, const QTimeZone &zone);
};
