#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class PdfCanvas;
class QPaintDevice;

/// Where a report's pages are drawn, in PDF points with y growing upwards: a PDF document, or in
/// tests a recording of every call. Texts are single lines placed by the top of their line.
class ReportPageSurface {
public:
    virtual ~ReportPageSurface() = default;

    /// Ends the page being drawn and starts the next one.
    virtual void newPage() = 0;
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    virtual void fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color) = 0;
    virtual void strokeRoundedRect(const QRectF &rect, qreal radius, const QColor &color, qreal width) = 0;
    virtual void strokeLine(qreal x1, qreal x2, qreal y, const QColor &color, qreal width) = 0;
    virtual void drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color)
        = 0;
    /// The product mark in `rect`; false when it could not be drawn.
    virtual bool drawProductMark(const QRectF &rect) = 0;
    /// Later drawing stays inside the rounded rectangle until resetClip().
    virtual void clipToRoundedRect(const QRectF &rect, qreal radius) = 0;
    virtual void resetClip() = 0;
};

/// The surface of a PDF document drawn with the page kit.
class ReportPdfCanvasSurface final : public ReportPageSurface {
public:
    explicit ReportPdfCanvasSurface(PdfCanvas &canvas)
        : m_canvas(canvas)
    {
    }
    void newPage() override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void fillRoundedRect(const QRectF &rect, qreal radius, const QColor &color) override;
    void strokeRoundedRect(const QRectF &rect, qreal radius, const QColor &color, qreal width) override;
    void strokeLine(qreal x1, qreal x2, qreal y, const QColor &color, qreal width) override;
    void drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color) override;
    bool drawProductMark(const QRectF &rect) override;
    void clipToRoundedRect(const QRectF &rect, qreal radius) override;
    void resetClip() override;

private:
    PdfCanvas &m_canvas;
};

/// Font measures in points, the same on every surface.
namespace ReportPdfMetrics {
/// A 72-dpi device for text layouts measured in points.
const QPaintDevice *device();
qreal ascent(const QFont &font);
qreal descent(const QFont &font);
/// Ascent plus descent.
qreal lineHeight(const QFont &font);
qreal width(const QString &text, const QFont &font);
/// `text` cut with "…" to fit `maxWidth`.
QString elided(const QString &text, const QFont &font, qreal maxWidth);
} // namespace ReportPdfMetrics
