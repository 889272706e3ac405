#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QImage;
class QIODevice;
class QPaintDevice;
class QPainter;
class QPdfWriter;
class QSvgRenderer;

/// One PDF document drawn page by page, in points. Callers place things the way PDF does, with
/// the origin at the lower-left corner and y growing upwards; the one flip to Qt's downward y is
/// here. Texts are single lines, placed by the top of their line box or by their baseline.
class PdfCanvas {
public:
    /// Page sizes in points.
    static constexpr QSizeF letter {612, 792};
    static constexpr QSizeF a4 {595, 842};

    /// Writes pages of `page` size to `device`, which must stay open until finish(). `creator`
    /// names the program in the document's information when given.
    explicit PdfCanvas(QIODevice *device, QSizeF page = letter, const QString &creator = {});
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas &) = delete;
    PdfCanvas &operator=(const PdfCanvas &) = delete;

    /// False when the document could not be started (nothing is drawn then).
    bool isValid() const;
    qreal pageWidth() const { return m_page.width(); }
    qreal pageHeight() const { return m_page.height(); }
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
    /// A rule centred on y drawn as a filled band rather than a stroke, so it has exactly this
    /// thickness in any viewer.
    void fillHorizontalRule(qreal x1, qreal x2, qreal y, const QColor &color, qreal width);
    /// Draws an SVG picture into `rect`; false when the picture cannot be drawn.
    bool drawSvg(QSvgRenderer &svg, const QRectF &rect, qreal opacity = 1);
    /// The image scaled to fill `rect`.
    void drawImage(const QImage &image, const QRectF &rect, qreal opacity = 1);
    /// A link to `url` over `rect`. The writer makes link annotations only from anchored text, so
    /// this draws one invisible character in `font` (the document's own face, so the file embeds
    /// no other), scaled to exactly that rectangle.
    void addLink(const QRectF &rect, const QString &url, const QFont &font);

    /// One line whose baseline lies at `baseline`; `x` is its left end, or its right end or centre
    /// for Qt::AlignRight or Qt::AlignHCenter. Never clipped or shortened. Returns its width.
    qreal drawTextAtBaseline(const QString &text, qreal x, qreal baseline, const QFont &font,
        const QColor &color, Qt::Alignment align = Qt::AlignLeft);
    /// The baseline lies at top − ascent of the font.
    void drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color);
    /// Right-aligned: the line ends at `right`.
    void drawTextRight(const QString &text, qreal right, qreal top, const QFont &font, const QColor &color);
    /// Cut at the end with an ellipsis to fit `maxWidth`; drawn whole when no shorter line can be made.
    void drawTextTruncated(
        const QString &text, qreal x, qreal top, qreal maxWidth, const QFont &font, const QColor &color);

    // Measures in points, the same with or without a canvas and on every thread.
    static qreal ascent(const QFont &font);
    static qreal descent(const QFont &font);
    static qreal textWidth(const QString &text, const QFont &font);
    /// The line `drawTextTruncated` draws.
    static QString truncated(const QString &text, qreal maxWidth, const QFont &font);
    /// A device of 72 dots per inch, for text layouts measured in points.
    static QPaintDevice *pointDevice();

private:
    /// Qt's y for a PDF y.
    qreal flipped(qreal y) const { return m_page.height() - y; }
    QRectF flipped(const QRectF &rect) const;

    QSizeF m_page;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};
