#include "kit/controls/SoftShadow.h"

#include "kit/controls/SoftBlur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGNinePatchNode>

#include <cmath>

SoftShadow::SoftShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &SoftShadow::changed, this, &QQuickItem::update);
}

double SoftShadow::margin() const
{
    return m_blur * 2 + std::max(std::abs(m_offsetX), std::abs(m_offsetY));
}

QImage SoftShadow::picture(const Patch &patch, double &padding)
{
    const double dpr = patch.devicePixelRatio;
    const int reach = SoftBlur::reach(patch.blur * dpr);
    const int corner = int(std::ceil(patch.cornerRadius * dpr));
    QSize shape;
    if (patch.wholeShape.isEmpty()) {
        // The straight run between the corners is two reaches and two pixels long, so its middle
        // pixels lie beyond the corners' blur and can be stretched.
        const int side = 2 * corner + 2 * reach + 2;
        shape = QSize(side, side);
        padding = (2 * reach + corner) / dpr;
    } else {
        shape = (patch.wholeShape * dpr).toSize();
        padding = 0;
    }
    QImage image(shape + QSize(2 * reach, 2 * reach), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(
            QRectF(QPointF(reach, reach), QSizeF(shape)), patch.cornerRadius * dpr, patch.cornerRadius * dpr);
        painter.fillPath(path, patch.color);
    }
    SoftBlur::blur(image, patch.blur * dpr);
    image.setDevicePixelRatio(dpr);
    return image;
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGNinePatchNode *>(oldNode);
    const double m = margin();
    const QSizeF shape = size() - QSizeF(2 * m, 2 * m);
    if (shape.isEmpty() || m_color.alpha() == 0 || !window()) {
        delete node;
        return nullptr;
    }
    Patch patch {m_color, m_cornerRadius, m_blur, window()->effectiveDevicePixelRatio(), {}};
    const double reach = SoftBlur::reach(m_blur * patch.devicePixelRatio) / patch.devicePixelRatio;
    // Below this the corners' blur meets in the middle: no part of the picture stretches.
    const double stretchable = 2 * (reach + m_cornerRadius) + 1;
    if (shape.width() < stretchable || shape.height() < stretchable)
        patch.wholeShape = shape;
    if (!node || !(patch == m_drawn)) {
        if (!node)
            node = window()->createNinePatchNode();
        const QImage image = picture(patch, m_padding);
        // The node owns the texture.
        node->setTexture(window()->createTextureFromImage(image));
        node->setDevicePixelRatio(patch.devicePixelRatio);
        node->setPadding(m_padding, m_padding, m_padding, m_padding);
        m_drawn = patch;
    }
    node->setBounds(QRectF(
        m + m_offsetX - reach, m + m_offsetY - reach, shape.width() + 2 * reach, shape.height() + 2 * reach));
    node->update();
    return node;
}
