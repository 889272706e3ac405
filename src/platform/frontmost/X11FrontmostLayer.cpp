#include "platform/frontmost/X11FrontmostLayer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSysInfo>

#ifdef VELTO_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString frontmostUnavailableReason()
{
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return u"Wayland does not let programs see other windows"_s;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        return u"Velto runs without a display"_s;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return u"No X11 display"_s;
    return {};
}

// Cuts at a character boundary, so a long title does not end in a broken character.
QByteArray cutUtf8(QByteArray bytes, int limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = limit;
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

#ifdef VELTO_HAVE_X11

struct X11FrontmostLayer::Connection {
    Display *display = nullptr;
    Window root = 0;
    Atom activeWindow = 0, clientList = 0, wmName = 0, utf8 = 0, wmPid = 0, windowType = 0, typeDock = 0,
         typeDesktop = 0, typeNotification = 0, gtkAppId = 0, kdeDesktopFile = 0, supported = 0;

    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Reads at most `maxBytes` of a property; large titles are never transferred whole.
    QByteArray property(Window window, Atom name, Atom type, long maxBytes = 4096) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, name, 0, (maxBytes + 3) / 4, False, type, &actualType,
                &format, &items, &after, &data)
                != Success
            || !data)
            return {};
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(items) * (format / 8));
        XFree(data);
        return bytes;
    }

    std::vector<unsigned long> longs(Window window, Atom name, Atom type) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(
                display, window, name, 0, 1024, False, type, &actualType, &format, &items, &after, &data)
                != Success
            || !data)
            return {};
        std::vector<unsigned long> values;
        if (format == 32) {
            const auto *longsData = reinterpret_cast<const unsigned long *>(data);
            values.assign(longsData, longsData + items);
        }
        XFree(data);
        return values;
    }
};

namespace {

int ignoreX11Errors(Display *, XErrorEvent *)
{
    // A window can close between reading the active one and reading its properties.
    return 0;
}

} // namespace

#else
struct X11FrontmostLayer::Connection { };
#endif

X11FrontmostLayer::X11FrontmostLayer(QObject *parent)
    : FrontmostWindowLayer(parent)
    , m_displayName(qgetenv("DISPLAY"))
    , m_unavailableReason(frontmostUnavailableReason())
{
}

X11FrontmostLayer::X11FrontmostLayer(QByteArray displayName, QStringList applications, QObject *parent)
    : FrontmostWindowLayer(parent)
    , m_displayName(std::move(displayName))
    , m_entries(std::move(applications))
{
}

X11FrontmostLayer::~X11FrontmostLayer()
{
    stop();
}

FrontmostAvailability X11FrontmostLayer::availability() const
{
    if (m_connection)
        return {true, {}};
    QString reason;
    if (!openConnection(reason))
        return {false, reason};
    return {true, {}};
}

std::unique_ptr<X11FrontmostLayer::Connection> X11FrontmostLayer::openConnection(QString &reason) const
{
#ifndef VELTO_HAVE_X11
    reason = u"Built without X11"_s;
    return nullptr;
#else
    if (!m_unavailableReason.isEmpty() || m_displayName.isEmpty()) {
        reason = m_unavailableReason.isEmpty() ? u"No X11 display"_s : m_unavailableReason;
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(m_displayName.constData());
    if (!connection->display) {
        reason = u"No X11 display"_s;
        return nullptr;
    }
    XSetErrorHandler(ignoreX11Errors);
    Display *display = connection->display;
    auto atom = [display](const char *name) { return XInternAtom(display, name, False); };
    connection->root = DefaultRootWindow(display);
    connection->activeWindow = atom("_NET_ACTIVE_WINDOW");
    connection->clientList = atom("_NET_CLIENT_LIST");
    connection->wmName = atom("_NET_WM_NAME");
    connection->utf8 = atom("UTF8_STRING");
    connection->wmPid = atom("_NET_WM_PID");
    connection->windowType = atom("_NET_WM_WINDOW_TYPE");
    connection->typeDock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    connection->typeDesktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    connection->typeNotification = atom("_NET_WM_WINDOW_TYPE_NOTIFICATION");
    connection->gtkAppId = atom("_GTK_APPLICATION_ID");
    connection->kdeDesktopFile = atom("_KDE_NET_WM_DESKTOP_FILE");
    connection->supported = atom("_NET_SUPPORTED");
    const std::vector<unsigned long> supported
        = connection->longs(connection->root, connection->supported, XA_ATOM);
    if (std::find(supported.begin(), supported.end(), connection->activeWindow) == supported.end()) {
        reason = u"The window manager does not name the active window (EWMH)"_s;
        return nullptr;
    }
    return connection;
#endif
}

bool X11FrontmostLayer::start()
{
#ifndef VELTO_HAVE_X11
    return false;
#else
    if (m_connection)
        return true;
    QString reason;
    // A refusal is not kept: a window manager that comes up later is asked again.
    std::unique_ptr<Connection> connection = openConnection(reason);
    if (!connection)
        return false;
    Display *display = connection->display;
    XSelectInput(display, connection->root, PropertyChangeMask);
    XFlush(display);
    m_connection = std::move(connection);
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11FrontmostLayer::readEvents);
    return true;
#endif
}

void X11FrontmostLayer::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_connection.reset();
}

