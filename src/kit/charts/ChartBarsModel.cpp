#include "kit/charts/ChartBarsModel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ChartBarsModel::ChartBarsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

double ChartBarsModel::fraction(double value) const
{
    if (!(m_scaleMax > 0) || !(value > 0))
        return 0;
    return std::min(1.0, value / m_scaleMax);
}

void ChartBarsModel::setMarkSuffix(const QString &suffix)
{
    if (m_markSuffix == suffix)
        return;
    m_markSuffix = suffix;
    rescale();
    Q_EMIT barsChanged();
}

void ChartBarsModel::replaceRows(qsizetype oldCount, qsizetype newCount, const std::function<void()> &assign)
{
    const bool sameCount = oldCount == newCount;
    if (!sameCount)
        beginResetModel();
    assign();
    rescale();
    if (!sameCount)
        endResetModel();
    else if (newCount > 0)
        Q_EMIT dataChanged(index(0), index(int(newCount) - 1));
    Q_EMIT barsChanged();
}

void ChartBarsModel::setAxis(
    const ChartScale::Axis &axis, bool labelZero, const std::function<QString(double)> &markText)
{
    m_scaleMax = axis.max;
    m_marks.clear();
    for (double mark : axis.marks) {
        QString text;
        if (labelZero || mark > 0)
            text = markText ? markText(mark) : ChartScale::markText(mark, axis.step) + m_markSuffix;
        m_marks.append(QVariantMap {{u"value"_s, mark}, {u"fraction"_s, fraction(mark)}, {u"text"_s, text}});
    }
}

void ChartBarsModel::setScaleWithoutMarks(double max)
{
    m_scaleMax = max;
    m_marks.clear();
}
