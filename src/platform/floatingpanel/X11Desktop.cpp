#include "platform/floatingpanel/X11Desktop.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#ifdef VELTO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace X11Desktop {

void showOnAllDesktops(QWindow *window)
{
#ifdef VELTO_HAVE_X11
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window)
        return;
    Display *display = x11->display();
    if (!display)
        return;
    // A mapped window moves desktops through a client message to the root (EWMH _NET_WM_DESKTOP).
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window->winId());
    event.xclient.message_type = XInternAtom(display, "_NET_WM_DESKTOP", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(0xFFFFFFFF);
    event.xclient.data.l[1] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &event);
    XFlush(display);
#else
    Q_UNUSED(window)
#endif
}

bool hasCompositor()
{
#ifdef VELTO_HAVE_X11
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return true;
    // The compositing manager of a screen owns the selection _NET_WM_CM_S<screen> (EWMH).
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) != None;
#else
    return true;
#endif
}

} // namespace X11Desktop
