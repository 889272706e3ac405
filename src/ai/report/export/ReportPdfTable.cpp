#include "ai/report/export/ReportPdfTable.h"

#include "ai/report/export/AIReportPdfPage.h"
#include "ai/report/export/ReportPageSurface.h"
#include "platform/pdf/PdfFonts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QFont breakdownFont(bool bold, qreal size)
{
    return PdfFonts::font(bold ? PdfFonts::Face::SansBold : PdfFonts::Face::Sans, size);
}

QFont spacedHeaderFont(qreal size)
{
    QFont font = breakdownFont(true, size);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

const QColor breakdownAccentRule = QColor(0xf2, 0x7a, 0x29);

qreal rowHeightOf(const ReportPdfTable::RowStyle &style)
{
    const qreal line
        = std::max(ReportPdfMetrics::lineHeight(style.font), ReportPdfMetrics::lineHeight(style.numberFont));
    return style.padTop + line + style.padBottom;
}

void drawTableRow(const ReportPdfTable &table, const QStringList &cells,
    const ReportPdfTable::RowStyle &style, bool upperCase, qreal top, AIReportPdfPage &page)
{
    ReportPageSurface &surface = page.surface;
    const qreal height = rowHeightOf(style);
    if (style.background.isValid())
        surface.fillRect(QRectF(page.leftMargin, top - height, page.contentWidth, height), style.background);
    qreal x = page.leftMargin;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const ReportPdfTable::Column &column = table.columns[i];
        const bool numeric = column.numeric;
        const QFont &font = numeric ? style.numberFont : style.font;
        const QColor &color = numeric ? style.numberColor : style.color;
        const qreal indent = i == 0 ? style.firstIndent : 0;
        const qreal inner = column.width - 2 * style.padX - indent;
        QString text = i < cells.size() ? cells[i] : QString();
        if (upperCase)
            text = text.toUpper();
        // Names longer than their column end in "…" instead of running into the next one.
        text = ReportPdfMetrics::elided(text, font, inner);
        const qreal width = ReportPdfMetrics::width(text, font);
        const qreal textX = numeric ? x + column.width - style.padX - width : x + style.padX + indent;
        surface.drawText(text, textX, top - style.padTop, font, color);
        x += column.width;
    }
    if (style.topBorder > 0)
        surface.strokeLine(page.leftMargin, page.contentRight(), top, style.topBorderColor, style.topBorder);
    if (style.bottomBorder > 0) {
        surface.strokeLine(
            page.leftMargin, page.contentRight(), top - height, style.bottomBorderColor, style.bottomBorder);
    }
}

struct TablePagePart {
    qsizetype firstRow = 0;
    qsizetype endRow = 0;
    qreal top = 0;
    qreal height = 0;
};

} // namespace

const ReportPdfTable::RowStyle &ReportPdfTable::allocationClientStyle()
{
    static const RowStyle style {breakdownFont(true, 10), breakdownFont(true, 10), QColor(0x33, 0x33, 0x33),
        QColor(0x33, 0x33, 0x33), 3, 3, 8, 0, 1, QColor(0xf3, 0xb1, 0x8d), 0.5, QColor(0xe5, 0xe5, 0xe5), {}};
    return style;
}

const ReportPdfTable::RowStyle &ReportPdfTable::allocationProjectStyle()
{
    static const RowStyle style {breakdownFont(false, 8), breakdownFont(false, 8), QColor(0x73, 0x73, 0x73),
        QColor(0x73, 0x73, 0x73), 3, 3, 8, 10, 0, {}, 0.5, QColor(0xe5, 0xe5, 0xe5), {}};
    return style;
}

const ReportPdfTable::RowStyle &ReportPdfTable::allocationTotalStyle()
{
    static const RowStyle style {breakdownFont(true, 10), breakdownFont(true, 9), QColor(0x22, 0x22, 0x22),
        QColor(0x22, 0x22, 0x22), 5, 4, 8, 0, 1.5, QColor(0x99, 0x99, 0x99), 0, {}, QColor(0xf5, 0xf5, 0xf5)};
    return style;
}

