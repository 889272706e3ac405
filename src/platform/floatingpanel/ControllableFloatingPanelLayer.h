#pragma once

#include "platform/floatingpanel/FloatingPanelLayer.h"

#include <QPointer>
#include <QWindow>

/// The floating-panel layer for tests: screens and pointer are set by hand, the keyboard can be
/// refused as a Wayland compositor may, and losing the keyboard is simulated.
class ControllableFloatingPanelLayer : public FloatingPanelLayer {
    Q_OBJECT

public:
    using FloatingPanelLayer::FloatingPanelLayer;

    std::optional<QPoint> pointer;
    QList<FloatingPanelScreen> screenList;
    std::optional<qsizetype> primary;
    bool compositorPlaces = false;
    bool refusesFocus = false;
    bool translucent = true;
    /// Every frame a panel was presented at, in order.
    QList<QRect> presentedFrames;

    void present(QWindow *window, const QRect &frame) override;
    std::optional<QPoint> pointerPosition() const override { return pointer; }
    QList<FloatingPanelScreen> screens() const override { return screenList; }
    std::optional<qsizetype> primaryScreen() const override { return primary; }
    bool placesPanelsItself() const override { return compositorPlaces; }
    bool drawsTranslucently() const override { return translucent; }
    bool hasKeyboard(const QWindow *window) const override
    {
        return !refusesFocus && FloatingPanelLayer::hasKeyboard(window);
    }

    /// The last presented window loses the keyboard, as a click into another program does.
    void deactivate();
    QWindow *lastPresented() const { return m_last; }

private:
    QPointer<QWindow> m_last;
};
