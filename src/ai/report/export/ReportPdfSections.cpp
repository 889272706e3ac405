#include "ai/report/export/ReportPdfSections.h"

#include "ai/report/AIReportVisualization.h"
#include "ai/report/ReportDocument.h"
#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/AIReportPdfPage.h"
#include "ai/report/export/ReportPageSurface.h"
#include "ai/report/export/ReportPdfDrawing.h"
#include "ai/report/export/ReportPdfStyledText.h"
#include "ai/report/export/ReportPdfTable.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString reportHours(double hours)
{
    return AIReportVisualizationBuilder::formatNumber("%.1f", hours);
}

/// A heading of the report text ("## " or "### "): bar, text (wrapped), and for "## " the underline.
qreal drawBodyHeading(const QString &text, int level, qreal y, AIReportPdfPage &page)
{
    if (y < 114)
        y = AIReportExporter::breakPage(page);
    return AIReportExporter::drawSectionHeading(text, level, y, page);
}

qreal drawAllocationTable(const AIReportExportSnapshot &snapshot, qreal y, AIReportPdfPage &page)
{
    ReportPdfTable table = ReportPdfTable::allocationTable();
    for (const AIReportClientAllocationGroup &group : snapshot.clientGroups) {
        table.rows.append(
            {{group.clientName, reportHours(group.totalHours), reportHours(group.totalBillable)},
                &ReportPdfTable::allocationClientStyle()});
        for (const AIReportProjectAllocationRow &project : group.projects) {
            table.rows.append(
                {{project.projectName, reportHours(project.hours), reportHours(project.billable)},
                    &ReportPdfTable::allocationProjectStyle()});
        }
    }
    table.rows.append({{u"Total"_s, reportHours(snapshot.totalHours), reportHours(snapshot.billableHours)},
        &ReportPdfTable::allocationTotalStyle()});
    return AIReportExporter::drawBreakdownTable(table, y, page);
}

qreal drawTaskBreakdown(const AIReportExportSnapshot &snapshot, qreal y, AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    // Room for the subheading and a chart row, so it never stands alone at the foot of a page; on
    // a new page no separator is needed above it.
    if (y - 10 - 14 < page.lowerMargin + 54) {
        y = AIReportExporter::breakPage(page) + 14;
    } else {
        y -= 10;
        page.surface.strokeLine(page.leftMargin, page.contentRight(), y, style.ruleColor, 0.5);
    }
    const QFont subheading = style.tableTitleFont;
    const qreal top = y - 14;
    page.surface.drawText(u"Task Breakdown"_s, page.leftMargin, top, subheading, style.textColor);
    y = top - ReportPdfMetrics::lineHeight(subheading) - 12;

    double hours = 0;
    for (const AIReportTaskBreakdownRow &bucket : snapshot.taskBuckets)
        hours += bucket.hours;
    const QString subtitle = AIReportVisualizationBuilder::formatNumber("%.1fh total", hours) + u" \u00b7 "_s
        + QString::number(snapshot.taskBuckets.size()) + u" tasks"_s;
    y = AIReportExporter::drawBarChart(u"Hours by Task"_s, subtitle,
        AIReportExporter::taskSlices(snapshot.taskBuckets.mid(0, 10), snapshot.chartColor), y, 170, page);

    ReportPdfTable table = ReportPdfTable::taskTable();
    for (const AIReportTaskBreakdownRow &bucket : snapshot.taskBuckets) {
        table.rows.append({{bucket.task, bucket.project, reportHours(bucket.hours),
                               reportHours(bucket.billableHours), QString::number(bucket.entries)},
            &ReportPdfTable::taskRowStyle()});
    }
    return AIReportExporter::drawBreakdownTable(table, y, page);
}

/// A row of "-" and ":" cells under a table's header; a cell ending in ":" aligns its column right.
std::optional<QList<bool>> markdownTableAlignment(const QString &line)
{
    if (!line.contains(u'|'))
        return std::nullopt;
    const QStringList cells = ReportDocumentParser::tableCells(line);
    if (cells.isEmpty())
        return std::nullopt;
    QList<bool> rightAligned;
    for (const QString &cell : cells) {
        const QString trimmed = ReportDocumentParser::trimBlanks(cell).toString();
        QString rest = trimmed;
        rest.remove(u':');
        if (rest.isEmpty() || rest.count(u'-') != rest.size())
            return std::nullopt;
        rightAligned.append(trimmed.size() > 1 && trimmed.endsWith(u':'));
    }
    return rightAligned;
}

