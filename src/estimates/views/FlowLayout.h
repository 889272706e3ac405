#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

/// Lays its children out left to right at their implicit sizes and starts a new row when the next
/// one would pass the right edge, like words in a paragraph. Rows align at their tops; a child wider
/// than the width keeps its size on a row of its own.
class FlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY spacingChanged)

public:
    struct Placement {
        std::vector<QPointF> positions;
        QSizeF size; ///< the width given (0 when open) and the rows' height
    };
    /// The placement of children of these sizes within `width`.
    static Placement place(const std::vector<QSizeF> &sizes, qreal width, qreal spacing, qreal rowSpacing);

    explicit FlowLayout(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(qreal spacing);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

Q_SIGNALS:
    void spacingChanged();

private:
    qreal m_spacing = 10;
    qreal m_rowSpacing = 7;
};
