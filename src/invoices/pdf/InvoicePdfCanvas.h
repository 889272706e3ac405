#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QImage;
class QPainter;
class QPaintDevice;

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

/// Drawing on an A4 page in PDF points with y growing upward from the lower-left corner, as the
/// layout is written; the flip to the painter's downward y happens here and nowhere else.
class InvoicePdfCanvas {
public:
    static constexpr qreal pageWidth = 595;
    static constexpr qreal pageHeight = 842;

    explicit InvoicePdfCanvas(QPainter &painter);

    QPainter &painter() { return m_painter; }

    /// One line at x with its baseline at y; never clipped or shortened. Returns its width.
    qreal text(const QString &text, const InvoicePdfTextStyle &style, qreal x, qreal baseline);
    qreal textRight(const QString &text, const InvoicePdfTextStyle &style, qreal right, qreal baseline);
    qreal textCentered(const QString &text, const InvoicePdfTextStyle &style, qreal centre, qreal baseline);
    void fillRect(const QRectF &rect, const QColor &color);
    void fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color);
    void line(qreal x1, qreal x2, qreal y, qreal width, const QColor &color);
    void image(const QImage &image, const QRectF &rect, qreal opacity = 1);
    /// A link to `url` over `rect`: a transparent anchor laid out to exactly that rectangle, which
    /// the PDF writer turns into a URI annotation.
    void link(const QRectF &rect, const QString &url);

    /// The painter's rectangle of a rectangle given in page points (lower-left origin).
    static QRectF toDevice(const QRectF &rect);

    static qreal width(const QString &text, const InvoicePdfTextStyle &style);
    static qreal ascent(const InvoicePdfTextStyle &style);
    static qreal descent(const InvoicePdfTextStyle &style);
    /// The font's line box: ascent plus descent.
    static qreal boundingHeight(const InvoicePdfTextStyle &style);
    /// A device of 72 dots per inch, so measures are in points on every thread.
    static QPaintDevice *pointDevice();

private:
    QPainter &m_painter;
};
