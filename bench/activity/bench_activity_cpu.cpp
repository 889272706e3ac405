// The CPU activity capture takes while a timer runs on an X11 desktop (Xvfb) whose window in front
// changes every 5 s, against the same run with capture off. Budget: under 1 % of a core.
// VELTO_BENCH_SECONDS sets how long each run is measured (300 by default).
#include "activity/ActivityContextService.h"
#include "app/StoreModels.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/frontmost/X11FrontmostLayer.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void setActive(Display *display, Window window)
{
    const unsigned long value = window;
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
    XSync(display, False);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.info=false\n*.debug=false"_s);
    const int seconds = qEnvironmentVariableIntValue("VELTO_BENCH_SECONDS") > 0
        ? qEnvironmentVariableIntValue("VELTO_BENCH_SECONDS")
        : 300;
    QProcess xvfb;
    xvfb.start(
        QStandardPaths::findExecutable(u"Xvfb"_s), {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s});
    if (!xvfb.waitForStarted() || !xvfb.waitForReadyRead(10000)) {
        std::printf("Xvfb is needed\n");
        return 2;
    }
    const QByteArray displayName = ':' + xvfb.readLine().trimmed();
    Display *display = XOpenDisplay(displayName.constData());
    const unsigned long supported = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
        XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&supported), 1);
    Window windows[2];
    for (int i = 0; i < 2; ++i) {
        windows[i] = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        const QByteArray title = i ? "Inbox - mail.example.com" : "main.cpp - Editor";
        XChangeProperty(display, windows[i], XInternAtom(display, "_NET_WM_NAME", False),
            XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
            reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    }
    XSync(display, False);

    QTemporaryDir dir;
    auto container
        = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"store.sqlite"_s)), storeModelTypes());
    ModelContext &context = container->mainContext();
    Settings settings(dir.filePath(u"settings.ini"_s));
    SystemClock clock;
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    TaskItem *task
        = context.insert(TaskItem::make({.workspaceId = workspace, .userId = user, .name = u"Build"_s}));
    TimeEntry *entry = context.insert(
        TimeEntry::make({.startedAt = clock.now(), .task = task, .userId = user, .workspaceId = workspace}));
    context.save(u"seed"_s);

    double shares[2] = {0, 0};
    for (int on = 0; on < 2; ++on) {
        settings.setValue(u"activityContextEnabled"_s, on == 1);
        X11FrontmostLayer layer(displayName, {});
        ActivityContextService service(context, &layer, &settings, &clock);
        service.setScope(user, workspace);
        service.start(*entry);
        int front = 0;
        QTimer switcher;
        QObject::connect(&switcher, &QTimer::timeout, [&] { setActive(display, windows[front++ % 2]); });
        switcher.start(5000);
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        shares[on] = 100.0 * (cpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
        service.stop();
    }
    std::printf("capture off: %.3f %% of a core; capture on: %.3f %% (budget 1 %%)\n", shares[0], shares[1]);
    XCloseDisplay(display);
    xvfb.kill();
    xvfb.waitForFinished();
    return shares[1] < 1.0 ? 0 : 1;
}
