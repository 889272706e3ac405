#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

struct AIReportPdfPage;

/// A table of the time breakdown, drawn row by row the way its style sheet would lay it out:
/// paddings, fonts, colours and borders per kind of row. A table that fits on a fresh page but not
/// in the room left starts on the next page; a longer one goes on page after page with its header
/// repeated. Each page's part is framed by a rounded grey outline.
struct ReportPdfTable {
    struct Column {
        QString header;
        qreal width = 0;
        bool numeric = false;
    };
    struct RowStyle {
        QFont font;
        QFont numberFont;
        QColor color;
        QColor numberColor;
        qreal padTop = 3;
        qreal padBottom = 3;
        qreal padX = 8;
        /// More room before the first cell's text.
        qreal firstIndent = 0;
        qreal topBorder = 0;
        QColor topBorderColor;
        qreal bottomBorder = 0.5;
        QColor bottomBorderColor;
        QColor background;
    };
    struct Row {
        QStringList cells;
        const RowStyle *style = nullptr;
    };

    QList<Column> columns;
    /// The header row; its texts upper-cased and slightly spaced.
    RowStyle header;
    QList<Row> rows;

    /// Hours, billable hours (and entries) per client and project, with a total row.
    static const RowStyle &allocationClientStyle();
    static const RowStyle &allocationProjectStyle();
    static const RowStyle &allocationTotalStyle();
    static ReportPdfTable allocationTable();
    /// Task, project, hours, billable hours and entries per task.
    static const RowStyle &taskRowStyle();
    static ReportPdfTable taskTable();
};

namespace AIReportExporter {

/// Draws the table with its top at `y`; returns the cursor 10 below its frame.
qreal drawBreakdownTable(const ReportPdfTable &table, qreal y, AIReportPdfPage &page);

} // namespace AIReportExporter
