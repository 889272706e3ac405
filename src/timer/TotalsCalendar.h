#pragma once

#include <QDateTime>
#include <QTimeZone>

/// The periods of the server totals, in the user's time zone: today, the week of the chosen first
/// weekday, and the month.
class TotalsCalendar {
public:
    TotalsCalendar(bool weekStartsOnMonday, QTimeZone zone = QTimeZone::systemTimeZone());

    bool weekStartsOnMonday() const { return m_weekStartsOnMonday; }
    /// Local midnight of the day that holds `instant`, in UTC.
    QDateTime startOfDay(const QDateTime &instant) const;
    /// The day that holds `instant`: its midnight and the next day's.
    std::pair<QDateTime, QDateTime> day(const QDateTime &instant) const;
    /// The week that holds `instant`: its first day's midnight and the next week's.
    std::pair<QDateTime, QDateTime> week(const QDateTime &instant) const;
    /// The month that holds `instant`: midnight of its first day and of the next month's.
    std::pair<QDateTime, QDateTime> month(const QDateTime &instant) const;

private:
    QDateTime midnight(const QDate &date) const;

    bool m_weekStartsOnMonday;
    QTimeZone m_zone;
};
