#include "kit/charts/BarChartModel.h"

#include "kit/charts/ChartScale.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

BarChartModel::BarChartModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void BarChartModel::setBars(QList<ChartBar> bars, Scale scale, double minimumScale)
{
    const bool sameCount = bars.size() == m_bars.size();
    if (sameCount && bars == m_bars && scale == m_scale && minimumScale == m_minimumScale)
        return;
    if (!sameCount)
        beginResetModel();
    m_bars = std::move(bars);
    m_scale = scale;
    m_minimumScale = minimumScale;
    rescale();
    if (!sameCount)
        endResetModel();
    else if (!m_bars.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_bars.size()) - 1));
    Q_EMIT barsChanged();
}

void BarChartModel::setMarkSuffix(const QString &suffix)
{
    if (m_markSuffix == suffix)
        return;
    m_markSuffix = suffix;
    rescale();
    Q_EMIT barsChanged();
}

void BarChartModel::rescale()
{
    double largest = 0;
    for (const ChartBar &bar : std::as_const(m_bars)) {
        if (std::isfinite(bar.value))
            largest = std::max(largest, bar.value);
    }
    m_marks.clear();
    if (m_scale == Scale::LargestValue) {
        m_scaleMax = std::max(largest, m_minimumScale);
        return;
    }
    const ChartScale::Axis axis = ChartScale::axisFor(std::max(largest, m_minimumScale));
    m_scaleMax = axis.max;
    for (double mark : axis.marks) {
        m_marks.append(QVariantMap {{u"value"_s, mark}, {u"fraction"_s, fraction(mark)},
            {u"text"_s, ChartScale::markText(mark, axis.step) + m_markSuffix}});
    }
}

bool BarChartModel::hasValues() const
{
    return std::any_of(m_bars.cbegin(), m_bars.cend(), [](const ChartBar &bar) { return bar.value > 0; });
}

double BarChartModel::fraction(double value) const
{
    if (!(m_scaleMax > 0) || !(value > 0))
        return 0;
    return std::min(1.0, value / m_scaleMax);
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
