#include "platform/pdf/PdfCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextLayout>

PdfCanvas::PdfCanvas(QIODevice *device, QSizeF page, const QString &creator)
    : m_page(page)
    , m_writer(std::make_unique<QPdfWriter>(device))
{
    m_writer->setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
        QPageLayout::Portrait, QMarginsF()));
    // 72 dots per inch: one device unit is one point.
    m_writer->setResolution(72);
    if (!creator.isEmpty())
        m_writer->setCreator(creator);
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

QRectF PdfCanvas::flipped(const QRectF &rect) const
{
    return QRectF(rect.x(), m_page.height() - rect.y() - rect.height(), rect.width(), rect.height());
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

void PdfCanvas::fillHorizontalRule(qreal x1, qreal x2, qreal y, const QColor &color, qreal width)
{
    fillRect(QRectF(x1, y - width / 2, x2 - x1, width), color);
}

bool PdfCanvas::drawSvg(QSvgRenderer &svg, const QRectF &rect, qreal opacity)
{
    if (!m_painter || !svg.isValid())
        return false;
    m_painter->save();
    m_painter->setOpacity(opacity);
    svg.render(m_painter.get(), flipped(rect));
    m_painter->restore();
    return true;
}

void PdfCanvas::drawImage(const QImage &image, const QRectF &rect, qreal opacity)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setOpacity(opacity);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->drawImage(flipped(rect), image);
    m_painter->restore();
}

void PdfCanvas::addLink(const QRectF &rect, const QString &url, const QFont &font)
{
    if (!m_painter)
        return;
    // The writer's annotation spans the anchor's text item: from its baseline up by its ascent
    // minus descent, as wide as its advance. A no-break space has an advance but no ink, and reads
    // as a blank in the text layer.
    QTextLayout layout(QString(QChar(0x00A0)), font, pointDevice());
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(url);
    format.setForeground(QColor(0, 0, 0, 0));
    layout.setFormats({QTextLayout::FormatRange {0, 1, format}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    const qreal advance = line.naturalTextWidth();
    const qreal boxHeight = line.ascent() - line.descent();
    if (advance <= 0 || boxHeight <= 0)
        return;
    const QRectF device = flipped(rect);
    m_painter->save();
    m_painter->translate(device.left(), device.bottom());
    m_painter->scale(device.width() / advance, device.height() / boxHeight);
    // The layout draws its line's top at the given point; its baseline is ascent below.
    layout.draw(m_painter.get(), QPointF(0, -line.ascent()));
    m_painter->restore();
}

qreal PdfCanvas::drawTextAtBaseline(
    const QString &text, qreal x, qreal baseline, const QFont &font, const QColor &color, Qt::Alignment align)
{
    if (text.isEmpty())
        return 0;
    const qreal width = textWidth(text, font);
    if (!m_painter)
        return width;
    const qreal left = align & Qt::AlignRight ? x - width : align & Qt::AlignHCenter ? x - width / 2 : x;
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(color);
    m_painter->drawText(QPointF(left, flipped(baseline)), text);
    m_painter->restore();
    return width;
}

void PdfCanvas::drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color)
{
    drawTextAtBaseline(text, x, top - ascent(font), font, color);
}

void PdfCanvas::drawTextRight(
    const QString &text, qreal right, qreal top, const QFont &font, const QColor &color)
{
    drawTextAtBaseline(text, right, top - ascent(font), font, color, Qt::AlignRight);
}

void PdfCanvas::drawTextTruncated(
    const QString &text, qreal x, qreal top, qreal maxWidth, const QFont &font, const QColor &color)
{
    drawText(truncated(text, maxWidth, font), x, top, font, color);
}

QPaintDevice *PdfCanvas::pointDevice()
{
    // One per thread: pages are drawn off the main thread too.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 72 dpi: 72 / 0.0254 dots per metre.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

qreal PdfCanvas::ascent(const QFont &font)
{
    return QFontMetricsF(font, pointDevice()).ascent();
}

qreal PdfCanvas::descent(const QFont &font)
{
    return QFontMetricsF(font, pointDevice()).descent();
}

qreal PdfCanvas::textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font, pointDevice()).horizontalAdvance(text);
}

QString PdfCanvas::truncated(const QString &text, qreal maxWidth, const QFont &font)
{
    const QString line = QFontMetricsF(font, pointDevice()).elidedText(text, Qt::ElideRight, maxWidth);
    return line.isEmpty() ? text : line;
}
