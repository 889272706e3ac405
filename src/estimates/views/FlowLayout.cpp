#include "estimates/views/FlowLayout.h"

#include <algorithm>

FlowLayout::Placement FlowLayout::place(
    const std::vector<QSizeF> &sizes, qreal width, qreal spacing, qreal rowSpacing)
{
    Placement placement;
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // Strictly past the edge wraps; the first child of a row never does.
        if (x > 0 && x + size.width() > width) {
            y += rowHeight + rowSpacing;
            x = 0;
            rowHeight = 0;
        }
        placement.positions.emplace_back(x, y);
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    placement.size = QSizeF(width, y + rowHeight);
    return placement;
}

FlowLayout::FlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void FlowLayout::setRowSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_rowSpacing))
        return;
    m_rowSpacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange && value.item) {
        connect(value.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(value.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(value.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
    QQuickItem::itemChange(change, value);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        polish();
}

void FlowLayout::updatePolish()
{
    std::vector<QQuickItem *> children;
    std::vector<QSizeF> sizes;
    for (QQuickItem *child : childItems()) {
        if (!child->isVisible())
            continue;
        children.push_back(child);
        sizes.emplace_back(child->implicitWidth(), child->implicitHeight());
    }
    const Placement placement = place(sizes, width(), m_spacing, m_rowSpacing);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->setPosition(placement.positions[i]);
        children[i]->setSize(sizes[i]);
    }
    setImplicitHeight(placement.size.height());
}
