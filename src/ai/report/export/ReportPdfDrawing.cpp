#include "ai/report/export/ReportPdfDrawing.h"

#include "ai/report/AIReportVisualization.h"
#include "ai/report/export/AIReportPdfPage.h"
#include "ai/report/export/ReportPageSurface.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct TimeEntryColumn {
    QString header;
    QString TimeEntryTableRow::*field;
    qreal start;
    int limit;
    bool secondary;
};

std::array<TimeEntryColumn, 5> timeEntryColumns(qreal contentWidth)
{
    return {{{u"Date"_s, &TimeEntryTableRow::date, 0, 10, false},
        {u"Client > Project > Task"_s, &TimeEntryTableRow::projectTask, 68, 44, false},
        {u"Hours"_s, &TimeEntryTableRow::hours, contentWidth - 218, 8, false},
        {u"Billable"_s, &TimeEntryTableRow::billable, contentWidth - 170, 7, false},
        {u"Notes"_s, &TimeEntryTableRow::notes, contentWidth - 120, 36, true}}};
}

void drawTimeEntriesHeader(qreal h, AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    page.surface.fillRect(
        QRectF(page.leftMargin, h - 18, page.contentWidth, 22), QColor::fromRgbF(0.96f, 0.96f, 0.97f));
    page.surface.fillRect(QRectF(page.leftMargin, h - 18, page.contentWidth, 1.5), style.accentColor);
    for (const TimeEntryColumn &column : timeEntryColumns(page.contentWidth)) {
        page.surface.drawText(column.header, page.leftMargin + column.start + 4, h - 3, style.tableHeaderFont,
            style.secondaryColor);
    }
}

/// The heading broken at `width`; one line per break.
QStringList wrappedHeadingLines(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font, ReportPdfMetrics::device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace

namespace AIReportExporter {

void fillTopBand(AIReportPdfPage &page)
{
    page.surface.fillRect(QRectF(0, page.pageHeight - 4, page.pageWidth, 4), page.style.accentColor);
}

void finishPage(AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    page.surface.strokeLine(page.leftMargin, page.contentRight(), page.lowerMargin - 6, style.ruleColor, 0.5);
    const qreal footerTop = page.lowerMargin - 20;
    const bool marked = page.surface.drawProductMark(QRectF(page.leftMargin, footerTop - 7, 9, 9));
    const qreal textX = marked ? page.leftMargin + 14 : page.leftMargin;
    page.surface.drawText(
        u"Velto \u00b7 "_s + page.footerText, textX, footerTop, style.footerFont, style.secondaryColor);
    page.surface.drawText(u"Page "_s + QString::number(page.pageNumber), page.contentRight() - 46, footerTop,
        style.footerFont, style.secondaryColor);
    ++page.pageNumber;
}

qreal breakPage(AIReportPdfPage &page)
{
    finishPage(page);
    page.surface.newPage();
    fillTopBand(page);
    return page.contentTop();
}

qreal drawSectionHeading(const QString &text, int level, qreal y, AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    if (y < page.lowerMargin + 54)
        y = breakPage(page);
    const bool major = level <= 2;
    const qreal barWidth = major ? 4 : 2;
    const qreal barHeight = major ? 18 : 12;
    y -= major ? 10 : 5;
    const QFont &font = level < 2 ? style.headingFont1 : level == 2 ? style.headingFont2 : style.headingFont3;
    page.surface.fillRect(QRectF(page.leftMargin, y - barHeight + 2, barWidth, barHeight), style.accentColor);
    const qreal textX = page.leftMargin + barWidth + 9;
    // A heading wider than the column wraps instead of running past the edge.
    const QStringList lines = wrappedHeadingLines(text, font, page.contentRight() - textX);
    const qreal lineHeight = ReportPdfMetrics::lineHeight(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            y -= lineHeight + 2;
            if (y < page.lowerMargin + 40)
                y = breakPage(page);
        }
        page.surface.drawText(lines[i], textX, y, font, style.textColor);
    }
    y -= lineHeight + (level < 3 ? 8 : 5);
    if (!major)
        return y;
    page.surface.strokeLine(
        page.leftMargin, page.contentRight(), y + 2, QColor::fromRgbF(0.95f, 0.48f, 0.16f, 0.35f), 0.8);
    return y - 4;
}

qreal drawBarChart(const QString &title, const QString &subtitle, const QList<ChartSlice> &items, qreal y,
    qreal labelColumnWidth, AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    const QList<ChartSlice> shown = items.mid(0, 10);
    const qsizetype n = shown.size();
    if (y - (double(std::max<qsizetype>(n, 1)) * 18 + 34) < page.lowerMargin + 24)
        y = breakPage(page);
    const QFont &titleFont = style.footerFont;
    page.surface.drawText(title, page.leftMargin, y, titleFont, style.secondaryColor);
    const qreal subtitleWidth = ReportPdfMetrics::width(subtitle, titleFont);
    page.surface.drawText(
        subtitle, page.contentRight() - 6 - subtitleWidth, y, titleFont, style.secondaryColor);
    const qreal firstRowTop = y - ReportPdfMetrics::lineHeight(titleFont) - 10;
    if (shown.isEmpty())
        return firstRowTop - 4;

    const qreal trackX = page.leftMargin + labelColumnWidth + 8;
    const qreal trackWidth = page.contentWidth - labelColumnWidth - 68;
    const qreal valuesEnd = page.contentRight() - 6;
    double scaleMax = 1;
    for (const ChartSlice &item : shown)
        scaleMax = std::max(scaleMax, item.value);
    qreal r = firstRowTop;
    for (const ChartSlice &item : shown) {
        // A label wider than its column ends in "…" there.
        const QString label = ReportPdfMetrics::elided(item.label, style.footerFont, labelColumnWidth + 4);
        page.surface.drawText(label, page.leftMargin, r + 1, style.footerFont, style.textColor);
        const QString value = AIReportVisualizationBuilder::formatNumber("%.1fh", item.value);
        page.surface.drawText(value, valuesEnd - ReportPdfMetrics::width(value, style.footerFont), r + 1,
            style.footerFont, style.secondaryColor);
        page.surface.fillRoundedRect(
            QRectF(trackX, r - 10, trackWidth, 10), 3, QColor::fromRgbF(0.93f, 0.93f, 0.93f));
        const qreal barWidth = std::max(item.value / scaleMax * trackWidth, 2.0);
        page.surface.fillRoundedRect(QRectF(trackX, r - 10, barWidth, 10), 3, item.color);
        r -= 18;
    }
    return r - 4;
}

QString timeEntryCellText(const QString &text, int limit)
{
    QString cleaned = text;
    cleaned.remove(u"**"_s).remove(u'`');
    cleaned = cleaned.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, cleaned);
    int count = 0;
    qsizetype cutAt = -1;
    while (graphemes.toNextBoundary() >= 0) {
        ++count;
        if (count == limit - 1)
            cutAt = graphemes.position();
        if (count > limit)
            return cleaned.left(cutAt) + u'\u2026';
    }
    return cleaned;
}

