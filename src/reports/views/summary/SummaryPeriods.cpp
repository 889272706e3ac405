#include "reports/views/summary/SummaryPeriods.h"

#include "timer/TotalsCalendar.h"

using namespace Qt::StringLiterals;

namespace {

QDate summaryLocalDate(const QDateTime &instant, const QTimeZone &zone)
{
    return instant.toTimeZone(zone).date();
}

// The last day of an interval: the day before its exclusive end.
QDate summaryLastDay(const PeriodInterval &interval, const QTimeZone &zone)
{
    return interval.end.toTimeZone(zone).addDays(-1).date();
}

QDateTime summaryShiftedByDays(const QDateTime &instant, qint64 days, const QTimeZone &zone)
{
    // Calendar days in the zone: the time of day stays across a daylight-saving change.
    return instant.toTimeZone(zone).addDays(days).toUTC();
}

} // namespace

namespace SummaryPeriods {

TotalsCalendar calendar(qint64 weekStartDay, const QTimeZone &zone)
{
    return TotalsCalendar(weekStartDay == 1, zone);
}

PeriodInterval periodInterval(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone)
{
    const TotalsCalendar cal = calendar(selection.weekStartDay, zone);
    std::pair<QDateTime, QDateTime> range;
    switch (selection.period) {
    case ReportPeriod::Day:
        range = cal.day(now, selection.offset);
        break;
    case ReportPeriod::Week:
        range = cal.week(now, selection.offset);
        break;
    case ReportPeriod::Month:
        range = cal.month(now, selection.offset);
        break;
    case ReportPeriod::Year:
        range = cal.year(now, selection.offset);
        break;
    case ReportPeriod::Custom:
        // The two days are kept in the order stored: a start after the end gives an empty range.
        range = {cal.day(selection.customStart).first, cal.day(selection.customEnd).second};
        break;
    }
    return {range.first, range.second};
}

PeriodInterval currentWeekInterval(qint64 weekStartDay, const QDateTime &now, const QTimeZone &zone)
{
    const auto [start, end] = calendar(weekStartDay, zone).week(now);
    return {start, end};
}

ReportChartGranularity chartGranularity(
    const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone)
{
    switch (selection.period) {
    case ReportPeriod::Day:
        return ReportChartGranularity::Hour;
    case ReportPeriod::Week:
        return ReportChartGranularity::Day;
    case ReportPeriod::Month:
        return ReportChartGranularity::Week;
    case ReportPeriod::Year:
        return ReportChartGranularity::Month;
    case ReportPeriod::Custom:
        break;
    }
    const PeriodInterval interval = periodInterval(selection, now, zone);
    const qint64 days = summaryLocalDate(interval.start, zone).daysTo(summaryLocalDate(interval.end, zone));
    return days >= 61 ? ReportChartGranularity::Month : ReportChartGranularity::Day;
}

QString periodLabel(
    const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    const PeriodInterval interval = periodInterval(selection, now, zone);
    const QDate start = summaryLocalDate(interval.start, zone);
    switch (selection.period) {
    case ReportPeriod::Day:
        return locale.toString(start, u"d MMMM yyyy"_s);
    case ReportPeriod::Month:
        return locale.toString(start, u"MMMM yyyy"_s);
    case ReportPeriod::Year:
        return locale.toString(start, u"yyyy"_s);
    case ReportPeriod::Week:
    case ReportPeriod::Custom:
        break;
    }
    return locale.toString(start, u"d MMM yyyy"_s) + u" – "_s
        + locale.toString(summaryLastDay(interval, zone), u"d MMM yyyy"_s);
}

QString exportPeriodName(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone)
{
    const PeriodInterval interval = periodInterval(selection, now, zone);
    const QDate start = summaryLocalDate(interval.start, zone);
    switch (selection.period) {
    case ReportPeriod::Day:
        return start.toString(u"yyyy-MM-dd"_s);
    case ReportPeriod::Week:
        return u"Week-"_s + start.toString(u"yyyy-MM-dd"_s);
    case ReportPeriod::Month:
        return start.toString(u"yyyy-MM"_s);
    case ReportPeriod::Year:
        return start.toString(u"yyyy"_s);
    case ReportPeriod::Custom:
        break;
    }
    return start.toString(u"yyyy-MM-dd"_s) + u"_to_"_s
        + summaryLastDay(interval, zone).toString(u"yyyy-MM-dd"_s);
}

QDateTime sevenDaysBefore(const QDateTime &now, const QTimeZone &zone)
{
    return summaryShiftedByDays(now, -7, zone);
}

bool isViewingCurrentPeriod(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone)
{
    if (selection.period != ReportPeriod::Custom)
        return selection.offset == 0;
    const QDate today = summaryLocalDate(now, zone);
    if (summaryLocalDate(selection.customEnd, zone) != today)
        return false;
    const QDate start = summaryLocalDate(selection.customStart, zone);
    return start == summaryLocalDate(sevenDaysBefore(now, zone), zone) || start == today;
}

std::pair<QDateTime, QDateTime> shiftedCustomRange(
    const QDateTime &customStart, const QDateTime &customEnd, int delta, const QTimeZone &zone)
{
    const qint64 days = summaryLocalDate(customStart, zone).daysTo(summaryLocalDate(customEnd, zone));
    const qint64 span = std::max<qint64>(days + 1, 1);
    const qint64 step = qint64(delta) * span;
    return {summaryShiftedByDays(customStart, step, zone), summaryShiftedByDays(customEnd, step, zone)};
}

} // namespace SummaryPeriods
