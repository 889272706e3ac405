#pragma once

#include <QString>

/// One bar of a chart, as a view model hands it to BarChartModel.
struct ChartBar {
    double value = 0;
    /// "#RRGGBB"; empty takes the chart's colour.
    QString colorHex;
    /// The mark under a column (with its grid line); empty for none.
    QString axisLabel;
    QString toolTip;
    /// A row's name in a horizontal bar list.
    QString label;
    /// The value as the row shows it beside its bar ("$1,000.00").
    QString valueText;

    bool operator==(const ChartBar &) const = default;
};
