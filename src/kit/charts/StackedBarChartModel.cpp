#include "kit/charts/StackedBarChartModel.h"

#include "kit/charts/ChartScale.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

StackedBarChartModel::StackedBarChartModel(QObject *parent)
    : ChartBarsModel(parent)
{
}

void StackedBarChartModel::setBars(QList<StackedBar> bars)
{
    if (bars == m_bars)
        return;
    replaceRows(m_bars.size(), bars.size(), [&] { m_bars = std::move(bars); });
}

void StackedBarChartModel::setMinimumStep(double step)
{
    if (m_minimumStep == step)
        return;
    m_minimumStep = step;
    rescale();
    Q_EMIT barsChanged();
}

void StackedBarChartModel::setMarkText(std::function<QString(double)> markText)
{
    m_markText = std::move(markText);
    rescale();
    Q_EMIT barsChanged();
}

void StackedBarChartModel::rescale()
{
    double largest = 0;
    for (const StackedBar &bar : std::as_const(m_bars)) {
        double stacked = 0;
        for (const StackedBarSegment &segment : bar.segments) {
            if (std::isfinite(segment.value) && segment.value > 0)
                stacked += segment.value;
        }
        largest = std::max(largest, stacked);
    }
    ChartScale::Axis axis = ChartScale::axisFor(largest);
    if (axis.step < m_minimumStep) {
        // Small values on a whole-step axis: one mark per step up to the largest value.
        axis.step = m_minimumStep;
        axis.max = std::max(1.0, std::ceil(largest / m_minimumStep)) * m_minimumStep;
        axis.marks.clear();
        for (double mark = 0; mark <= axis.max + m_minimumStep / 2; mark += m_minimumStep)
            axis.marks.append(mark);
    }
    setAxis(axis, false, m_markText);
}

int StackedBarChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant StackedBarChartModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const StackedBar &bar = m_bars.at(index.row());
    switch (role) {
    case SegmentsRole: {
        QVariantList segments;
        segments.reserve(bar.segments.size());
        double below = 0;
        for (const StackedBarSegment &segment : bar.segments) {
            // A value that is not finite draws nothing.
            const double share = std::isfinite(segment.value) ? fraction(segment.value) : 0;
            segments.append(QVariantMap {{u"value"_s, segment.value}, {u"fraction"_s, share},
                {u"base"_s, below}, {u"colorHex"_s, segment.colorHex}});
            below += share;
        }
        return segments;
    }
    case TotalRole:
        return bar.total;
    case TotalTextRole:
        return bar.totalText;
    case PrimaryLabelRole:
        return bar.primaryLabel;
    case SecondaryLabelRole:
        return bar.secondaryLabel;
    case ToolTipRole:
        return bar.toolTip;
    default:
        return {};
    }
}

QHash<int, QByteArray> StackedBarChartModel::roleNames() const
{
    return {{SegmentsRole, "segments"}, {TotalRole, "total"}, {TotalTextRole, "totalText"},
        {PrimaryLabelRole, "primaryLabel"}, {SecondaryLabelRole, "secondaryLabel"}, {ToolTipRole, "toolTip"}};
}
