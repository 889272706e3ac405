#include "reports/ReportPdfBarChart.h"

#include "platform/pdf/PdfCanvas.h"
#include "reports/ReportPdfPages.h"
#include "reports/ReportPdfStyle.h"

#include <algorithm>

using namespace Qt::StringLiterals;

qreal ReportPdfBarChart::draw(ReportPdfPages &pages, qreal top) const
{
    PdfCanvas &canvas = pages.canvas();
    const ReportPdfStyle &style = pages.style();
    const int n = int(std::min<size_t>(bars.size(), size_t(std::max(maxBars, 0))));
    const bool twoLine = sublabels && sublabels->size() >= qsizetype(bars.size()) && !bars.empty();
    const qreal rowHeight = twoLine ? (compact ? 16 : 26) : (compact ? 13 : 22);

    // The block moves to a new page whole, footer reserve included.
    if (top - (std::max(n, 1) * rowHeight + 32) < 84) {
        pages.turnPage();
        top = 732;
    }

    double scale = 1;
    for (int i = 0; i < n; ++i)
        scale = std::max(scale, bars[size_t(i)].hours);
    const qreal thickness = compact ? (twoLine ? 6 : 8) : (twoLine ? 12 : 14);
    const qreal radius = compact ? 2 : 4;
    const qreal barX = labelWidth + 68;
    const qreal trackLength = 424 - labelWidth;
    const qreal valueRight = 546;
    const qreal labelMax = labelWidth + 4;

    canvas.drawText(title, 60, top, style.captionFont, style.textSecondaryColor);
    canvas.drawTextRight(subtitle, valueRight, top, style.captionFont, style.textSecondaryColor);
    qreal y = top - 16;
    for (int i = 0; i < n; ++i) {
        const ReportPdfBar &bar = bars[size_t(i)];
        if (twoLine) {
            canvas.drawTextTruncated(
                bar.label, 60, y + 2, labelMax, style.cellBoldFont, style.textPrimaryColor);
            canvas.drawTextTruncated(
                sublabels->at(i), 60, y + 2 - 11, labelMax, style.smallFont, style.textTertiaryColor);
        } else if (compact) {
            canvas.drawTextTruncated(bar.label, 60, y + 3, labelMax, style.smallFont, style.textPrimaryColor);
        } else {
            canvas.drawTextTruncated(
                bar.label, 60, y + 2, labelMax, style.cellBoldFont, style.textPrimaryColor);
        }
        const QString value
            = compact ? QString::asprintf("%.1f", bar.hours) : QString::asprintf("%.1fh", bar.hours);
        canvas.drawTextRight(value, valueRight, y + 3, compact ? style.smallFont : style.chartValueFont,
            style.textSecondaryColor);
        canvas.fillRoundedRect(
            QRectF(barX, y - thickness, trackLength, thickness), radius, style.barTrackColor);
        if (bar.hours > 0) {
            const qreal width = std::max(bar.hours / scale * trackLength, 2.0);
            canvas.fillRoundedRect(QRectF(barX, y - thickness, width, thickness), radius, bar.color);
        }
        y -= rowHeight;
    }
    return y - 4;
}