ReportPdfTable ReportPdfTable::allocationTable()
{
    ReportPdfTable table;
    table.columns = {{u"Project"_s, 332, false}, {u"Hours"_s, 80, true}, {u"Billable"_s, 80, true}};
    table.header = {spacedHeaderFont(9), spacedHeaderFont(9), QColor(0x73, 0x73, 0x73),
        QColor(0x73, 0x73, 0x73), 5, 5, 8, 0, 0, {}, 1.5, breakdownAccentRule, {}};
    return table;
}

const ReportPdfTable::RowStyle &ReportPdfTable::taskRowStyle()
{
    static const RowStyle style {breakdownFont(false, 9), breakdownFont(false, 8), QColor(0x33, 0x33, 0x33),
        QColor(0x55, 0x55, 0x55), 3, 3, 7, 0, 0, {}, 0.5, QColor(0xe6, 0xe6, 0xe6), {}};
    return style;
}

ReportPdfTable ReportPdfTable::taskTable()
{
    ReportPdfTable table;
    table.columns = {{u"Task"_s, 170, false}, {u"Project"_s, 142, false}, {u"Hours"_s, 60, true},
        {u"Billable"_s, 60, true}, {u"Entries"_s, 60, true}};
    table.header = {spacedHeaderFont(8), spacedHeaderFont(8), QColor(0x66, 0x66, 0x66),
        QColor(0x66, 0x66, 0x66), 5, 5, 7, 0, 0, {}, 1.5, breakdownAccentRule, {}};
    return table;
}

namespace AIReportExporter {

qreal drawBreakdownTable(const ReportPdfTable &table, qreal y, AIReportPdfPage &page)
{
    const qreal headerHeight = rowHeightOf(table.header);
    QList<qreal> heights;
    heights.reserve(table.rows.size());
    qreal total = headerHeight;
    for (const ReportPdfTable::Row &row : table.rows) {
        heights.append(rowHeightOf(*row.style));
        total += heights.constLast();
    }
    const qreal bottom = page.lowerMargin;
    if (y - total < bottom && total <= page.contentTop() - bottom)
        y = breakPage(page);

    // Split the rows into the parts each page holds, so every part's frame is known before drawing.
    QList<TablePagePart> parts;
    TablePagePart part {0, 0, y, headerHeight};
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const bool roomOnThisPage = part.top - part.height - heights[i] >= bottom;
        if (!roomOnThisPage && part.endRow > part.firstRow) {
            parts.append(part);
            part = {i, i, page.contentTop(), headerHeight};
        }
        part.height += heights[i];
        part.endRow = i + 1;
    }
    parts.append(part);

    qreal cursor = y;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const TablePagePart &current = parts[p];
        if (p > 0)
            breakPage(page);
        const QRectF frame(page.leftMargin, current.top - current.height, page.contentWidth, current.height);
        page.surface.clipToRoundedRect(frame, 4);
        drawTableRow(
            table,
            [&] {
                QStringList headers;
                for (const ReportPdfTable::Column &column : table.columns)
                    headers.append(column.header);
                return headers;
            }(),
            table.header, true, current.top, page);
        qreal rowTop = current.top - headerHeight;
        for (qsizetype i = current.firstRow; i < current.endRow; ++i) {
            drawTableRow(table, table.rows[i].cells, *table.rows[i].style, false, rowTop, page);
            rowTop -= heights[i];
        }
        page.surface.resetClip();
        page.surface.strokeRoundedRect(frame, 4, QColor::fromRgbF(0.83f, 0.83f, 0.83f), 0.75);
        cursor = frame.y() - 10;
    }
    return cursor;
}

} // namespace AIReportExporter