qreal drawTimeEntriesTable(const QList<TimeEntryTableRow> &rows, const std::optional<QString> &heading,
    qreal y, AIReportPdfPage &page)
{
    if (rows.isEmpty())
        return y;
    const AIReportPdfStyle &style = page.style;
    if (y < page.lowerMargin + 90)
        y = breakPage(page);
    QString title = heading ? QString(*heading).remove(u'#').trimmed() : QString();
    if (!heading)
        title = u"Individual Time Entries"_s;
    y -= 6;
    page.surface.drawText(title, page.leftMargin, y, style.tableTitleFont, style.textColor);
    const qreal h = y - ReportPdfMetrics::lineHeight(style.tableTitleFont) - 10;
    drawTimeEntriesHeader(h, page);

    const auto columns = timeEntryColumns(page.contentWidth);
    const QColor shade = QColor::fromRgbF(0.985f, 0.985f, 0.99f);
    qreal r = h - 22;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (r < page.lowerMargin + 44) {
            breakPage(page);
            drawTimeEntriesHeader(page.contentTop(), page);
            r = page.contentTop() - 22;
        }
        // Shading follows the row's place in the whole table, not on its page.
        if (index % 2 == 0)
            page.surface.fillRect(QRectF(page.leftMargin, r - 16, page.contentWidth, 20), shade);
        for (const TimeEntryColumn &column : columns) {
            page.surface.drawText(timeEntryCellText(rows[index].*column.field, column.limit),
                page.leftMargin + column.start + 4, r - 2, style.tableBodyFont,
                column.secondary ? style.secondaryColor : style.textColor);
        }
        page.surface.strokeLine(page.leftMargin, page.contentRight(), r - 16, style.ruleColor, 0.4);
        r -= 20;
    }
    return r - 8;
}

} // namespace AIReportExporter
