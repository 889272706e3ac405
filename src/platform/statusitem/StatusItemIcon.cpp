#include "platform/statusitem/StatusItemIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap stopwatch(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 22.0;
    QPen pen(QColor(0x8a, 0x8f, 0x98), 2 * unit, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(QPointF(11 * unit, 12.5 * unit), 7.5 * unit, 7.5 * unit);
    painter.drawLine(QPointF(9 * unit, 2.5 * unit), QPointF(13 * unit, 2.5 * unit));
    painter.drawLine(QPointF(11 * unit, 12.5 * unit), QPointF(11 * unit, 8 * unit));
    painter.drawLine(QPointF(11 * unit, 12.5 * unit), QPointF(14 * unit, 14 * unit));
    return pixmap;
}

} // namespace

QIcon statusItemIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 44, 64})
        icon.addPixmap(stopwatch(size));
    return icon;
}
