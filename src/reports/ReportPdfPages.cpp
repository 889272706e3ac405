#include "reports/ReportPdfPages.h"

#include "platform/pdf/PdfCanvas.h"
#include "platform/pdf/PdfProductMark.h"
#include "reports/ReportPdfStyle.h"

#include <QSvgRenderer>

using namespace Qt::StringLiterals;

ReportPdfPages::ReportPdfPages(PdfCanvas &canvas, const ReportPdfStyle &style, QString footerLabel)
    : m_canvas(canvas)
    , m_style(style)
    , m_footerLabel(std::move(footerLabel))
{
}

void ReportPdfPages::fillAccentBand()
{
    m_canvas.fillRect(QRectF(0, 788, m_canvas.pageWidth(), 4), m_style.accentColor);
}

void ReportPdfPages::drawRule(qreal y)
{
    m_canvas.strokeHorizontalLine(contentLeft, contentRight, y, m_style.separatorColor, 0.5);
}

void ReportPdfPages::drawFooter()
{
    m_canvas.strokeHorizontalLine(contentLeft, contentRight, 54, m_style.separatorColor, 0.5);
    QSvgRenderer mark(PdfProductMark::svg());
    const qreal textX = m_canvas.drawSvg(mark, QRectF(60, 33, 9, 9)) ? 74 : 60;
    m_canvas.drawText(
        u"Velto · "_s + m_footerLabel, textX, 40, m_style.tableHeaderFont, m_style.textSecondaryColor);
    m_canvas.drawText(u"Page "_s + QString::number(m_pageNumber), 506, 40, m_style.tableHeaderFont,
        m_style.textSecondaryColor);
}

void ReportPdfPages::turnPage()
{
    drawFooter();
    m_canvas.newPage();
    ++m_pageNumber;
    fillAccentBand();
}

void ReportPdfPages::finish()
{
    drawFooter();
    ++m_pageNumber;
}
