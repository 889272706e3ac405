#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ReportPdfPages;

/// One bar of a chart block of the PDF time report.
struct ReportPdfBar {
    QString label;
    double hours = 0;
    QColor color;
};

/// A horizontal bar chart block: a title and subtitle line, then one row per bar (its label, an
/// optional second line, a grey track with the bar over it, and the value at the right).
struct ReportPdfBarChart {
    QString title;
    QString subtitle;
    std::vector<ReportPdfBar> bars;
    /// One per bar: rows get a second line.
    std::optional<QStringList> sublabels;
    qreal labelWidth = 74;
    int maxBars = 10;
    bool compact = false;

    /// Draws the block from `top` (on a new page when it does not fit) and returns the cursor below it.
    qreal draw(ReportPdfPages &pages, qreal top) const;
};
