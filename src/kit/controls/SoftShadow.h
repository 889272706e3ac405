#pragma once

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QSGGeometry;

/// The drop shadow of a rounded rectangle, blurred by `blur` points and moved by
/// `offsetX`/`offsetY`. The item reaches `margin` past the shape on every side, so place it
/// with `anchors.fill: target; anchors.margins: -margin` under the target.
///
/// Drawn as a nine-patch of one small blurred picture of the corners and edges, stretched over the
/// shape: a card's shadow holds a few hundred kilobytes whatever the card's size, and a resize
/// blurs nothing again.
///
/// `covered` names rectangles of the item that opaque items above it hide. A renderer that draws
/// the whole window every frame (GL) leaves them out of the picture: sampling the shadow's texture
/// under a card costs a GL desktop without a GPU more than the card itself. The software renderer,
/// which repaints only what changed, draws the plain nine-patch.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER m_cornerRadius NOTIFY changed)
    Q_PROPERTY(double blur MEMBER m_blur NOTIFY changed)
    Q_PROPERTY(double offsetX MEMBER m_offsetX NOTIFY changed)
    Q_PROPERTY(double offsetY MEMBER m_offsetY NOTIFY changed)
    Q_PROPERTY(double margin READ margin NOTIFY changed)
    Q_PROPERTY(QVariantList covered MEMBER m_covered NOTIFY coveredChanged)
public:
    explicit SoftShadow(QQuickItem *parent = nullptr);
    double margin() const;

    /// What the picture depends on; a shape too small to stretch is drawn whole.
    struct Patch {
        QColor color;
        double cornerRadius = 0;
        double blur = 0;
        double devicePixelRatio = 1;
        QSizeF wholeShape; ///< empty: the stretchable picture
        bool operator==(const Patch &) const = default;
    };
    /// The blurred picture of `patch`, and how far its fixed borders reach (logical points).
    static QImage picture(const Patch &patch, double &padding);
    /// The nine-patch over `bounds` (borders `padding` wide, the picture at `textureRect` of a
    /// texture `textureSize` points large) as triangles, less the parts inside `covered`.
    static void frameGeometry(QSGGeometry *geometry, const QRectF &bounds, double padding,
        const QRectF &textureRect, const QSizeF &textureSize, const QList<QRectF> &covered);

Q_SIGNALS:
    void changed();
    void coveredChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::black;
    double m_cornerRadius = 0;
    double m_blur = 0;
    double m_offsetX = 0;
    double m_offsetY = 0;
    QVariantList m_covered;
    Patch m_drawn;
    double m_padding = 0;
    bool m_framed = false;
};
