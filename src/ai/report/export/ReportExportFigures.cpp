#include "ai/report/export/ReportExportFigures.h"

#include "models/AIReport.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QCollator exportNameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

double groupTotal(const AIReportClientAllocationGroup &group)
{
    double total = 0;
    for (const AIReportProjectAllocationRow &row : group.projects)
        total += row.hours;
    return total;
}

bool isHexDigitText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

} // namespace

namespace AIReportExporter {

QColor colorFromHex(const std::optional<QString> &hex, const QColor &fallback)
{
    if (!hex)
        return fallback;
    const QString &text = *hex;
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && !text[start].isLetterOrNumber() && !text[start].isMark())
        ++start;
    while (end > start && !text[end - 1].isLetterOrNumber() && !text[end - 1].isMark())
        --end;
    const QString digits = text.mid(start, end - start);
    if (digits.size() != 6 || !isHexDigitText(digits))
        return fallback;
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

ReportPDFLayout pdfLayout(const AIReport &report)
{
    const AIReportSectionLayout layout = AIReportVisualizationBuilder::sectionLayout(report);
    const bool portfolio = layout.profile == AIReportLayoutProfile::FullPortfolio;
    return {layout.profile, true, portfolio, portfolio};
}

double totalHours(const QList<TimeEntry *> &entries, double start, const QDateTime &now)
{
    double total = start;
    for (const TimeEntry *entry : entries)
        total += entry->effectiveDuration(now) / 3600.0;
    return total;
}

QColor trendBarColor(const AIReport &report, const QList<TimeEntry *> &entries, const QColor &fallback)
{
    // The colour is chosen as the on-screen chart chooses it; an empty text means none was found.
    return colorFromHex(AIReportVisualizationBuilder::accentColorHex(report, entries, QString()), fallback);
}

QList<DailyHoursPoint> dailyHoursPoints(const QList<QDate> &days, const QHash<QDate, double> &hoursPerDay)
{
    QList<DailyHoursPoint> points;
    points.reserve(days.size());
    for (const QDate &day : days)
        points.append({day, hoursPerDay.value(day, 0)});
    return points;
}

void sortDays(QList<QDate> &days)
{
    std::stable_sort(days.begin(), days.end());
}

void sortProjectRows(QList<AIReportProjectAllocationRow> &rows)
{
    const QCollator collator = exportNameCollator();
    // Positions are sorted, not rows: g++ 12 warns falsely of an uninitialised optional colour when
    // std::rotate swaps rows, depending on what else shares the compile.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
        const AIReportProjectAllocationRow &a = rows.at(i);
        const AIReportProjectAllocationRow &b = rows.at(j);
        if (a.hours != b.hours)
            return a.hours > b.hours;
        return collator.compare(a.projectName, b.projectName) < 0;
    });
    QList<AIReportProjectAllocationRow> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

bool clientGroupPrecedes(const AIReportClientAllocationGroup &a, const AIReportClientAllocationGroup &b)
{
    const double first = groupTotal(a);
    const double second = groupTotal(b);
    if (first != second)
        return first > second;
    return exportNameCollator().compare(a.clientName, b.clientName) < 0;
}

void sortClientGroups(QList<AIReportClientAllocationGroup> &groups)
{
    const QCollator collator = exportNameCollator();
    std::stable_sort(groups.begin(), groups.end(), [&collator](const auto &a, const auto &b) {
        const double first = groupTotal(a);
        const double second = groupTotal(b);
        if (first != second)
            return first > second;
        return collator.compare(a.clientName, b.clientName) < 0;
    });
}

void sortTaskBuckets(QList<AIReportTaskBreakdownRow> &buckets)
{
    const QCollator collator = exportNameCollator();
    std::stable_sort(buckets.begin(), buckets.end(), [&collator](const auto &a, const auto &b) {
        if (a.hours != b.hours)
            return a.hours > b.hours;
        return collator.compare(a.task, b.task) < 0;
    });
}

QList<DailyHoursPoint> positiveDays(const QList<DailyHoursPoint> &points)
{
    QList<DailyHoursPoint> kept;
    std::copy_if(points.cbegin(), points.cend(), std::back_inserter(kept),
        [](const DailyHoursPoint &point) { return point.hours > 0; });
    return kept;
}

QList<ChartSlice> dailySlices(
    const QList<DailyHoursPoint> &points, const QLocale &locale, const QString &pattern, const QColor &color)
{
    QList<ChartSlice> slices;
    slices.reserve(points.size());
    for (const DailyHoursPoint &point : points)
        slices.append({locale.toString(point.day, pattern), point.hours, color});
    return slices;
}

QList<ChartSlice> taskSlices(const QList<AIReportTaskBreakdownRow> &buckets, const QColor &fallback)
{
    QList<ChartSlice> slices;
    slices.reserve(buckets.size());
    for (const AIReportTaskBreakdownRow &bucket : buckets)
        slices.append({bucket.task, bucket.hours, colorFromHex(bucket.colorHex, fallback)});
    return slices;
}

ChartSlice clientSlice(const AIReportClientAllocationGroup &group, const QColor &fallback)
{
    const AIReportProjectAllocationRow *leading = nullptr;
    for (const AIReportProjectAllocationRow &row : group.projects) {
        if (!leading || row.hours > leading->hours)
            leading = &row;
    }
    const QColor color = leading ? colorFromHex(leading->colorHex, fallback) : fallback;
    return {group.clientName, groupTotal(group), color};
}

QList<ChartSlice> clientSlices(const QList<AIReportClientAllocationGroup> &groups, const QColor &fallback)
{
    QList<ChartSlice> slices;
    slices.reserve(groups.size());
    for (const AIReportClientAllocationGroup &group : groups)
        slices.append(clientSlice(group, fallback));
    return slices;
}

} // namespace AIReportExporter
