#pragma once

#include "kit/charts/ChartScale.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// What every bar chart's model shares: its rows change in place when their count stays, and
/// its bars are drawn against one value axis with marks. The bar kinds derive from it.
class ChartBarsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY barsChanged)
    /// The value the full length of a bar stands for.
    Q_PROPERTY(double scaleMax READ scaleMax NOTIFY barsChanged)
    /// The axis marks, lowest first, each {value, fraction, text}.
    Q_PROPERTY(QVariantList marks READ marks NOTIFY barsChanged)

public:
    explicit ChartBarsModel(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    double scaleMax() const { return m_scaleMax; }
    QVariantList marks() const { return m_marks; }
    /// The share of the scale a value fills: 0 for a value at or below 0 or an empty scale, at most 1.
    double fraction(double value) const;

    /// Text after each mark's number ("h").
    void setMarkSuffix(const QString &suffix);

Q_SIGNALS:
    void barsChanged();

protected:
    /// Replaces the rows: `assign` stores the new bars, then the scale is recomputed; the rows
    /// reset only when their count changes, else they change in place.
    void replaceRows(qsizetype oldCount, qsizetype newCount, const std::function<void()> &assign);
    /// Recomputes the scale from the bars, through setAxis or setScaleWithoutMarks.
    virtual void rescale() { }
    /// The scale is the axis; each mark gets its text (`markText` when given, else the number and
    /// the suffix), the 0 mark none unless `labelZero`.
    void setAxis(
        const ChartScale::Axis &axis, bool labelZero, const std::function<QString(double)> &markText = {});
    void setScaleWithoutMarks(double max);

private:
    double m_scaleMax = 0;
    QVariantList m_marks;
    QString m_markSuffix;
};
