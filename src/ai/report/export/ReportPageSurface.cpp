#include "ai/report/export/ReportPageSurface.h"

#include "platform/pdf/PdfCanvas.h"
#include "platform/pdf/PdfProductMark.h"

#include <QFontMetricsF>
#include <QImage>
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
    // 72 dots per inch, as the PDF writer draws: one unit is one point.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

namespace {

QFontMetricsF pointMetrics(const QFont &font)
{
    return QFontMetricsF(font, device());
}

} // namespace

qreal ascent(const QFont &font)
{
    return pointMetrics(font).ascent();
}

qreal descent(const QFont &font)
{
    return pointMetrics(font).descent();
}

qreal lineHeight(const QFont &font)
{
    const QFontMetricsF metrics = pointMetrics(font);
    return metrics.ascent() + metrics.descent();
}

qreal width(const QString &text, const QFont &font)
{
    return pointMetrics(font).horizontalAdvance(text);
}

QString elided(const QString &text, const QFont &font, qreal maxWidth)
{
    return pointMetrics(font).elidedText(text, Qt::ElideRight, maxWidth);
}

} // namespace ReportPdfMetrics
