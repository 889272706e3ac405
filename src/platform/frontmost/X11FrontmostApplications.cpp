#include "platform/frontmost/X11FrontmostApplications.h"

#ifdef VELTO_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// XWayland sees only X11 windows: its active window is not what the person looks at.
bool frontmostUnderWayland()
{
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

#ifdef VELTO_HAVE_X11
using DisplayHandle = std::unique_ptr<Display, int (*)(Display *)>;

DisplayHandle openFrontmostDisplay(const QByteArray &name)
{
    return DisplayHandle(name.isEmpty() ? nullptr : XOpenDisplay(name.constData()), XCloseDisplay);
}

// The 32-bit items of a window property (Xlib hands them over as longs).
std::vector<unsigned long> windowCardinals(Display *display, Window window, const char *property, Atom type)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, window, atom, 0, 1L << 16, False, type, &actualType, &actualFormat,
            &count, &remaining, &data)
            != Success
        || !data) {
        return {};
    }
    std::vector<unsigned long> values;
    if (actualType == type && actualFormat == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        values.assign(items, items + count);
    }
    XFree(data);
    return values;
}

bool supportsFrontmostHints(Display *display)
{
    const std::vector<unsigned long> supported
        = windowCardinals(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
    bool hasActive = false;
    bool hasClients = false;
    for (const unsigned long atom : supported) {
        hasActive = hasActive || atom == active;
        hasClients = hasClients || atom == clients;
    }
    return hasActive && hasClients;
}

std::optional<qint64> processOfWindow(Display *display, Window window)
{
    const std::vector<unsigned long> pid = windowCardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    if (pid.empty() || pid.front() == 0)
        return std::nullopt;
    return qint64(pid.front());
}
#endif

} // namespace

X11FrontmostApplications::X11FrontmostApplications()
    : X11FrontmostApplications(frontmostUnderWayland() ? QByteArray() : qgetenv("DISPLAY"))
{
    if (frontmostUnderWayland())
        m_unavailableReason = u"A Wayland session does not tell programs which window is active."_s;
}

X11FrontmostApplications::X11FrontmostApplications(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

FrontmostApplications::Availability X11FrontmostApplications::availability() const
{
    if (!m_unavailableReason.isEmpty())
        return {false, m_unavailableReason};
#ifndef VELTO_HAVE_X11
    return {false, u"Built without X11."_s};
#else
    if (m_displayName.isEmpty())
        return {false, u"No X display: the program runs offscreen."_s};
    const DisplayHandle display = openFrontmostDisplay(m_displayName);
    if (!display)
        return {false, u"The X display cannot be opened."_s};
    if (!supportsFrontmostHints(display.get()))
        return {false, u"The window manager does not publish the active window (EWMH)."_s};
    return {true, {}};
#endif
}

std::optional<qint64> X11FrontmostApplications::frontmostProcessId() const
{
#ifdef VELTO_HAVE_X11
    if (!m_unavailableReason.isEmpty())
        return std::nullopt;
    const DisplayHandle display = openFrontmostDisplay(m_displayName);
    if (!display || !supportsFrontmostHints(display.get()))
        return std::nullopt;
    const std::vector<unsigned long> active
        = windowCardinals(display.get(), DefaultRootWindow(display.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (active.empty() || active.front() == None)
        return std::nullopt;
    return processOfWindow(display.get(), Window(active.front()));
#else
    return std::nullopt;
#endif
}

bool X11FrontmostApplications::activate(qint64 processId)
{
#ifdef VELTO_HAVE_X11
    if (!m_unavailableReason.isEmpty() || processId <= 0)
        return false;
    const DisplayHandle display = openFrontmostDisplay(m_displayName);
    if (!display || !supportsFrontmostHints(display.get()))
        return false;
    Display *dpy = display.get();
    const Window root = DefaultRootWindow(dpy);
    // The newest window of the process is last in the list, which the window manager keeps in
    // mapping order.
    const std::vector<unsigned long> clients = windowCardinals(dpy, root, "_NET_CLIENT_LIST", XA_WINDOW);
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        if (processOfWindow(dpy, Window(*it)) != processId)
            continue;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(*it);
        event.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        // Source 2: a pager acting for the person, which window managers do not refuse as theft.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(dpy);
        return true;
    }
    return false;
#else
    Q_UNUSED(processId)
    return false;
#endif
}
