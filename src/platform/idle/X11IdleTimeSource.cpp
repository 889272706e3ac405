#include "platform/idle/X11IdleTimeSource.h"

#ifdef VELTO_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

#include <memory>

namespace {

// Under Wayland the X server (XWayland) sees only the input sent to X11 windows, so its idle
// time grows while the user types into every other window: no answer beats a wrong one.
QByteArray sessionDisplay()
{
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return {};
    return qgetenv("DISPLAY");
}

} // namespace

X11IdleTimeSource::X11IdleTimeSource()
    : X11IdleTimeSource(sessionDisplay())
{
}

X11IdleTimeSource::X11IdleTimeSource(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

std::optional<double> X11IdleTimeSource::secondsSinceLastInput() const
{
#ifndef VELTO_HAVE_XSS
    return std::nullopt;
#else
    if (m_displayName.isEmpty())
        return std::nullopt;
    // A connection per query shares nothing between threads, and a query runs only every
    // half minute while a timer runs.
    std::unique_ptr<Display, int (*)(Display *)> display(
        XOpenDisplay(m_displayName.constData()), XCloseDisplay);
    if (!display)
        return std::nullopt;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display.get(), &eventBase, &errorBase))
        return std::nullopt;
    std::unique_ptr<XScreenSaverInfo, int (*)(void *)> info(XScreenSaverAllocInfo(), XFree);
    if (!info || !XScreenSaverQueryInfo(display.get(), DefaultRootWindow(display.get()), info.get()))
        return std::nullopt;
    return double(info->idle) / 1000.0;
#endif
}
