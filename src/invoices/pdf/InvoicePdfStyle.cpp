#include "invoices/pdf/InvoicePdfStyle.h"

#include "invoices/pdf/InvoicePdfFonts.h"
#include "platform/pdf/PdfCanvas.h"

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

qreal InvoicePdfTextStyle::width(const QString &text) const
{
    return PdfCanvas::textWidth(text, font());
}

qreal InvoicePdfTextStyle::ascent() const
{
    return PdfCanvas::ascent(font());
}

qreal InvoicePdfTextStyle::descent() const
{
    return PdfCanvas::descent(font());
}

qreal InvoicePdfTextStyle::boundingHeight() const
{
    return ascent() + descent();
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