void X11FrontmostLayer::readEvents()
{
#ifdef VELTO_HAVE_X11
    if (!m_connection)
        return;
    bool activated = false;
    while (XPending(m_connection->display)) {
        XEvent event;
        XNextEvent(m_connection->display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == m_connection->activeWindow)
            activated = true;
    }
    if (activated)
        Q_EMIT this->activated();
#endif
}

std::optional<FrontmostWindow> X11FrontmostLayer::activeWindow(bool withTitle)
{
#ifndef VELTO_HAVE_X11
    Q_UNUSED(withTitle)
    return std::nullopt;
#else
    if (!m_connection)
        return std::nullopt;
    const Connection &x = *m_connection;
    const std::vector<unsigned long> active = x.longs(x.root, x.activeWindow, XA_WINDOW);
    if (active.empty() || active.front() == 0)
        return std::nullopt;
    const Window window = active.front();
    for (unsigned long type : x.longs(window, x.windowType, XA_ATOM)) {
        if (type == x.typeDock || type == x.typeDesktop || type == x.typeNotification)
            return std::nullopt;
    }

    std::optional<qint64> pid;
    const QByteArray machine = x.property(window, XA_WM_CLIENT_MACHINE, XA_STRING, 256);
    const bool local = machine.isEmpty() || QString::fromUtf8(machine) == QSysInfo::machineHostName();
    if (const std::vector<unsigned long> pids = x.longs(window, x.wmPid, XA_CARDINAL); local && !pids.empty())
        pid = qint64(pids.front());
    if (pid && *pid == QCoreApplication::applicationPid())
        return std::nullopt;

    const QByteArray classBytes = x.property(window, XA_WM_CLASS, XA_STRING, 1024);
    const QList<QByteArray> classParts = classBytes.split('\0');
    const QString instance = classParts.size() > 0 ? QString::fromUtf8(classParts.at(0)) : QString();
    const QString className = classParts.size() > 1 ? QString::fromUtf8(classParts.at(1)) : QString();

    FrontmostWindow result;
    result.processId = pid;
    result.desktopId = desktopIdOf(window, pid, instance, className);
    if (std::optional<QString> name = m_entries.localizedName(result.desktopId))
        result.appName = *name;
    else if (!className.isEmpty())
        result.appName = className;
    else if (std::optional<QString> comm = pid ? DesktopEntries::processName(*pid) : std::nullopt)
        result.appName = *comm;
    else
        result.appName = result.desktopId;
    if (withTitle) {
        QByteArray title = x.property(window, x.wmName, x.utf8, maximumTitleBytes + 4);
        if (title.isEmpty())
            title = x.property(window, XA_WM_NAME, AnyPropertyType, maximumTitleBytes + 4);
        if (!title.isEmpty())
            result.title = QString::fromUtf8(cutUtf8(title, maximumTitleBytes));
    }
    return result;
#endif
}

QString X11FrontmostLayer::desktopIdOf(
    unsigned long window, const std::optional<qint64> &pid, const QString &instance, const QString &className)
{
#ifdef VELTO_HAVE_X11
    const Connection &x = *m_connection;
    for (Atom name : {x.gtkAppId, x.kdeDesktopFile}) {
        QString id = QString::fromUtf8(x.property(window, name, AnyPropertyType, 512)).trimmed();
        if (id.endsWith(u".desktop"_s))
            id.chop(8);
        if (!id.isEmpty())
            return id;
    }
#else
    Q_UNUSED(window)
#endif
    if (pid) {
        if (std::optional<QString> id = DesktopEntries::desktopIdFromCgroup(DesktopEntries::cgroupText(*pid)))
            return *id;
    }
    if (std::optional<QString> id = m_entries.idForWindowClass(instance, className))
        return *id;
    if (!className.isEmpty())
        return className;
    return u"unknown"_s;
}

std::optional<qint64> X11FrontmostLayer::frontmostProcessId()
{
#ifdef VELTO_HAVE_X11
    QString reason;
    std::unique_ptr<Connection> own = m_connection ? nullptr : openConnection(reason);
    const Connection *x = m_connection ? m_connection.get() : own.get();
    if (!x)
        return std::nullopt;
    const std::vector<unsigned long> active = x->longs(x->root, x->activeWindow, XA_WINDOW);
    if (active.empty() || active.front() == 0)
        return std::nullopt;
    const std::vector<unsigned long> pids = x->longs(active.front(), x->wmPid, XA_CARDINAL);
    if (pids.empty() || pids.front() == 0)
        return std::nullopt;
    return qint64(pids.front());
#else
    return std::nullopt;
#endif
}

bool X11FrontmostLayer::activate(qint64 processId)
{
#ifdef VELTO_HAVE_X11
    if (processId <= 0)
        return false;
    QString reason;
    std::unique_ptr<Connection> own = m_connection ? nullptr : openConnection(reason);
    const Connection *x = m_connection ? m_connection.get() : own.get();
    if (!x)
        return false;
    // The newest window of the process is last in the list, which the window manager keeps in
    // mapping order.
    const std::vector<unsigned long> clients = x->longs(x->root, x->clientList, XA_WINDOW);
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        const std::vector<unsigned long> pids = x->longs(*it, x->wmPid, XA_CARDINAL);
        if (pids.empty() || qint64(pids.front()) != processId)
            continue;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(*it);
        event.xclient.message_type = x->activeWindow;
        event.xclient.format = 32;
        // Source 2: a pager acting for the person, which window managers do not refuse as theft.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x->display, x->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(x->display);
        return true;
    }
    return false;
#else
    Q_UNUSED(processId)
    return false;
#endif
}
