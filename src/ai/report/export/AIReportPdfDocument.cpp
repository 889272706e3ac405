#include "ai/report/export/AIReportPdfDocument.h"

#include "ai/report/AIReportVisualization.h"
#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/AIReportPdfPage.h"
#include "ai/report/export/ReportPageSurface.h"
#include "ai/report/export/ReportPdfDrawing.h"
#include "ai/report/export/ReportPdfSections.h"
#include "ai/report/export/ReportPdfStyledText.h"
#include "ai/report/export/ReportTimeEntryAppendix.h"
#include "platform/pdf/PdfCanvas.h"
#include "platform/pdf/PdfFonts.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void drawReportCards(const AIReportExportSnapshot &snapshot, qreal top, AIReportPdfPage &page)
{
    const AIReportPdfStyle &style = page.style;
    const auto cards = AIReportPdfDocument::cardTexts(snapshot);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const qreal x = page.leftMargin + 125 * qreal(i);
        page.surface.fillRoundedRect(QRectF(x, top - 66, 117, 66), 6, style.cardColor);
        page.surface.drawText(cards[i].first, x + 10, top - 10, style.footerFont, style.secondaryColor);
        page.surface.drawText(cards[i].second, x + 10, top - 36, style.cardValueFont, style.textColor);
    }
}

} // namespace

AIReportPdfStyle AIReportPdfStyle::make()
{
    using PdfFonts::Face;
    AIReportPdfStyle style;
    style.textColor = QColor::fromRgbF(0.13f, 0.13f, 0.13f);
    style.secondaryColor = QColor::fromRgbF(0.45f, 0.45f, 0.45f);
    style.ruleColor = QColor::fromRgbF(0.88f, 0.88f, 0.88f);
    style.accentColor = QColor::fromRgbF(0.95f, 0.48f, 0.16f);
    style.headingUnderlineColor = QColor::fromRgbF(0.95f, 0.48f, 0.16f, 0.35f);
    style.cardColor = QColor::fromRgbF(0.97f, 0.97f, 0.98f);
    style.footerFont = PdfFonts::font(Face::Sans, 9);
    style.headingFont1 = PdfFonts::font(Face::SansBold, 18);
    style.headingFont2 = PdfFonts::font(Face::SansBold, 15);
    style.headingFont3 = PdfFonts::font(Face::SansBold, 12);
    style.titleFont = PdfFonts::font(Face::SansBold, 22);
    style.cardValueFont = PdfFonts::font(Face::SansBold, 28);
    style.bodyFont = PdfFonts::font(Face::Sans, 11);
    style.tableTitleFont = PdfFonts::font(Face::SansBold, 14);
    style.tableHeaderFont = PdfFonts::font(Face::SansBold, 9);
    style.tableBodyFont = PdfFonts::font(Face::Sans, 9);
    return style;
}

