#include "platform/pdf/PdfCanvas.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgRenderer>

PdfCanvas::PdfCanvas(QIODevice *device)
    : m_writer(std::make_unique<QPdfWriter>(device))
{
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    // 72 dots per inch: one device unit is one point.
    m_writer->setResolution(72);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get()))
        m_painter.reset();
    else
        m_painter->setRenderHint(QPainter::Antialiasing);
}

PdfCanvas::~PdfCanvas()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PdfCanvas::isValid() const
{
    return m_painter != nullptr;
}

void PdfCanvas::newPage()
{
    if (m_painter)
        m_writer->newPage();
}

bool PdfCanvas::finish()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    return ended;
}

QRectF PdfCanvas::flipped(const QRectF &rect)
{
    return QRectF(rect.x(), pageHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

void PdfCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    if (m_painter)
        m_painter->fillRect(flipped(rect), color);
}

void PdfCanvas::fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color)
{
    if (!m_painter)
        return;
    QPainterPath path;
    path.addRoundedRect(flipped(rect), radius, radius);
    m_painter->fillPath(path, color);
}

void PdfCanvas::strokeRoundedRect(const QRectF &rect, qreal radius, const QColor &color, qreal width)
{
    if (!m_painter)
        return;
    QPainterPath path;
    path.addRoundedRect(flipped(rect), radius, radius);
    m_painter->strokePath(path, QPen(color, width));
}

void PdfCanvas::clipToRoundedRect(const QRectF &rect, qreal radius)
{
    if (!m_painter)
        return;
    QPainterPath path;
    path.addRoundedRect(flipped(rect), radius, radius);
    m_painter->setClipPath(path);
}

void PdfCanvas::resetClip()
{
    if (m_painter)
        m_painter->setClipping(false);
}

void PdfCanvas::fillEllipse(const QRectF &rect, const QColor &color)
{
    if (!m_painter)
        return;
    QPainterPath path;
    path.addEllipse(flipped(rect));
    m_painter->fillPath(path, color);
}

void PdfCanvas::strokeHorizontalLine(qreal x1, qreal x2, qreal y, const QColor &color, qreal width)
{
    if (!m_painter)
        return;
    m_painter->setPen(QPen(color, width));
    m_painter->drawLine(QPointF(x1, flipped(y)), QPointF(x2, flipped(y)));
}

bool PdfCanvas::drawSvg(QSvgRenderer &svg, const QRectF &rect)
{
    if (!m_painter || !svg.isValid())
        return false;
    svg.render(m_painter.get(), flipped(rect));
    return true;
}

void PdfCanvas::drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color)
{
    if (!m_painter)
        return;
    m_painter->setFont(font);
    m_painter->setPen(color);
    m_painter->drawText(QPointF(x, flipped(top) + ascent(font)), text);
}

void PdfCanvas::drawTextRight(
    const QString &text, qreal right, qreal top, const QFont &font, const QColor &color)
{
    drawText(text, right - textWidth(text, font), top, font, color);
}

void PdfCanvas::drawTextTruncated(
    const QString &text, qreal x, qreal top, qreal maxWidth, const QFont &font, const QColor &color)
{
    drawText(truncated(text, maxWidth, font), x, top, font, color);
}

qreal PdfCanvas::ascent(const QFont &font) const
{
    return m_painter ? QFontMetricsF(font, m_writer.get()).ascent() : QFontMetricsF(font).ascent();
}

qreal PdfCanvas::descent(const QFont &font) const
{
    return m_painter ? QFontMetricsF(font, m_writer.get()).descent() : QFontMetricsF(font).descent();
}

qreal PdfCanvas::textWidth(const QString &text, const QFont &font) const
{
    return m_painter ? QFontMetricsF(font, m_writer.get()).horizontalAdvance(text)
                     : QFontMetricsF(font).horizontalAdvance(text);
}

QString PdfCanvas::truncated(const QString &text, qreal maxWidth, const QFont &font) const
{
    const QFontMetricsF metrics = m_painter ? QFontMetricsF(font, m_writer.get()) : QFontMetricsF(font);
    const QString line = metrics.elidedText(text, Qt::ElideRight, maxWidth);
    return line.isEmpty() ? text : line;
}
