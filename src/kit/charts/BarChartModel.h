#pragma once

#include "kit/charts/ChartBar.h"
#include "kit/charts/ChartBarsModel.h"

#include <QList>

/// The bars of one chart and their scale. A view model owns one per chart and sets its bars; the
/// chart items of "Velto.Charts" bind to it. Each bar's `fraction` (0…1 of the scale) is what the
/// items draw: a value at or below 0 has none, so a negative bar has no width or height.
class BarChartModel : public ChartBarsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a view model")
    /// Whether any bar is above 0.
    Q_PROPERTY(bool hasValues READ hasValues NOTIFY barsChanged)

public:
    enum class Scale {
        /// An axis of 1-2-5 steps from 0 past the largest value; marks and grid lines.
        Axis,
        /// The largest value, no marks: bars compared with the largest of them.
        LargestValue,
    };
    enum Role {
        ValueRole = Qt::UserRole + 1, ///< double
        FractionRole, ///< double, 0…1
        ColorHexRole, ///< text
        AxisLabelRole, ///< text
        ToolTipRole, ///< text
        LabelRole, ///< text
        ValueTextRole, ///< text
    };

    explicit BarChartModel(QObject *parent = nullptr);

    /// Replaces the bars; the scale never goes below `minimumScale`. Same count: rows change in place.
    void setBars(QList<ChartBar> bars, Scale scale = Scale::Axis, double minimumScale = 0);
    const QList<ChartBar> &bars() const { return m_bars; }
    bool hasValues() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    /// The marks are empty for the largest-value scale.
    void rescale() override;

private:
    QList<ChartBar> m_bars;
    Scale m_scale = Scale::Axis;
    double m_minimumScale = 0;
};