/// A Markdown table of the report text, drawn as a table: header, rows, right-aligned columns as
/// their separator says. Returns the cursor below it and the index of the first line after it.
std::pair<qreal, qsizetype> drawMarkdownTable(const QStringList &lines, qsizetype start,
    const QList<bool> &rightAligned, qreal y, AIReportPdfPage &page)
{
    const QStringList header
        = ReportDocumentParser::tableCells(ReportDocumentParser::trimBlanks(lines[start]));
    const qsizetype count = std::max(header.size(), rightAligned.size());
    ReportPdfTable table = ReportPdfTable::taskTable();
    table.columns.clear();
    for (qsizetype c = 0; c < count; ++c) {
        table.columns.append(
            {c < header.size() ? ReportDocumentParser::trimBlanks(header[c]).toString() : QString(),
                page.contentWidth / qreal(count), c < rightAligned.size() && rightAligned[c]});
    }
    qsizetype i = start + 2;
    for (; i < lines.size(); ++i) {
        const QStringView line = ReportDocumentParser::trimBlanks(lines[i]);
        if (line.isEmpty() || !line.contains(u'|'))
            break;
        QStringList cells = ReportDocumentParser::tableCells(line);
        for (QString &cell : cells)
            cell = AIReportExporter::styledInlineText(
                ReportDocumentParser::trimBlanks(cell).toString(), page.style.bodyFont, page.style.textColor)
                       .text;
        table.rows.append({cells, &ReportPdfTable::taskRowStyle()});
    }
    if (y < 114)
        y = AIReportExporter::breakPage(page);
    return {AIReportExporter::drawBreakdownTable(table, y - 4, page), i};
}

} // namespace

namespace AIReportExporter {

qreal drawReportSectionHeading(const QString &title, qreal y, AIReportPdfPage &page)
{
    if (y < 114)
        y = breakPage(page);
    return drawSectionHeading(title, 2, y, page);
}

bool isReportBodyRule(const QString &trimmedLine)
{
    // Only a line that is nothing but the rule: "***Important:*** text" or "--- notes ---" is text.
    return ReportDocumentParser::isThematicBreak(trimmedLine);
}

qreal drawReportBodyLines(const QStringList &lines, qreal y, AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = ReportDocumentParser::trimBlanks(lines[index]).toString();
        if (y < 100)
            y = breakPage(page);
        const std::optional<QList<bool>> alignment = line.contains(u'|') && index + 1 < lines.size()
            ? markdownTableAlignment(ReportDocumentParser::trimBlanks(lines[index + 1]).toString())
            : std::nullopt;
        if (alignment) {
            const auto [below, next] = drawMarkdownTable(lines, index, *alignment, y, page);
            y = below;
            index = next - 1;
        } else if (line.isEmpty()) {
            y -= 8;
        } else if (line.startsWith(u"### "_s)) {
            y = drawBodyHeading(line.mid(4), 3, y, page);
        } else if (line.startsWith(u"## "_s)) {
            y = drawBodyHeading(line.mid(3), 2, y, page);
        } else if (line.startsWith(u"# "_s)) {
            y = drawSectionHeading(line.mid(2), 1, y, page);
        } else if (isReportBodyRule(line)) {
            y -= 4;
            page.surface.strokeLine(page.leftMargin, page.contentRight(), y, style.ruleColor, 0.5);
            y -= 12;
        } else if (line.startsWith(u"- "_s) || line.startsWith(u"* "_s) || line.startsWith(u"\u2022 "_s)) {
            const ReportStyledText text
                = styledInlineText(u"\u2022 "_s + line.mid(2), style.bodyFont, style.textColor);
            y = drawWrappedText(text, y, page.leftMargin + 14, page.contentWidth - 14, page) - 4;
        } else if (line.startsWith(u"> "_s)) {
            page.surface.fillRect(QRectF(page.leftMargin, y - 14, 3, 16), style.accentColor);
            const ReportStyledText text = styledInlineText(line.mid(2), style.bodyFont, style.secondaryColor);
            y = drawWrappedText(text, y, page.leftMargin + 12, page.contentWidth - 12, page) - 4;
        } else {
            const ReportStyledText text = styledInlineText(line, style.bodyFont, style.textColor);
            y = drawWrappedText(text, y, page.leftMargin, page.contentWidth, page) - 4;
        }
    }
    return y;
}

qreal drawTimeBreakdown(const AIReportExportSnapshot &snapshot, qreal y, AIReportPdfPage &page)
{
    if (snapshot.layout.breakdownChartMode == AIReportBreakdownChartMode::ClientAllocation) {
        if (snapshot.totalHours > 0) {
            const double percent = snapshot.billableHours / snapshot.totalHours * 100;
            const QString subtitle
                = AIReportVisualizationBuilder::formatNumber("%.1fh total", snapshot.totalHours)
                + u" \u00b7 "_s + AIReportVisualizationBuilder::formatNumber("%.0f%% billable", percent);
            y = drawBarChart(u"Hours by Client"_s, subtitle,
                clientSlices(snapshot.clientGroups, page.style.accentColor), y, 120, page);
        }
        if (snapshot.layout.includesAllocationTable)
            y = drawAllocationTable(snapshot, y, page);
        return y;
    }
    QList<ChartSlice> bars = dailySlices(snapshot.days, QLocale(), u"MMM d"_s, snapshot.chartColor);
    if (bars.isEmpty())
        bars.append({u"No data"_s, 0, snapshot.chartColor});
    y = drawBarChart(snapshot.dailyTrendTitle,
        AIReportVisualizationBuilder::formatNumber("%.1fh total", snapshot.totalHours), bars, y, 74, page);
    if (snapshot.layout.profile == AIReportLayoutProfile::ClientDeepDive && !snapshot.taskBuckets.isEmpty())
        y = drawTaskBreakdown(snapshot, y, page);
    return y;
}

} // namespace AIReportExporter
