#pragma once

#include <QList>
#include <QString>

/// One coloured part of a stacked bar.
struct StackedBarSegment {
    double value = 0;
    /// "#RRGGBB"; anything else draws in the accent colour.
    QString colorHex;

    bool operator==(const StackedBarSegment &) const = default;
};

/// One column of a stacked bar chart: its segments from the base up and the two-part label under
/// it (the total's text over a small first and second line).
struct StackedBar {
    QList<StackedBarSegment> segments;
    double total = 0;
    QString totalText;
    QString primaryLabel;
    QString secondaryLabel;
    /// Shown while the pointer rests on the column; empty for none.
    QString toolTip;

    bool operator==(const StackedBar &) const = default;
};
