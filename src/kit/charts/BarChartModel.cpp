#include "kit/charts/BarChartModel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

BarChartModel::BarChartModel(QObject *parent)
    : ChartBarsModel(parent)
{
}

void BarChartModel::setBars(QList<ChartBar> bars, Scale scale, double minimumScale)
{
    if (bars == m_bars && scale == m_scale && minimumScale == m_minimumScale)
        return;
    replaceRows(m_bars.size(), bars.size(), [&] {
        m_bars = std::move(bars);
        m_scale = scale;
        m_minimumScale = minimumScale;
    });
}

void BarChartModel::rescale()
{
    double largest = 0;
    for (const ChartBar &bar : std::as_const(m_bars)) {
        if (std::isfinite(bar.value))
            largest = std::max(largest, bar.value);
    }
    if (m_scale == Scale::LargestValue)
        setScaleWithoutMarks(std::max(largest, m_minimumScale));
    else
        setAxis(ChartScale::axisFor(std::max(largest, m_minimumScale)), true);
}

bool BarChartModel::hasValues() const
{
    return std::any_of(m_bars.cbegin(), m_bars.cend(), [](const ChartBar &bar) { return bar.value > 0; });
}

int BarChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant BarChartModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const ChartBar &bar = m_bars.at(index.row());
    switch (role) {
    case ValueRole:
        return bar.value;
    case FractionRole:
        return fraction(bar.value);
    case ColorHexRole:
        return bar.colorHex;
    case AxisLabelRole:
        return bar.axisLabel;
    case ToolTipRole:
        return bar.toolTip;
    case LabelRole:
        return bar.label;
    case ValueTextRole:
        return bar.valueText;
    default:
        return {};
    }
}

QHash<int, QByteArray> BarChartModel::roleNames() const
{
    return {{ValueRole, "value"}, {FractionRole, "fraction"}, {ColorHexRole, "colorHex"},
        {AxisLabelRole, "axisLabel"}, {ToolTipRole, "toolTip"}, {LabelRole, "label"},
        {ValueTextRole, "valueText"}};
}
