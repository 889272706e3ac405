#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// One column of a stacked bar chart: a value per series, stacked from the base line in series
/// order (negative values count as 0), with the mark under it.
struct StackedColumn {
    QList<double> values;
    /// The mark under the column (with its grid line); empty for none.
    QString axisLabel;
    QString toolTip;

    bool operator==(const StackedColumn &) const = default;
};

/// The columns of a stacked bar chart and their value axis (1-2-5 steps from 0 past the tallest
/// stack). A view model owns one per chart and sets its columns; StackedBarChart draws them, each
/// segment a rounded bar in its series' colour.
class StackedBarChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a view model")
    Q_PROPERTY(int count READ count NOTIFY columnsChanged)
    /// Each {segments: [{series, start, fraction}], axisLabel, toolTip}; start and fraction of the axis.
    Q_PROPERTY(QVariantList columns READ columnList NOTIFY columnsChanged)
    /// The axis marks, lowest first, each {value, fraction, text}.
    Q_PROPERTY(QVariantList marks READ marks NOTIFY columnsChanged)

public:
    explicit StackedBarChartModel(QObject *parent = nullptr);

    /// Replaces the columns; `markText` writes each axis mark's value (plain numbers when not given).
    void setColumns(QList<StackedColumn> columns, std::function<QString(double)> markText = {});
    const QList<StackedColumn> &columns() const { return m_columns; }

    int count() const { return int(m_columns.size()); }
    QVariantList columnList() const { return m_columnList; }
    QVariantList marks() const { return m_marks; }
    double scaleMax() const { return m_scaleMax; }

Q_SIGNALS:
    void columnsChanged();

private:
    QList<StackedColumn> m_columns;
    QVariantList m_columnList;
    QVariantList m_marks;
    double m_scaleMax = 1;
};
