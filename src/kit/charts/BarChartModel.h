#pragma once

#include "kit/charts/ChartBar.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The bars of one chart and their scale. A view model owns one per chart and sets its bars; the
/// chart items of "Velto.Charts" bind to it. Each bar's `fraction` (0…1 of the scale) is what the
/// items draw: a value at or below 0 has none, so a negative bar has no width or height.
class BarChartModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a view model")
    Q_PROPERTY(int count READ rowCount NOTIFY barsChanged)
    /// The value the full length of a bar stands for.
    Q_PROPERTY(double scaleMax READ scaleMax NOTIFY barsChanged)
    /// The axis marks, lowest first, each {value, fraction, text}; empty for the largest-value scale.
    Q_PROPERTY(QVariantList marks READ marks NOTIFY barsChanged)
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
    /// Text after each mark's number ("h").
    void setMarkSuffix(const QString &suffix);

    double scaleMax() const { return m_scaleMax; }
    QVariantList marks() const { return m_marks; }
    bool hasValues() const;
    /// The share of the scale a bar fills: 0 for a value at or below 0 or an empty scale, at most 1.
    double fraction(double value) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void barsChanged();

private:
    void rescale();

    QList<ChartBar> m_bars;
    Scale m_scale = Scale::Axis;
    double m_minimumScale = 0;
    double m_scaleMax = 0;
    QString m_markSuffix;
    QVariantList m_marks;
};
