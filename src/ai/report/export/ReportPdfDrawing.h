#pragma once

#include "ai/report/export/ReportExportFigures.h"
#include "ai/report/export/ReportTimeEntryAppendix.h"

#include <QList>
#include <QString>

#include <optional>

struct AIReportPdfPage;

/// The drawing shared by a report's PDF pages: the band and footer of a page, the page turn,
/// section headings, bar charts and the time-entries table. Each routine takes the cursor (the top
/// of the next thing to draw) and returns the next one; a page is open before and after each call.
namespace AIReportExporter {

/// The 4-point accent band along the top of the page.
void fillTopBand(AIReportPdfPage &page);
/// Footer rule, product mark, "Velto · " and the footer text, "Page N"; ends the page.
void finishPage(AIReportPdfPage &page);
/// The footer, a new page with its band; returns the top of its content.
qreal breakPage(AIReportPdfPage &page);

/// A heading with its accent bar (levels 1 and 2 also with an underline), wrapped at the content
/// width; turns the page first when fewer than 54 points are left above the lower margin.
qreal drawSectionHeading(const QString &text, int level, qreal y, AIReportPdfPage &page);

/// A title, a subtitle at the right and at most ten bars with their labels (cut with "…" at the
/// label column) and hours; the page is turned first when the bars would not fit.
qreal drawBarChart(const QString &title, const QString &subtitle, const QList<ChartSlice> &items, qreal y,
    qreal labelColumnWidth, AIReportPdfPage &page);

/// The appendix as a table: title, a header band repeated on each page, shaded even rows, cells cut
/// to their column's number of characters. Draws nothing without rows.
qreal drawTimeEntriesTable(const QList<TimeEntryTableRow> &rows, const std::optional<QString> &heading,
    qreal y, AIReportPdfPage &page);

/// A cell's text: "**" and "`" removed, trimmed, cut to `limit` characters with "…".
QString timeEntryCellText(const QString &text, int limit);

} // namespace AIReportExporter
