#include "timer/TotalsCalendar.h"

TotalsCalendar::TotalsCalendar(bool weekStartsOnMonday, QTimeZone zone)
    : m_weekStartsOnMonday(weekStartsOnMonday)
    , m_zone(std::move(zone))
{
}

QDateTime TotalsCalendar::midnight(const QDate &date) const
{
    // startOfDay copes with a zone whose clocks skip midnight.
    return date.startOfDay(m_zone).toUTC();
}

QDateTime TotalsCalendar::startOfDay(const QDateTime &instant) const
{
    return midnight(instant.toTimeZone(m_zone).date());
}

std::pair<QDateTime, QDateTime> TotalsCalendar::week(const QDateTime &instant) const
{
    const QDate day = instant.toTimeZone(m_zone).date();
    const int firstDay = m_weekStartsOnMonday ? Qt::Monday : Qt::Sunday;
    const int back = (day.dayOfWeek() - firstDay + 7) % 7;
    const QDate first = day.addDays(-back);
    return {midnight(first), midnight(first.addDays(7))};
}

std::pair<QDateTime, QDateTime> TotalsCalendar::day(const QDateTime &instant) const
{
    const QDate date = instant.toTimeZone(m_zone).date();
    return {midnight(date), midnight(date.addDays(1))};
}

std::pair<QDateTime, QDateTime> TotalsCalendar::month(const QDateTime &instant) const
{
    const QDate date = instant.toTimeZone(m_zone).date();
    const QDate first(date.year(), date.month(), 1);
    return {midnight(first), midnight(first.addMonths(1))};
}
