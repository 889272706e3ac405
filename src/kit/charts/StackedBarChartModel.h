#pragma once

#include "kit/charts/ChartBarsModel.h"
#include "kit/charts/StackedBar.h"

#include <QList>

#include <functional>

/// The columns of a stacked bar chart and their value axis. A view model owns one and sets its
/// columns; `StackedBarChart` binds to it. The axis steps by 1, 2 or 5 × 10ⁿ, never below
/// `minimumStep`, and its 0 mark has no text.
class StackedBarChartModel : public ChartBarsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a view model")

public:
    enum Role {
        SegmentsRole = Qt::UserRole + 1, ///< list of {value, fraction, base, colorHex}, lowest first
        TotalRole, ///< double
        TotalTextRole, ///< text
        PrimaryLabelRole, ///< text
        SecondaryLabelRole, ///< text
        ToolTipRole, ///< text
    };

    explicit StackedBarChartModel(QObject *parent = nullptr);

    /// Replaces the columns; the same count changes rows in place.
    void setBars(QList<StackedBar> bars);
    const QList<StackedBar> &bars() const { return m_bars; }
    /// The smallest step between marks (1: whole units only).
    void setMinimumStep(double step);
    /// Writes each mark's value in place of the number and suffix (money, for one).
    void setMarkText(std::function<QString(double)> markText);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    void rescale() override;

private:
    QList<StackedBar> m_bars;
    double m_minimumStep = 0;
    std::function<QString(double)> m_markText;
};
