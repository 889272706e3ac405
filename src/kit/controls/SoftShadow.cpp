#include "kit/controls/SoftShadow.h"

#include "kit/controls/SoftBlur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGNinePatchNode>
#include <QSGRendererInterface>
#include <QSGTextureMaterial>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

/// The nine-patch drawn as triangles, so that cells nobody sees can be left out. Owns its texture.
class ShadowFrameNode : public QSGGeometryNode {
public:
    ShadowFrameNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0, 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }
    ~ShadowFrameNode() override { delete m_material.texture(); }
    void setTexture(QSGTexture *texture)
    {
        delete m_material.texture();
        m_material.setTexture(texture);
    }
    QSGTexture *texture() const { return m_material.texture(); }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
};

/// One axis of a nine-patch: its four lines, and the texture coordinate at each.
struct PatchAxis {
    std::array<double, 4> point;
    std::array<double, 4> texture;

    /// The texture coordinate at `p`, linear within each of the three patches.
    double textureAt(double p) const
    {
        const int patch = p <= point[1] ? 0 : (p <= point[2] ? 1 : 2);
        const double length = point[patch + 1] - point[patch];
        if (length <= 0)
            return texture[patch];
        return texture[patch] + (p - point[patch]) * (texture[patch + 1] - texture[patch]) / length;
    }
};

/// The patch lines and every edge of `covered` that falls between them, in order.
std::vector<double> cutLines(const PatchAxis &axis, const std::vector<double> &edges)
{
    std::vector<double> lines(axis.point.begin(), axis.point.end());
    for (const double edge : edges) {
        if (edge > axis.point[0] && edge < axis.point[3])
            lines.push_back(edge);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &SoftShadow::changed, this, &QQuickItem::update);
    connect(this, &SoftShadow::coveredChanged, this, &QQuickItem::update);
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

void SoftShadow::frameGeometry(QSGGeometry *geometry, const QRectF &bounds, double padding,
    const QRectF &textureRect, const QSizeF &textureSize, const QList<QRectF> &covered)
{
    // The same lines and texture coordinates as Qt's own nine-patch, so a cell draws the same pixels.
    const double perWidth = textureRect.width() / textureSize.width();
    const double perHeight = textureRect.height() / textureSize.height();
    const PatchAxis x {{bounds.left(), bounds.left() + padding, bounds.right() - padding, bounds.right()},
        {textureRect.left(), textureRect.left() + padding * perWidth,
            textureRect.right() - padding * perWidth, textureRect.right()}};
    const PatchAxis y {{bounds.top(), bounds.top() + padding, bounds.bottom() - padding, bounds.bottom()},
        {textureRect.top(), textureRect.top() + padding * perHeight,
            textureRect.bottom() - padding * perHeight, textureRect.bottom()}};
    std::vector<double> xEdges;
    std::vector<double> yEdges;
    for (const QRectF &rect : covered) {
        xEdges.insert(xEdges.end(), {rect.left(), rect.right()});
        yEdges.insert(yEdges.end(), {rect.top(), rect.bottom()});
    }
    const std::vector<double> xs = cutLines(x, xEdges);
    const std::vector<double> ys = cutLines(y, yEdges);
    const int columns = int(xs.size());

    std::vector<quint16> indices;
    for (int row = 0; row + 1 < int(ys.size()); ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const QRectF cell(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            if (cell.isEmpty() || std::any_of(covered.begin(), covered.end(), [&](const QRectF &rect) {
                    return rect.contains(cell);
                }))
                continue;
            const auto at = [columns](int r, int c) { return quint16(r * columns + c); };
            indices.insert(indices.end(),
                {at(row, column), at(row + 1, column), at(row, column + 1), at(row + 1, column),
                    at(row, column + 1), at(row + 1, column + 1)});
        }
    }
    geometry->allocate(columns * int(ys.size()), int(indices.size()));
    QSGGeometry::TexturedPoint2D *vertex = geometry->vertexDataAsTexturedPoint2D();
    for (const double py : ys) {
        for (const double px : xs)
            (vertex++)->set(float(px), float(py), float(x.textureAt(px)), float(y.textureAt(py)));
    }
    std::copy(indices.begin(), indices.end(), geometry->indexDataAsUShort());
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const double m = margin();
    const QSizeF shape = size() - QSizeF(2 * m, 2 * m);
    if (shape.isEmpty() || m_color.alpha() == 0 || !window()) {
        delete oldNode;
        return nullptr;
    }
    Patch patch {m_color, m_cornerRadius, m_blur, window()->effectiveDevicePixelRatio(), {}};
    const double reach = SoftBlur::reach(m_blur * patch.devicePixelRatio) / patch.devicePixelRatio;
    // Below this the corners' blur meets in the middle: no part of the picture stretches.
    const double stretchable = 2 * (reach + m_cornerRadius) + 1;
    if (shape.width() < stretchable || shape.height() < stretchable)
        patch.wholeShape = shape;
    const bool framed = !m_covered.isEmpty()
        && window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
    if (oldNode && framed != m_framed) {
        delete oldNode;
        oldNode = nullptr;
    }
    m_framed = framed;
    QSGTexture *texture = nullptr;
    if (!oldNode || !(patch == m_drawn)) {
        texture = window()->createTextureFromImage(picture(patch, m_padding));
        m_drawn = patch;
    }
    const QRectF bounds(
        m + m_offsetX - reach, m + m_offsetY - reach, shape.width() + 2 * reach, shape.height() + 2 * reach);
    if (framed) {
        auto *node = oldNode ? static_cast<ShadowFrameNode *>(oldNode) : new ShadowFrameNode;
        if (texture)
            node->setTexture(texture);
        QList<QRectF> covered;
        for (const QVariant &rect : std::as_const(m_covered))
            covered.append(rect.toRectF());
        frameGeometry(node->geometry(), bounds, m_padding, node->texture()->normalizedTextureSubRect(),
            QSizeF(node->texture()->textureSize()) / patch.devicePixelRatio, covered);
        node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
        return node;
    }
    auto *node = oldNode ? static_cast<QSGNinePatchNode *>(oldNode) : window()->createNinePatchNode();
    if (texture) {
        // The node owns the texture.
        node->setTexture(texture);
        node->setDevicePixelRatio(patch.devicePixelRatio);
        node->setPadding(m_padding, m_padding, m_padding, m_padding);
    }
    node->setBounds(bounds);
    node->update();
    return node;
}
