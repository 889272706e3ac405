#include "reports/ReportPdfPages.h"

#include "platform/pdf/PdfCanvas.h"
#include "reports/ReportPdfStyle.h"

#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

// The stopwatch of the logo in one colour, as the main window's product mark draws it.
const QByteArray reportProductMarkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 18 18">
<rect x="7.92" y="0.36" width="2.52" height="1.8" rx="0.5" fill="#737373"/>
<circle cx="9" cy="10.08" r="5.76" fill="none" stroke="#737373" stroke-width="1.8"/>
<rect x="8.1" y="6.08" width="1.8" height="4.26" rx="0.9" fill="#737373"/>
</svg>)"_ba;

} // namespace

ReportPdfPages::ReportPdfPages(PdfCanvas &canvas, const ReportPdfStyle &style, QString footerLabel)
    : m_canvas(canvas)
    , m_style(style)
    , m_footerLabel(std::move(footerLabel))
{
}

void ReportPdfPages::fillAccentBand()
{
    m_canvas.fillRect(QRectF(0, 788, PdfCanvas::pageWidth, 4), m_style.accentColor);
}

void ReportPdfPages::drawRule(qreal y)
{
    m_canvas.strokeHorizontalLine(contentLeft, contentRight, y, m_style.separatorColor, 0.5);
}

void ReportPdfPages::drawFooter()
{
    m_canvas.strokeHorizontalLine(contentLeft, contentRight, 54, m_style.separatorColor, 0.5);
    QSvgRenderer mark(reportProductMarkSvg);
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
