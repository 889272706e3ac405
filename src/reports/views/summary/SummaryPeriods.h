#pragma once

#include "reports/views/summary/ReportPeriod.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

class TotalsCalendar;

/// What the summary shows: the kind of period, its offset from the current one and the custom
/// range's two days (any instant of each), with the "weekStartDay" setting they are read with.
struct SummarySelection {
    ReportPeriod period = ReportPeriod::Week;
    /// Whole periods from the current one, negative in the past; ignored for a custom range.
    int offset = 0;
    QDateTime customStart;
    QDateTime customEnd;
    /// 1 starts weeks on Monday; any other value on Sunday.
    qint64 weekStartDay = 1;

    bool operator==(const SummarySelection &) const = default;
};

/// A half-open period [start, end). A custom range whose start lies after its end gives an end at
/// or before the start: an empty interval.
struct PeriodInterval {
    QDateTime start;
    QDateTime end;

    bool isEmpty() const { return !(start < end); }
    bool operator==(const PeriodInterval &) const = default;
};

/// The period computations of the summary, each reading `now` once and storing nothing.
namespace SummaryPeriods {

/// The working calendar: the zone with weeks starting on Monday for "weekStartDay" 1, else Sunday.
TotalsCalendar calendar(qint64 weekStartDay, const QTimeZone &zone);

PeriodInterval periodInterval(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone);
/// This week, whatever the selection.
PeriodInterval currentWeekInterval(qint64 weekStartDay, const QDateTime &now, const QTimeZone &zone);
/// Hours for a day, days for a week, weeks for a month, months for a year; a custom range by day up
/// to 60 days and by month from 61 on.
ReportChartGranularity chartGranularity(
    const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone);
/// "5 March 2025", "3 Mar 2025 – 9 Mar 2025", "March 2025", "2025"; a custom range as a week.
QString periodLabel(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone,
    const QLocale &locale = QLocale());
/// The period part of an export's file name: "2025-03-05", "Week-2025-03-03", "2025-03", "2025" or
/// "2025-03-03_to_2025-03-09".
QString exportPeriodName(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone);
/// Offset 0; a custom range ending today that starts seven days ago or today.
bool isViewingCurrentPeriod(const SummarySelection &selection, const QDateTime &now, const QTimeZone &zone);
/// The instant seven calendar days before `now`: the custom range's default start.
QDateTime sevenDaysBefore(const QDateTime &now, const QTimeZone &zone);
/// Both custom days moved by `delta` times the range's length in days (at least one), each keeping
/// its time of day.
std::pair<QDateTime, QDateTime> shiftedCustomRange(
    const QDateTime &customStart, const QDateTime &customEnd, int delta, const QTimeZone &zone);

} // namespace SummaryPeriods
