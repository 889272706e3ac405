#include "app/shell/menubar/MenuBarChipIcon.h"

#include "kit/controls/HexColor.h"
#include "platform/icons/IconSet.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace MenuBarChipIcon {

QImage image(const Look &look, int edge)
{
    QImage canvas(edge, edge, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The label's 34 × 22 points (chip and padding) fitted into the square.
    const qreal unit = edge / 34.0;
    if (look.highlighted) {
        QColor highlight = look.primary;
        highlight.setAlphaF(0.15f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawRoundedRect(QRectF(0, (edge - 22 * unit) / 2, edge, 22 * unit), 5 * unit, 5 * unit);
    }
    const QRectF chip((edge - 26 * unit) / 2, (edge - 18 * unit) / 2, 26 * unit, 18 * unit);
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HexColor::fromHex(look.chipColorHex, accent));
    painter.drawRoundedRect(chip, 5 * unit, 5 * unit);

    // The glyph is drawn larger than the label's 8 points: a tray icon is small already.
    const int glyph = qMax(6, int(qRound(12 * unit)));
    const QImage artwork = IconSet().image(look.iconName, IconWeight::Fill, glyph, look.iconColor);
    const qreal shift = look.iconName == QLatin1String("play") ? 0.5 * unit : 0;
    painter.drawImage(
        QPointF(chip.center().x() - glyph / 2.0 + shift, chip.center().y() - glyph / 2.0), artwork);
    return canvas;
}

QIcon icon(const Look &look)
{
    QIcon result;
    for (int edge : {16, 22, 24, 32, 44, 64})
        result.addPixmap(QPixmap::fromImage(image(look, edge)));
    return result;
}

} // namespace MenuBarChipIcon
