#include "ai/views/report/ReportVisualizationModel.h"

#include "kit/charts/ChartScale.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;
using AIReportVisualizationBuilder::formatNumber;

namespace {

QVariantList hoursMarks(const ChartScale::Axis &axis)
{
    QVariantList marks;
    for (const double value : axis.marks) {
        marks.append(QVariantMap {{u"fraction"_s, axis.max > 0 ? value / axis.max : 0},
            {u"text"_s, ReportVisualizationModel::hoursMarkText(value)}});
    }
    return marks;
}

} // namespace

ReportVisualizationModel::ReportVisualizationModel(
    const AIReportVisualizationData &data, const AIReportSectionLayout &layout, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_layout(layout)
    , m_cards(makeCards())
    , m_dailyTrendChart(trendChart(m_data.dailyTrend))
    , m_clientBreakdownChart(horizontalChart(m_data.clientBreakdown))
    , m_taskBreakdownChart(makeTaskBreakdownChart())
    , m_taskRows(makeTaskRows())
    , m_allocationRows(makeAllocationRows())
{
}

double ReportVisualizationModel::breakdownChartHeight(qsizetype rows)
{
    return std::max(80.0, 34.0 * double(rows) + 24);
}

QString ReportVisualizationModel::hoursMarkText(double value)
{
    return value > 0 ? formatNumber("%.0fh", value) : QString();
}

QVariantMap ReportVisualizationModel::horizontalChart(const QList<AIReportBreakdownRow> &rows)
{
    const QList<AIReportBreakdownRow> shown = rows.first(std::min<qsizetype>(10, rows.size()));
    double largest = 0;
    for (const AIReportBreakdownRow &row : shown)
        largest = std::max(largest, row.hours);
    const ChartScale::Axis axis = ChartScale::axisFor(largest);
    QVariantList bars;
    for (const AIReportBreakdownRow &row : shown) {
        bars.append(QVariantMap {{u"label"_s, row.label},
            {u"fraction"_s, axis.max > 0 ? std::clamp(row.hours / axis.max, 0.0, 1.0) : 0},
            {u"valueText"_s, formatNumber("%.1fh", row.hours)}, {u"colorHex"_s, row.colorHex}});
    }
    return {
        {u"rows"_s, bars}, {u"marks"_s, hoursMarks(axis)}, {u"height"_s, breakdownChartHeight(shown.size())}};
}

QVariantMap ReportVisualizationModel::trendChart(const QList<AIReportDailyTrendPoint> &points)
{
    QList<const AIReportDailyTrendPoint *> plotted;
    double largest = 0;
    for (const AIReportDailyTrendPoint &point : points) {
        if (point.hours > 0) {
            plotted.append(&point);
            largest = std::max(largest, point.hours);
        }
    }
    if (plotted.isEmpty())
        return {{u"bars"_s, QVariantList()}, {u"days"_s, QStringList()}, {u"marks"_s, QVariantList()}};
    // The axis spans the plotted days, with a mark for every day between them.
    const QDate first = plotted.constFirst()->day;
    const QDate last = plotted.constLast()->day;
    const QLocale c = QLocale::c();
    QStringList days;
    for (QDate day = first; day <= last; day = day.addDays(1))
        days.append(c.toString(day, u"MMM d"_s));
    const ChartScale::Axis axis = ChartScale::axisFor(largest);
    QVariantList bars;
    for (const AIReportDailyTrendPoint *point : plotted) {
        bars.append(QVariantMap {{u"slot"_s, int(first.daysTo(point->day))},
            {u"fraction"_s, std::clamp(point->hours / axis.max, 0.0, 1.0)}, {u"colorHex"_s, point->colorHex},
            {u"toolTip"_s,
                c.toString(point->day, u"MMM d"_s) + u": "_s + formatNumber("%.1fh", point->hours)}});
    }
    return {{u"bars"_s, bars}, {u"days"_s, days}, {u"marks"_s, hoursMarks(axis)}};
}

QVariantList ReportVisualizationModel::makeCards() const
{
    QVariantList cards;
    for (const AIReportKPICard &card : m_data.kpiCards) {
        cards.append(
            QVariantMap {{u"id"_s, card.id}, {u"title"_s, card.title.toUpper()}, {u"value"_s, card.value},
                {u"icon"_s, card.icon}, {u"accessibleName"_s, card.title + u": "_s + card.value}});
    }
    return cards;
}

QString ReportVisualizationModel::taskBreakdownSubtitle() const
{
    double total = 0;
    for (const AIReportTaskBreakdownRow &row : m_data.taskBreakdown)
        total += row.hours;
    return formatNumber("%.1fh total", total) + u" \u00b7 "_s + QString::number(m_data.taskBreakdown.size())
        + u" tasks"_s;
}

QVariantMap ReportVisualizationModel::makeTaskBreakdownChart() const
{
    QList<AIReportBreakdownRow> rows;
    for (const AIReportTaskBreakdownRow &row : m_data.taskBreakdown)
        rows.append({row.id, row.task, row.hours, row.colorHex});
    return horizontalChart(rows);
}

QVariantList ReportVisualizationModel::makeTaskRows() const
{
    QVariantList rows;
    for (const AIReportTaskBreakdownRow &row : m_data.taskBreakdown) {
        rows.append(QVariantMap {{u"task"_s, row.task}, {u"project"_s, row.project},
            {u"hours"_s, formatNumber("%.1f", row.hours)},
            {u"billable"_s, formatNumber("%.1f", row.billableHours)},
            {u"entries"_s, QString::number(row.entries)}, {u"colorHex"_s, row.colorHex}});
    }
    return rows;
}

QVariantList ReportVisualizationModel::makeAllocationRows() const
{
    QVariantList rows;
    for (const AIReportClientAllocationGroup &group : m_data.allocationGroups) {
        rows.append(QVariantMap {{u"group"_s, true}, {u"name"_s, group.clientName},
            {u"hours"_s, formatNumber("%.1f", group.totalHours)},
            {u"billable"_s, formatNumber("%.1f", group.totalBillable)}, {u"colorHex"_s, QString()},
            {u"hasColor"_s, false}});
        for (const AIReportProjectAllocationRow &project : group.projects) {
            rows.append(QVariantMap {{u"group"_s, false}, {u"name"_s, project.projectName},
                {u"hours"_s, formatNumber("%.1f", project.hours)},
                {u"billable"_s, formatNumber("%.1f", project.billable)},
                {u"colorHex"_s, project.colorHex.value_or(QString())},
                {u"hasColor"_s, project.colorHex.has_value()}});
        }
    }
    return rows;
}

QString ReportVisualizationModel::totalHoursText() const
{
    return formatNumber("%.1f", m_data.totalHours);
}

QString ReportVisualizationModel::totalBillableText() const
{
    return formatNumber("%.1f", m_data.totalBillableHours);
}
