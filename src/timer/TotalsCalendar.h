#pragma once

#include <QDateTime>
#include <QTimeZone>

/// The periods of the server totals and the summary, in the user's time zone: hours, days, weeks of
/// the chosen first weekday, months and years. Every step is a calendar step: a day across a
/// daylight-saving change lasts 23 or 25 hours. `offset` moves a period by whole units (-1: the one
/// before).
class TotalsCalendar {
public:
    TotalsCalendar(bool weekStartsOnMonday, QTimeZone zone = QTimeZone::systemTimeZone());

    bool weekStartsOnMonday() const { return m_weekStartsOnMonday; }
    const QTimeZone &zone() const { return m_zone; }
    /// Local midnight of the day that holds `instant`, in UTC.
    QDateTime startOfDay(const QDateTime &instant) const;
    /// The hour that holds `instant`: its start and the next hour's, in UTC.
    std::pair<QDateTime, QDateTime> hour(const QDateTime &instant) const;
    /// The day that holds `instant`: its midnight and the next day's.
    std::pair<QDateTime, QDateTime> day(const QDateTime &instant, int offset = 0) const;
    /// The week that holds `instant`: its first day's midnight and the next week's.
    std::pair<QDateTime, QDateTime> week(const QDateTime &instant, int offset = 0) const;
    /// The month that holds `instant`: midnight of its first day and of the next month's.
    std::pair<QDateTime, QDateTime> month(const QDateTime &instant, int offset = 0) const;
    /// The year that holds `instant`: midnight of 1 January and of the next year's.
    std::pair<QDateTime, QDateTime> year(const QDateTime &instant, int offset = 0) const;

private:
    QDateTime midnight(const QDate &date) const;

    bool m_weekStartsOnMonday;
    QTimeZone m_zone;
};
