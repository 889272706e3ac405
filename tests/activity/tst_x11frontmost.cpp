// The window layer against a real X server (Xvfb), with the test playing the window manager: it
// names the active window on the root and gives windows the properties applications set.
#include "platform/frontmost/DesktopEntries.h"
#include "platform/frontmost/X11FrontmostLayer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace Qt::StringLiterals;

namespace {

/// A virtual X server and one client connection that sets the properties.
class FakeDesktop {
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            return false;
        m_server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (!m_server.waitForStarted() || !QTest::qWaitFor([this] { return m_server.canReadLine(); }, 10000))
            return false;
        name = ':' + m_server.readLine().trimmed();
        display = XOpenDisplay(name.constData());
        return display != nullptr;
    }
    ~FakeDesktop()
    {
        if (display)
            XCloseDisplay(display);
        m_server.kill();
        m_server.waitForFinished();
    }

    Atom atom(const char *atomName) { return XInternAtom(display, atomName, False); }
    Window makeWindow()
    {
        return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    }
    void setText(Window window, const char *property, const QByteArray &value, Atom type = 0)
    {
        XChangeProperty(display, window, atom(property), type ? type : atom("UTF8_STRING"), 8,
            PropModeReplace, reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()));
        XSync(display, False);
    }
    /// Large values go in pieces, as one request has a size limit.
    void appendText(Window window, const char *property, const QByteArray &value)
    {
        for (qsizetype at = 0; at < value.size(); at += 65536) {
            const QByteArray piece = value.mid(at, 65536);
            XChangeProperty(display, window, atom(property), atom("UTF8_STRING"), 8, PropModeAppend,
                reinterpret_cast<const unsigned char *>(piece.constData()), int(piece.size()));
        }
        XSync(display, False);
    }
    void setLongs(Window window, const char *property, Atom type, std::vector<unsigned long> values)
    {
        XChangeProperty(display, window, atom(property), type, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(values.data()), int(values.size()));
        XSync(display, False);
    }
    void announceEwmh()
    {
        setLongs(DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, {atom("_NET_ACTIVE_WINDOW")});
    }
    void activate(Window window)
    {
        setLongs(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, {window});
    }

    QByteArray name;
    Display *display = nullptr;

private:
    QProcess m_server;
};

} // namespace

