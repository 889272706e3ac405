#pragma once

#include <QColor>
#include <QFont>
#include <QString>

/// How one run of text on the invoice PDF is set: size in points, weight, extra spacing between
/// characters in points, colour.
struct InvoicePdfTextStyle {
    qreal size = 10;
    QFont::Weight weight = QFont::Normal;
    qreal kern = 0;
    QColor color;
    bool italic = false;

    /// The bundled family at this size and weight, sized for a 72-dpi page (1 pt = 1 unit).
    QFont font() const;
    qreal width(const QString &text) const;
    qreal ascent() const;
    qreal descent() const;
    /// The font's line box: ascent plus descent.
    qreal boundingHeight() const;
};

/// The invoice PDF's colours.
namespace InvoicePdfPalette {
QColor primaryText();
QColor secondaryText();
QColor label();
QColor muted();
QColor border();
QColor strongRule();
QColor accent();
QColor productMark();
QColor alert();
} // namespace InvoicePdfPalette