namespace AIReportPdfDocument {

QString footerText(const AIReportExportSnapshot &snapshot)
{
    return snapshot.typeWord + u" \u00b7 "_s + snapshot.dateRange + u" \u00b7 "_s + snapshot.modelUsed;
}

QList<std::pair<QString, QString>> cardTexts(const AIReportExportSnapshot &snapshot)
{
    const qint64 count = snapshot.entryCount;
    const double total = snapshot.totalHours;
    // Both truncated toward zero: 8 h with 1 billable reads 12%.
    const qint64 averageMinutes = count < 1 ? 0 : qint64(std::trunc(60 * total / double(count)));
    const qint64 billablePercent = total > 0 ? qint64(std::trunc(snapshot.billableHours / total * 100)) : 0;
    return {{u"Entries"_s, QString::number(count)},
        {u"Total Hours"_s, AIReportVisualizationBuilder::formatNumber("%.1fh", total)},
        {u"Billable"_s, QString::number(billablePercent) + u'%'},
        {u"Avg Session"_s, QString::number(averageMinutes) + u'm'}};
}

int draw(const AIReportExportSnapshot &snapshot, ReportPageSurface &surface)
{
    const AIReportPdfStyle style = AIReportPdfStyle::make();
    AIReportPdfPage page {surface, style, footerText(snapshot)};
    AIReportExporter::fillTopBand(page);
    qreal y = page.contentTop();

    // Title: a fixed 30-point step per line.
    const ReportStyledText title
        = AIReportExporter::styledInlineText(snapshot.title, style.titleFont, style.textColor);
    for (const ReportStyledLine &line : AIReportExporter::wrapStyledText(title, page.contentWidth)) {
        if (y < 100)
            y = AIReportExporter::breakPage(page);
        for (const ReportStyledLine::Piece &piece : line.pieces) {
            const qreal baseline = y - ReportPdfMetrics::ascent(style.titleFont);
            surface.drawText(piece.text, page.leftMargin + piece.x,
                baseline + ReportPdfMetrics::ascent(piece.font), piece.font, style.textColor);
        }
        y -= 30;
    }
    y -= 2;
    const QString facts
        = snapshot.typeWord + u"  \u00b7  "_s + snapshot.dateRange + u"  \u00b7  "_s + snapshot.modelUsed;
    surface.drawText(ReportPdfMetrics::elided(facts, style.footerFont, page.contentWidth), page.leftMargin, y,
        style.footerFont, style.secondaryColor);
    y -= 16;

    if (y < page.lowerMargin + 78)
        y = AIReportExporter::breakPage(page);
    const qreal cardsTop = y - 2;
    drawReportCards(snapshot, cardsTop, page);
    y = cardsTop - 66 - 12;
    surface.strokeLine(page.leftMargin, page.contentRight(), y, style.ruleColor, 0.5);
    y -= 16;

    if (snapshot.summary && !snapshot.summary->isEmpty()) {
        y = AIReportExporter::drawReportSectionHeading(u"Summary"_s, y, page);
        y = AIReportExporter::drawWrappedText(
            AIReportExporter::styledInlineText(*snapshot.summary, style.bodyFont, style.secondaryColor), y,
            page.leftMargin, page.contentWidth, page);
        y -= 16;
        surface.strokeLine(page.leftMargin, page.contentRight(), y, style.ruleColor, 0.5);
        y -= 16;
    }

    y = AIReportExporter::drawReportSectionHeading(u"Report"_s, y, page);
    const ReportTimeEntryAppendix appendix
        = AIReportExporter::extractTimeEntryAppendix(snapshot.displayContent);
    y = AIReportExporter::drawReportBodyLines(appendix.bodyLines, y, page);
    if (!appendix.entryRows.isEmpty()) {
        y = AIReportExporter::drawReportBodyLines(appendix.introLines, y, page);
        y = AIReportExporter::drawTimeEntriesTable(appendix.entryRows, appendix.appendixHeading, y, page);
        y = AIReportExporter::drawReportBodyLines(appendix.trailingLines, y, page);
    }

    if (snapshot.entryCount > 0) {
        y -= 20;
        if (y < 114)
            y = AIReportExporter::breakPage(page);
        else
            surface.strokeLine(page.leftMargin, page.contentRight(), y, style.ruleColor, 0.5);
        y -= 16;
        y = AIReportExporter::drawReportSectionHeading(u"Time Breakdown"_s, y, page);
        if (!snapshot.scopeNote.isEmpty())
            y = AIReportExporter::drawReportBodyLines({snapshot.scopeNote}, y, page);
        AIReportExporter::drawTimeBreakdown(snapshot, y, page);
    }
    AIReportExporter::finishPage(page);
    return page.pageNumber - 1;
}

QByteArray render(const AIReportExportSnapshot &snapshot)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        PdfCanvas canvas(&buffer);
        if (!canvas.isValid())
            return {};
        ReportPdfCanvasSurface surface(canvas);
        draw(snapshot, surface);
        if (!canvas.finish())
            return {};
    }
    return bytes;
}

std::optional<QString> write(const AIReportExportSnapshot &snapshot, const QString &path)
{
    const QByteArray bytes = render(snapshot);
    if (bytes.isEmpty())
        return u"The PDF document could not be made."_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace AIReportPdfDocument
