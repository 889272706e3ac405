#include "kit/charts/StackedBarChartModel.h"

#include "kit/charts/ChartScale.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

StackedBarChartModel::StackedBarChartModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void StackedBarChartModel::setBars(QList<StackedBar> bars)
{
    const bool sameCount = bars.size() == m_bars.size();
    if (sameCount && bars == m_bars)
        return;
    if (!sameCount)
        beginResetModel();
    m_bars = std::move(bars);
    rescale();
    if (!sameCount)
        endResetModel();
    else if (!m_bars.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_bars.size()) - 1));
    Q_EMIT barsChanged();
}

void StackedBarChartModel::setMarkSuffix(const QString &suffix)
{
    if (m_markSuffix == suffix)
        return;
    m_markSuffix = suffix;
    rescale();
    Q_EMIT barsChanged();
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
    m_scaleMax = axis.max;
    m_marks.clear();
    for (double mark : std::as_const(axis.marks)) {
        QString text;
        if (mark > 0)
            text = m_markText ? m_markText(mark) : ChartScale::markText(mark, axis.step) + m_markSuffix;
        m_marks.append(QVariantMap {{u"value"_s, mark}, {u"fraction"_s, fraction(mark)}, {u"text"_s, text}});
    }
}

double StackedBarChartModel::fraction(double value) const
{
    if (!(m_scaleMax > 0) || !(value > 0) || !std::isfinite(value))
        return 0;
    return std::min(1.0, value / m_scaleMax);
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
            const double share = fraction(segment.value);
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
