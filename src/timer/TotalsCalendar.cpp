#include "timer/TotalsCalendar.h"

#include "models/DateRangePreset.h"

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

std::pair<QDateTime, QDateTime> TotalsCalendar::hour(const QDateTime &instant) const
{
    // The offset in force at the instant, so the repeated hour of a fall-back night stays itself.
    const QDateTime utc = instant.toUTC();
    const qint64 offsetMs = qint64(m_zone.offsetFromUtc(utc)) * 1000;
    const qint64 local = utc.toMSecsSinceEpoch() + offsetMs;
    constexpr qint64 hourMs = 3600 * 1000;
    const qint64 floored = local - ((local % hourMs) + hourMs) % hourMs;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(floored - offsetMs, Qt::UTC);
    return {start, start.addSecs(3600)};
}

std::pair<QDateTime, QDateTime> TotalsCalendar::week(const QDateTime &instant, int offset) const
{
    const QDate first
        = weekStart(instant.toTimeZone(m_zone).date(), m_weekStartsOnMonday ? Qt::Monday : Qt::Sunday)
              .addDays(qint64(offset) * 7);
    return {midnight(first), midnight(first.addDays(7))};
}

std::pair<QDateTime, QDateTime> TotalsCalendar::day(const QDateTime &instant, int offset) const
{
    const QDate date = instant.toTimeZone(m_zone).date().addDays(offset);
    return {midnight(date), midnight(date.addDays(1))};
}

std::pair<QDateTime, QDateTime> TotalsCalendar::month(const QDateTime &instant, int offset) const
{
    const QDate date = instant.toTimeZone(m_zone).date();
    const QDate first = QDate(date.year(), date.month(), 1).addMonths(offset);
    return {midnight(first), midnight(first.addMonths(1))};
}

std::pair<QDateTime, QDateTime> TotalsCalendar::year(const QDateTime &instant, int offset) const
{
    const QDate date = instant.toTimeZone(m_zone).date();
    const QDate first(date.year() + offset, 1, 1);
    return {midnight(first), midnight(first.addYears(1))};
}
