#pragma once

#include "platform/idle/IdleTimeSource.h"

#include <QByteArray>

/// The X server's idle time, from its screen-saver extension. Gives nothing without an X
/// display (offscreen), in a Wayland session, or without the extension (or built without
/// libXss, as on macOS).
class X11IdleTimeSource : public IdleTimeSource {
public:
    /// Uses the display named by $DISPLAY, unless the session is a Wayland one.
    X11IdleTimeSource();
    /// Uses the display named `displayName` (":1"); tests point it at their own server.
    explicit X11IdleTimeSource(QByteArray displayName);

    std::optional<double> secondsSinceLastInput() const override;

private:
    QByteArray m_displayName;
};
