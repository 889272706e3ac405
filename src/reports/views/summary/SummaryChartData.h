#pragma once

#include "reports/ReportExportRecords.h"
#include "reports/views/summary/ReportPeriod.h"
#include "reports/views/summary/SummaryPeriods.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

class TimeEntry;
class TotalsCalendar;
struct SummaryEntryFacts;

/// A built chart: its points in drawing order and the hours of every bucket, oldest first.
struct SummaryChart {
    std::vector<ChartDataPoint> points;
    std::vector<std::pair<QDateTime, double>> totalsByBucket;
};

struct SummaryChartInputs {
    ReportPeriod period = ReportPeriod::Week;
    PeriodInterval interval;
    ReportChartGranularity granularity = ReportChartGranularity::Day;
    std::optional<QUuid> filterTaskId;
    qint64 weekStartDay = 1;
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

/// The summary's stacked hours chart, built from the period's entries.
namespace SummaryChartData {

inline const QString yearBarColor = QStringLiteral("#8E8E93");
inline const QString placeholderColor = QStringLiteral("#D1D1D6");

/// A bucket start as the points' ids write it: seconds since 2001-01-01 UTC, shortest text, with a
/// digit after the point ("789000000.0").
QString pointTime(const QDateTime &bucketStart);
/// The start of the bucket of `granularity` holding `instant`.
QDateTime bucketStart(
    const TotalsCalendar &calendar, ReportChartGranularity granularity, const QDateTime &instant);
/// Every bucket touching the interval, ascending; the first may begin before it. None when empty.
std::vector<QDateTime> chartBucketStarts(
    const PeriodInterval &interval, ReportChartGranularity granularity, const TotalsCalendar &calendar);
/// One segment per task and bucket (a year: one grey bar per month, with time of every entry), a
/// placeholder for every bucket without one, in drawing order. Entries without a task are left out
/// but of a year's bars.
std::vector<ChartDataPoint> buildChartData(
    const std::vector<TimeEntry *> &periodEntries, const SummaryChartInputs &inputs);
/// The same from the facts a load read.
std::vector<ChartDataPoint> buildChartData(
    const std::vector<SummaryEntryFacts> &periodFacts, const SummaryChartInputs &inputs);
/// The points with each bucket's hours.
SummaryChart withTotals(std::vector<ChartDataPoint> points);

} // namespace SummaryChartData
