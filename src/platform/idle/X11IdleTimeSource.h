#pragma once

#include "platform/idle/IdleTimeSource.h"

#include <QByteArray>

/// The X server's idle time, from its screen-saver extension. Gives nothing without an X
/// display (a Wayland-only or offscreen session) or without the extension.
class X11IdleTimeSource : public IdleTimeSource {
public:
    /// Uses the display named by $DISPLAY.
    X11IdleTimeSource();
    /// Uses the display named `displayName` (":1"); tests point it at their own server.
    explicit X11IdleTimeSource(QByteArray displayName);

    std::optional<double> secondsSinceLastInput() const override;

private:
    QByteArray m_displayName;
};
