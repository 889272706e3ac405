#include "ai/report/export/ReportPageSurface.h"

#include "platform/pdf/PdfCanvas.h"
#include "platform/pdf/PdfProductMark.h"

#include <QFontMetricsF>
#include <QSvgRenderer>

void ReportPdfCanvasSurface::newPage()
{
    m_canvas.newPage();
}

void ReportPdfCanvasSurface::fillRect(const QRectF &rect, const QColor &color)
{
    m_canvas.fillRect(rect, color);
}

void ReportPdfCanvasSurface::fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color)
{
    m_canvas.fillRoundedRect(rect, radius, color);
}

void ReportPdfCanvasSurface::strokeRoundedRect(
    const QRectF &rect, qreal radius, const QColor &color, qreal width)
{
    m_canvas.strokeRoundedRect(rect, radius, color, width);
}

void ReportPdfCanvasSurface::strokeLine(qreal x1, qreal x2, qreal y, const QColor &color, qreal width)
{
    m_canvas.strokeHorizontalLine(x1, x2, y, color, width);
}

void ReportPdfCanvasSurface::drawText(
    const QString &text, qreal x, qreal top, const QFont &font, const QColor &color)
{
    m_canvas.drawText(text, x, top, font, color);
}

bool ReportPdfCanvasSurface::drawProductMark(const QRectF &rect)
{
    QSvgRenderer mark(PdfProductMark::svg());
    return m_canvas.drawSvg(mark, rect);
}

void ReportPdfCanvasSurface::clipToRoundedRect(const QRectF &rect, qreal radius)
{
    m_canvas.clipToRoundedRect(rect, radius);
}

void ReportPdfCanvasSurface::resetClip()
{
    m_canvas.resetClip();
}

namespace ReportPdfMetrics {

const QPaintDevice *device()
{
    return PdfCanvas::pointDevice();
}

qreal ascent(const QFont &font)
{
    return PdfCanvas::ascent(font);
}

qreal descent(const QFont &font)
{
    return PdfCanvas::descent(font);
}

qreal lineHeight(const QFont &font)
{
    return PdfCanvas::ascent(font) + PdfCanvas::descent(font);
}

qreal width(const QString &text, const QFont &font)
{
    return PdfCanvas::textWidth(text, font);
}

QString elided(const QString &text, const QFont &font, qreal maxWidth)
{
    return QFontMetricsF(font, PdfCanvas::pointDevice()).elidedText(text, Qt::ElideRight, maxWidth);
}

} // namespace ReportPdfMetrics