class X11FrontmostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unavailableInAWaylandSessionOrOffscreen()
    {
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        QVERIFY(!X11FrontmostLayer().availability().available);
        QVERIFY(!X11FrontmostLayer().start());
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QVERIFY(!X11FrontmostLayer().availability().available);
        if (!wayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland);
    }

    void systemdUnitsNameTheApplication_data()
    {
        QTest::addColumn<QString>("cgroup");
        QTest::addColumn<QString>("id");
        QTest::addRow("launched scope") << u"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                           u"app-gnome-org.gnome.Terminal-4312.scope"_s
                                        << u"org.gnome.Terminal"_s;
        QTest::addRow("service with instance")
            << u"0::/user.slice/app.slice/app-org.gnome.Nautilus@a1b2.service"_s << u"org.gnome.Nautilus"_s;
        QTest::addRow("escaped dash")
            << u"0::/app.slice/app-flatpak-com.example.my\\x2dapp-99.scope"_s << u"com.example.my-app"_s;
        QTest::addRow("session scope") << u"0::/user.slice/user-1000.slice/session-2.scope"_s << QString();
    }

    void systemdUnitsNameTheApplication()
    {
        QFETCH(QString, cgroup);
        QFETCH(QString, id);
        QCOMPARE(DesktopEntries::desktopIdFromCgroup(cgroup).value_or(QString()), id);
    }

    void readsTheActiveWindow()
    {
        FakeDesktop desktop;
        if (!desktop.start())
            QSKIP("Xvfb is not installed");
        QTemporaryDir applications;
        QFile entry(applications.filePath(u"org.example.Notes.desktop"_s));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(
            "[Desktop Entry]\nName=Notes\nName[de]=Notizen\nStartupWMClass=NotesWin\n[Desktop Action x]\n"
            "Name=Other\n");
        entry.close();

        X11FrontmostLayer withoutEwmh(desktop.name, {applications.path()});
        QVERIFY(!withoutEwmh.start());
        QVERIFY(!withoutEwmh.availability().available);

        desktop.announceEwmh();
        X11FrontmostLayer layer(desktop.name, {applications.path()});
        QVERIFY(layer.start());
        QSignalSpy activations(&layer, &FrontmostWindowLayer::activated);

        const Window gtk = desktop.makeWindow();
        desktop.setText(gtk, "_GTK_APPLICATION_ID", "org.example.Notes");
        desktop.setText(gtk, "_NET_WM_NAME", "Shopping list");
        desktop.activate(gtk);
        QTRY_VERIFY(activations.count() > 0);
        std::optional<FrontmostWindow> window = layer.activeWindow(true);
        QVERIFY(window);
        QCOMPARE(window->desktopId, u"org.example.Notes"_s);
        QCOMPARE(window->appName, u"Notes"_s);
        QCOMPARE(window->title, u"Shopping list"_s);
        QVERIFY(!layer.activeWindow(false)->title);

        const Window kde = desktop.makeWindow();
        desktop.setText(kde, "_KDE_NET_WM_DESKTOP_FILE", "org.kde.kate.desktop");
        desktop.setText(kde, "WM_NAME", "plain title", XA_STRING);
        desktop.activate(kde);
        window = layer.activeWindow(true);
        QCOMPARE(window->desktopId, u"org.kde.kate"_s);
        QCOMPARE(window->title, u"plain title"_s);

        const Window byClass = desktop.makeWindow();
        desktop.setText(byClass, "WM_CLASS", QByteArray("notes\0NotesWin\0", 15), XA_STRING);
        desktop.activate(byClass);
        QCOMPARE(layer.activeWindow(true)->desktopId, u"org.example.Notes"_s);

        const Window unknownClass = desktop.makeWindow();
        desktop.setText(unknownClass, "WM_CLASS", QByteArray("tool\0ToolKit\0", 13), XA_STRING);
        desktop.activate(unknownClass);
        QCOMPARE(layer.activeWindow(true)->desktopId, u"ToolKit"_s);
        QCOMPARE(layer.activeWindow(true)->appName, u"ToolKit"_s);

        const Window bare = desktop.makeWindow();
        desktop.activate(bare);
        QCOMPARE(layer.activeWindow(true)->desktopId, u"unknown"_s);
    }

    void outsideInputIsBounded()
    {
        FakeDesktop desktop;
        if (!desktop.start())
            QSKIP("Xvfb is not installed");
        desktop.announceEwmh();
        X11FrontmostLayer layer(desktop.name, {});
        QVERIFY(layer.start());

        // A megabyte of title: only the first 4 KiB is read, cut at a character boundary.
        const Window huge = desktop.makeWindow();
        QByteArray title;
        while (title.size() < 1024 * 1024)
            title += "ä";
        desktop.appendText(huge, "_NET_WM_NAME", title);
        desktop.activate(huge);
        const std::optional<FrontmostWindow> hugeWindow = layer.activeWindow(true);
        QVERIFY(hugeWindow);
        const std::optional<QString> read = hugeWindow->title;
        QVERIFY(read);
        QVERIFY(read->toUtf8().size() <= X11FrontmostLayer::maximumTitleBytes);
        QVERIFY(read->toUtf8().size() >= X11FrontmostLayer::maximumTitleBytes - 1);
        QVERIFY(!read->contains(QChar::ReplacementCharacter));

        const Window broken = desktop.makeWindow();
        desktop.setText(broken, "_NET_WM_NAME", QByteArray("ok \xff\xfe end"));
        desktop.activate(broken);
        const std::optional<FrontmostWindow> brokenWindow = layer.activeWindow(true);
        QVERIFY(brokenWindow && brokenWindow->title);
        QVERIFY(brokenWindow->title->contains(QChar::ReplacementCharacter));

        // The program's own window is never in front; another machine's process id means nothing here.
        const qint64 ownPid = QCoreApplication::applicationPid();
        const Window own = desktop.makeWindow();
        desktop.setLongs(own, "_NET_WM_PID", XA_CARDINAL, {static_cast<unsigned long>(ownPid)});
        desktop.activate(own);
        QVERIFY(!layer.activeWindow(true));
        const Window remote = desktop.makeWindow();
        desktop.setLongs(remote, "_NET_WM_PID", XA_CARDINAL, {static_cast<unsigned long>(ownPid)});
        desktop.setText(remote, "WM_CLIENT_MACHINE", "elsewhere.example", XA_STRING);
        desktop.activate(remote);
        const std::optional<FrontmostWindow> remoteWindow = layer.activeWindow(true);
        QVERIFY(remoteWindow);
        QVERIFY(!remoteWindow->processId);

        const Window dock = desktop.makeWindow();
        desktop.setLongs(dock, "_NET_WM_WINDOW_TYPE", XA_ATOM, {desktop.atom("_NET_WM_WINDOW_TYPE_DOCK")});
        desktop.activate(dock);
        QVERIFY(!layer.activeWindow(true));

        // A process's own name stands in when nothing else names it.
        QProcess child;
        child.start(u"sleep"_s, {u"30"_s});
        QVERIFY(child.waitForStarted());
        const Window plain = desktop.makeWindow();
        desktop.setLongs(plain, "_NET_WM_PID", XA_CARDINAL, {static_cast<unsigned long>(child.processId())});
        desktop.activate(plain);
        const std::optional<FrontmostWindow> plainWindow = layer.activeWindow(true);
        QVERIFY(plainWindow);
        QCOMPARE(plainWindow->appName, u"sleep"_s);
        child.kill();
        child.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(X11FrontmostTest)
#include "tst_x11frontmost.moc"
