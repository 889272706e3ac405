#pragma once

#include "platform/floatingpanel/FloatingPanelFrame.h"

#include <QObject>

class QWindow;

/// Windows that float over every program: frameless, above the others, without a taskbar entry
/// and, where the window manager allows, on every desktop. One per program; tests use the
/// controllable subclass.
class FloatingPanelLayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Sets the window's flags; call before it is first shown.
    virtual void configure(QWindow *window);
    /// Shows `window` at `frame` (unless the compositor places windows itself), raises it and
    /// asks for the keyboard; from then on `deactivated` reports when it loses it.
    virtual void present(QWindow *window, const QRect &frame);

    virtual std::optional<QPoint> pointerPosition() const;
    /// In the system's order.
    virtual QList<FloatingPanelScreen> screens() const;
    virtual std::optional<qsizetype> primaryScreen() const;
    /// Wayland: the compositor places every window and may refuse a new one the keyboard.
    virtual bool placesPanelsItself() const;
    /// Whether see-through parts of a panel show what is behind it; without a compositing manager
    /// X11 draws them black.
    virtual bool drawsTranslucently() const;
    /// Whether the presented window got the keyboard.
    virtual bool hasKeyboard(const QWindow *window) const;

    /// A frame of `size` centred on the screen under the pointer.
    QRect panelFrame(QSize size) const;

Q_SIGNALS:
    /// A presented window stopped being the active window after having been so.
    void deactivated(QWindow *window);

protected:
    void watchActivation(QWindow *window);
};
