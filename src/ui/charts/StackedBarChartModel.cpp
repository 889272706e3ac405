#include "ui/charts/StackedBarChartModel.h"

#include "ui/charts/ChartScale.h"

#include <algorithm>

using namespace Qt::StringLiterals;

StackedBarChartModel::StackedBarChartModel(QObject *parent)
    : QObject(parent)
{
}

void StackedBarChartModel::setColumns(QList<StackedColumn> columns, std::function<QString(double)> markText)
{
    double tallest = 0;
    for (const StackedColumn &column : columns) {
        double stack = 0;
        for (double v : column.values)
            stack += std::max(0.0, v);
        tallest = std::max(tallest, stack);
    }
    const ChartScale::Axis axis = ChartScale::axisFor(tallest);
    m_scaleMax = axis.max;
    m_marks.clear();
    for (double mark : axis.marks) {
        m_marks.append(QVariantMap {{u"value"_s, mark}, {u"fraction"_s, mark / axis.max},
            {u"text"_s, markText ? markText(mark) : ChartScale::markText(mark, axis.step)}});
    }
    m_columnList.clear();
    for (const StackedColumn &column : columns) {
        QVariantList segments;
        double start = 0;
        for (qsizetype series = 0; series < column.values.size(); ++series) {
            const double fraction = std::max(0.0, column.values.at(series)) / axis.max;
            segments.append(
                QVariantMap {{u"series"_s, int(series)}, {u"start"_s, start}, {u"fraction"_s, fraction}});
            start += fraction;
        }
        m_columnList.append(QVariantMap {
            {u"segments"_s, segments}, {u"axisLabel"_s, column.axisLabel}, {u"toolTip"_s, column.toolTip}});
    }
    m_columns = std::move(columns);
    Q_EMIT columnsChanged();
}
