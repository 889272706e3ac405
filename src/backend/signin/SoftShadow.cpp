#include "backend/signin/SoftShadow.h"

#include "backend/signin/SoftBlur.h"

#include <QPainter>
#include <QPainterPath>

SoftShadow::SoftShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &SoftShadow::changed, this, [this] { update(); });
}

double SoftShadow::margin() const
{
    return m_blur * 2 + std::max(std::abs(m_offsetX), std::abs(m_offsetY));
}

void SoftShadow::paint(QPainter *painter)
{
    const double m = margin();
    const QSizeF shapeSize = size() - QSizeF(2 * m, 2 * m);
    if (shapeSize.isEmpty())
        return;
    QImage image(size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(QPointF(m + m_offsetX, m + m_offsetY), shapeSize), m_cornerRadius, m_cornerRadius);
        p.fillPath(shape, m_color);
    }
    SoftBlur::blur(image, m_blur);
    painter->drawImage(QPointF(0, 0), image);
}
