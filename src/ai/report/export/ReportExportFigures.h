#pragma once

#include "ai/report/AIReportVisualization.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class AIReport;
class TimeEntry;

/// One bar of a drawn chart.
struct ChartSlice {
    QString label;
    double value = 0;
    QColor color;
};

struct DailyHoursPoint {
    QDate day;
    double hours = 0;
};

/// Which sections a report's PDF gets.
struct ReportPDFLayout {
    AIReportLayoutProfile profile = AIReportLayoutProfile::FullPortfolio;
    bool includesReportBody = true;
    bool usesClientAllocationChart = true;
    bool includesAllocationTable = true;
};

/// The figures of a report's PDF: its layout plan, colours, totals, the orders of days, clients,
/// projects and tasks, and the chart bars made from them. Client groups and task buckets are the
/// time breakdown's own (AIReportVisualizationBuilder); only their order and bars are made here.
namespace AIReportExporter {

/// "#FF8800", " ff8800 ": opaque colours; anything but six hexadecimal digits (once characters
/// that are not letters or digits are trimmed from the ends) gives `fallback`.
QColor colorFromHex(const std::optional<QString> &hex, const QColor &fallback);

/// The view's section layout, as flags of what is drawn.
ReportPDFLayout pdfLayout(const AIReport &report);
/// `start` plus every entry's hours, a running one up to `now`.
double totalHours(
    const QList<TimeEntry *> &entries, double start, const QDateTime &now = QDateTime::currentDateTimeUtc());
/// The report's project's colour, else the most frequent project colour, else `fallback`.
QColor trendBarColor(const AIReport &report, const QList<TimeEntry *> &entries, const QColor &fallback);
/// One point per day in the given order; 0 hours for a day without any.
QList<DailyHoursPoint> dailyHoursPoints(const QList<QDate> &days, const QHash<QDate, double> &hoursPerDay);

// Orders: stable; names compare case-insensitively in the user's locale.
void sortDays(QList<QDate> &days);
/// More hours first, then by project name.
void sortProjectRows(QList<AIReportProjectAllocationRow> &rows);
/// More total hours first (the sum of the group's rows), then by client name.
bool clientGroupPrecedes(const AIReportClientAllocationGroup &a, const AIReportClientAllocationGroup &b);
void sortClientGroups(QList<AIReportClientAllocationGroup> &groups);
/// More hours first, then by task name.
void sortTaskBuckets(QList<AIReportTaskBreakdownRow> &buckets);

// Bars.
QList<DailyHoursPoint> positiveDays(const QList<DailyHoursPoint> &points);
QList<ChartSlice> dailySlices(
    const QList<DailyHoursPoint> &points, const QLocale &locale, const QString &pattern, const QColor &color);
/// A bucket's bar takes its project's colour, else `fallback`.
QList<ChartSlice> taskSlices(const QList<AIReportTaskBreakdownRow> &buckets, const QColor &fallback);
/// The group's total, in the colour of its first row with the most hours.
ChartSlice clientSlice(const AIReportClientAllocationGroup &group, const QColor &fallback);
QList<ChartSlice> clientSlices(const QList<AIReportClientAllocationGroup> &groups, const QColor &fallback);

} // namespace AIReportExporter
