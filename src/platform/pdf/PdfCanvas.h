#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

#include <memory>

class QIODevice;
class QPainter;
class QPdfWriter;
class QSvgRenderer;

/// One PDF document drawn page by page on US Letter, in points. Callers place things the way
/// PDF does, with the origin at the lower-left corner and y growing upwards; the one flip to
/// Qt's downward y is here. Texts are single lines placed by the top of their line box.
class PdfCanvas {
public:
    static constexpr qreal pageWidth = 612;
    static constexpr qreal pageHeight = 792;

    /// Writes to `device`, which must stay open until finish().
    explicit PdfCanvas(QIODevice *device);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas &) = delete;
    PdfCanvas &operator=(const PdfCanvas &) = delete;

    /// False when the document could not be started (nothing is drawn then).
    bool isValid() const;
    /// Ends the current page and starts the next one.
    void newPage();
    /// Closes the document; the device then holds the whole file.
    bool finish();

    /// A rectangle whose lower-left corner is (x, y).
    void fillRect(const QRectF &rect, const QColor &color);
    void fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color);
    void strokeRoundedRect(const QRectF &rect, qreal radius, const QColor &color, qreal width);
    /// Later drawing stays inside the rounded rectangle until resetClip().
    void clipToRoundedRect(const QRectF &rect, qreal radius);
    void resetClip();
    void fillEllipse(const QRectF &rect, const QColor &color);
    void strokeHorizontalLine(qreal x1, qreal x2, qreal y, const QColor &color, qreal width);
    /// Draws an SVG picture into `rect`; false when the picture cannot be drawn.
    bool drawSvg(QSvgRenderer &svg, const QRectF &rect);

    /// The baseline lies at top − ascent of the font.
    void drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color);
    /// Right-aligned: the line ends at `right`.
    void drawTextRight(const QString &text, qreal right, qreal top, const QFont &font, const QColor &color);
    /// Cut at the end with an ellipsis to fit `maxWidth`; drawn whole when no shorter line can be made.
    void drawTextTruncated(
        const QString &text, qreal x, qreal top, qreal maxWidth, const QFont &font, const QColor &color);

    qreal ascent(const QFont &font) const;
    qreal descent(const QFont &font) const;
    qreal textWidth(const QString &text, const QFont &font) const;
    /// The line `drawTextTruncated` draws.
    QString truncated(const QString &text, qreal maxWidth, const QFont &font) const;

private:
    /// Qt's y for a PDF y.
    static qreal flipped(qreal y) { return pageHeight - y; }
    static QRectF flipped(const QRectF &rect);

    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};
