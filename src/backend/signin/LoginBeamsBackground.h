#pragma once

#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BeamsPicture;

/// The animated field behind the sign-in card and the splash: a green gradient, nine slow
/// swaying light beams under growing blur, a soft glow and a shade. A frame depends only on
/// the time, the size and the appearance. 8 frames a second, and only while it can be seen: still
/// while `liveTicksEnabled` is false, the item is hidden, or its window is hidden or minimised.
class LoginBeamsBackground : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(
        bool liveTicksEnabled READ liveTicksEnabled WRITE setLiveTicksEnabled NOTIFY liveTicksEnabledChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
public:
    explicit LoginBeamsBackground(QQuickItem *parent = nullptr);
    ~LoginBeamsBackground() override;

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool liveTicksEnabled() const { return m_liveTicksEnabled; }
    void setLiveTicksEnabled(bool enabled);
    bool isAnimating() const { return m_ticks.isActive(); }

    /// Seconds since 1 January 2001 UTC, the time base of the beams' phases.
    static double referenceSeconds(const QDateTime &instant);

Q_SIGNALS:
    void darkChanged();
    void liveTicksEnabledChanged();
    void animatingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    /// Hands the frame at a quarter of the size to the renderer, which stretches it over the item.
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    void updateTicking();

    bool m_dark = false;
    bool m_liveTicksEnabled = true;
    QTimer m_ticks;
    /// The time the picture shows; held while ticks are paused.
    double m_t = 0;
    QMetaObject::Connection m_windowVisibility;
    /// Made again only when the size or the appearance changes; used while the scene graph syncs.
    std::unique_ptr<BeamsPicture> m_picture;
    /// Runs while the size keeps changing (the window's frame animating to another size): the picture
    /// at hand is stretched over the new size meanwhile and made again once the size holds.
    QTimer m_resizing;
    bool m_sizeSettled = true;
};
