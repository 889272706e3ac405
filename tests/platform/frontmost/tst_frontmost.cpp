// The frontmost-window layer's side for timer requests against a virtual X server, with this test
// playing the window manager: it publishes the EWMH hints and receives the activation requests.
#include "platform/frontmost/X11FrontmostLayer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace Qt::StringLiterals;

namespace {

/// Restores the variables it changes when it goes.
class EnvironmentOverride {
public:
    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~EnvironmentOverride()
    {
        for (const auto &[name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    void remember(const char *name) { m_saved.emplace_back(name, qgetenv(name)); }
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

/// A window manager of the fewest words: two client windows of two processes, one of them active.
struct FakeWindowManager {
    Display *display = nullptr;
    Window root = 0;
    Window first = 0;
    Window second = 0;

    explicit FakeWindowManager(const QByteArray &name)
    {
        display = XOpenDisplay(name.constData());
        if (!display)
            return;
        root = DefaultRootWindow(display);
        // The only client allowed to redirect: requests to the root come to us.
        XSelectInput(display, root, SubstructureRedirectMask);
        first = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        second = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        setCardinal(first, "_NET_WM_PID", XA_CARDINAL, 1111);
        setCardinal(second, "_NET_WM_PID", XA_CARDINAL, 2222);
        const unsigned long clients[] {first, second};
        XChangeProperty(display, root, atom("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(clients), 2);
        setCardinal(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, second);
        publishHints(true);
    }
    ~FakeWindowManager()
    {
        if (display)
            XCloseDisplay(display);
    }

    Atom atom(const char *name) const { return XInternAtom(display, name, False); }
    void setCardinal(Window window, const char *property, Atom type, unsigned long value)
    {
        XChangeProperty(display, window, atom(property), type, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&value), 1);
        XSync(display, False);
    }
    void publishHints(bool publish)
    {
        if (publish) {
            const unsigned long supported[] {atom("_NET_ACTIVE_WINDOW"), atom("_NET_CLIENT_LIST")};
            XChangeProperty(display, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char *>(supported), 2);
        } else {
            XDeleteProperty(display, root, atom("_NET_SUPPORTED"));
        }
        XSync(display, False);
    }
    /// The window an activation request named, or 0 when none came.
    Window activationRequest()
    {
        Window requested = 0;
        (void)QTest::qWaitFor(
            [&] {
                while (XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                    if (event.type == ClientMessage
                        && event.xclient.message_type == atom("_NET_ACTIVE_WINDOW"))
                        requested = event.xclient.window;
                }
                return requested != 0;
            },
            2000);
        return requested;
    }
};

} // namespace

class FrontmostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unavailableWithoutAnXDesktop()
    {
        EnvironmentOverride environment;
        environment.set("DISPLAY", ":0");
        environment.set("WAYLAND_DISPLAY", "wayland-0");
        X11FrontmostLayer wayland;
        QVERIFY(!wayland.availability().available);
        QVERIFY(wayland.availability().reason.contains(u"Wayland"_s));
        QCOMPARE(wayland.frontmostProcessId(), std::nullopt);

        environment.unset("WAYLAND_DISPLAY");
        environment.unset("DISPLAY");
        environment.unset("XDG_SESSION_TYPE");
        X11FrontmostLayer offscreen;
        QVERIFY(offscreen.availability().reason.contains(u"display"_s));
        QVERIFY(!offscreen.activate(1));
    }

    void readsTheActiveWindowsProcessAndActivatesByProcess()
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed, so there is no X server to ask");
        QProcess server;
        server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY(server.canReadLine());
        const QByteArray display = ':' + server.readLine().trimmed();

        // The manager's connection closes before the server goes: Xlib ends a process whose server dies.
        auto manager = std::make_unique<FakeWindowManager>(display);
        QVERIFY(manager->display);
        // Not started, as for timer requests: each call asks on a connection of its own.
        X11FrontmostLayer layer(display, {});
        QVERIFY2(layer.availability().available, qPrintable(layer.availability().reason));
        QCOMPARE(layer.frontmostProcessId(), std::optional<qint64>(2222));
        manager->setCardinal(manager->root, "_NET_ACTIVE_WINDOW", XA_WINDOW, manager->first);
        QCOMPARE(layer.frontmostProcessId(), std::optional<qint64>(1111));

        QVERIFY(layer.activate(2222));
        QCOMPARE(manager->activationRequest(), manager->second);
        // A process without a window (it quit) is not activated.
        QVERIFY(!layer.activate(3333));

        // A window manager without the hints: nothing can be told or asked.
        manager->publishHints(false);
        QVERIFY(!layer.availability().available);
        QVERIFY(layer.availability().reason.contains(u"EWMH"_s));
        QCOMPARE(layer.frontmostProcessId(), std::nullopt);
        QVERIFY(!layer.activate(1111));

        // Started, as for activity capture: the same answers on the layer's one connection.
        manager->publishHints(true);
        QVERIFY(layer.start());
        QCOMPARE(layer.frontmostProcessId(), std::optional<qint64>(1111));
        QVERIFY(layer.activate(1111));
        QCOMPARE(manager->activationRequest(), manager->first);
        layer.stop();

        manager.reset();
        server.terminate();
        QVERIFY(server.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(FrontmostTest)
#include "tst_frontmost.moc"
