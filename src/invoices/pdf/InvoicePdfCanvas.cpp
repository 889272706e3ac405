#include "invoices/pdf/InvoicePdfCanvas.h"

#include "invoices/pdf/InvoicePdfFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

QFont InvoicePdfTextStyle::font() const
{
    QFont font(InvoicePdfFonts::family());
    font.setPointSizeF(size);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (kern > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

namespace InvoicePdfPalette {

QColor primaryText()
{
    return QColor::fromRgbF(0.10f, 0.11f, 0.12f);
}
QColor secondaryText()
{
    return QColor::fromRgbF(0.28f, 0.30f, 0.32f);
}
QColor label()
{
    return QColor::fromRgbF(0.42f, 0.45f, 0.48f);
}
QColor muted()
{
    return QColor::fromRgbF(0.52f, 0.55f, 0.58f);
}
QColor border()
{
    return QColor::fromRgbF(0.88f, 0.89f, 0.90f);
}
QColor strongRule()
{
    return QColor::fromRgbF(0.20f, 0.22f, 0.24f);
}
QColor accent()
{
    return QColor::fromRgbF(0.388f, 0.357f, 1.0f);
}
QColor productMark()
{
    return QColor::fromRgbF(0.70f, 0.72f, 0.74f);
}
QColor alert()
{
    return QColor(0xFF, 0x3B, 0x30);
}

} // namespace InvoicePdfPalette

InvoicePdfCanvas::InvoicePdfCanvas(QPainter &painter)
    : m_painter(painter)
{
}

QPaintDevice *InvoicePdfCanvas::pointDevice()
{
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 72 dpi: 72 / 0.0254 dots per metre.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QRectF InvoicePdfCanvas::toDevice(const QRectF &rect)
{
    return QRectF(rect.x(), pageHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

qreal InvoicePdfCanvas::width(const QString &text, const InvoicePdfTextStyle &style)
{
    return QFontMetricsF(style.font(), pointDevice()).horizontalAdvance(text);
}

qreal InvoicePdfCanvas::ascent(const InvoicePdfTextStyle &style)
{
    return QFontMetricsF(style.font(), pointDevice()).ascent();
}

qreal InvoicePdfCanvas::descent(const InvoicePdfTextStyle &style)
{
    return QFontMetricsF(style.font(), pointDevice()).descent();
}

qreal InvoicePdfCanvas::boundingHeight(const InvoicePdfTextStyle &style)
{
    const QFontMetricsF metrics(style.font(), pointDevice());
    return metrics.ascent() + metrics.descent();
}

qreal InvoicePdfCanvas::text(const QString &text, const InvoicePdfTextStyle &style, qreal x, qreal baseline)
{
    if (text.isEmpty())
        return 0;
    m_painter.save();
    m_painter.setFont(style.font());
    m_painter.setPen(style.color);
    m_painter.drawText(QPointF(x, pageHeight - baseline), text);
    m_painter.restore();
    return width(text, style);
}

qreal InvoicePdfCanvas::textRight(
    const QString &text, const InvoicePdfTextStyle &style, qreal right, qreal baseline)
{
    const qreal w = width(text, style);
    this->text(text, style, right - w, baseline);
    return w;
}

qreal InvoicePdfCanvas::textCentered(
    const QString &text, const InvoicePdfTextStyle &style, qreal centre, qreal baseline)
{
    const qreal w = width(text, style);
    this->text(text, style, centre - w / 2, baseline);
    return w;
}

void InvoicePdfCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_painter.fillRect(toDevice(rect), color);
}

void InvoicePdfCanvas::fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(color);
    m_painter.drawRoundedRect(toDevice(rect), radius, radius);
    m_painter.restore();
}

void InvoicePdfCanvas::line(qreal x1, qreal x2, qreal y, qreal width, const QColor &color)
{
    // A filled band rather than a stroke, so the rule has exactly this thickness in any viewer.
    fillRect(QRectF(x1, y - width / 2, x2 - x1, width), color);
}

void InvoicePdfCanvas::image(const QImage &image, const QRectF &rect, qreal opacity)
{
    m_painter.save();
    m_painter.setOpacity(opacity);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(toDevice(rect), image);
    m_painter.restore();
}

void InvoicePdfCanvas::link(const QRectF &rect, const QString &url)
{
    // The writer makes a link annotation from an anchor's text item: from its baseline up by its
    // ascent minus descent, as wide as its advance. One transparent character, scaled so that box is
    // the rectangle.
    InvoicePdfTextStyle style;
    style.size = 10;
    const QFont font = style.font();
    // A no-break space: it has an advance but no ink, and reads as a blank in the text layer.
    QTextLayout layout(QString(QChar(0x00A0)), font, pointDevice());
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(url);
    format.setForeground(QColor(0, 0, 0, 0));
    layout.setFormats({QTextLayout::FormatRange {0, 1, format}});
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(1000);
    layout.endLayout();
    const qreal advance = textLine.naturalTextWidth();
    const qreal boxHeight = textLine.ascent() - textLine.descent();
    if (advance <= 0 || boxHeight <= 0)
        return;
    const QRectF device = toDevice(rect);
    m_painter.save();
    m_painter.translate(device.left(), device.bottom());
    m_painter.scale(device.width() / advance, device.height() / boxHeight);
    // The layout draws its line's top at the given point; its baseline is ascent below.
    layout.draw(&m_painter, QPointF(0, -textLine.ascent()));
    m_painter.restore();
}
