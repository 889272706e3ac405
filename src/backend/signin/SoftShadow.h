#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// The drop shadow of a rounded rectangle, blurred by `blur` points and moved by
/// `offsetX`/`offsetY`. The item reaches `margin` past the shape on every side, so place it
/// with `anchors.fill: target; anchors.margins: -margin` under the target.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER m_cornerRadius NOTIFY changed)
    Q_PROPERTY(double blur MEMBER m_blur NOTIFY changed)
    Q_PROPERTY(double offsetX MEMBER m_offsetX NOTIFY changed)
    Q_PROPERTY(double offsetY MEMBER m_offsetY NOTIFY changed)
    Q_PROPERTY(double margin READ margin NOTIFY changed)
public:
    double margin() const;
    explicit SoftShadow(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_color = Qt::black;
    double m_cornerRadius = 0;
    double m_blur = 0;
    double m_offsetX = 0;
    double m_offsetY = 0;
};
