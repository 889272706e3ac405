// The CPU the whole process takes while a person leaves it alone, offscreen on the software renderer,
// each state against a bare Qt Quick window doing the same, measured in the same run. The local backend
// runs in this first process and the states in a second one (this program started again with
// --measure): the backend's server, its connections and its answers are not the program's work. Budgets: the
// sign-in window (its background moving) under 10 % of a core; the main window idle with the search field
// focused, and with a timer running, within twice the bare window with a focused field (and, for the
// timer, a label changed each second: the search field keeps the focus while a timer runs); with no window
// shown, under 1 %. Exits with 1 when a state is over its budget. Also prints how many items the main
// window's scene holds with a timer running and how often each state wakes the event loop a second:
// figures the machine's load does not move.
// The states with a clock ticking (the bare clock window and the timer) are measured from their second
// minute on, as the rest of a timer's run costs: the first holds one-off work, most of it each digit
// drawn for the first time in each of its places. VELTO_BENCH_SECONDS sets how long
// each state is measured (20 by default: the whole run takes about five minutes; the shares hold steady
// from about 15 seconds on).
#include "app/VeltoApp.h"
#include "support/BenchProgram.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using benchprogram::Program;
using benchprogram::runFor;

namespace {

int measuredSeconds = 20;
constexpr int settleMs = 1500;
// A clock has drawn each digit in each of its seconds' places by the end of its first minute (a glyph is
// rasterized the first time and cached after).
constexpr int clockSettleMs = 60'000;

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Lets the state settle for @p settle ms, then runs the event loop for the measured stretch and reports
/// the CPU seconds the whole process (every thread) took, its share of one core, and the frames drawn a
/// second by every window shown.
void measure(benchmark::State &state, int settle = settleMs)
{
    for (auto _ : state) {
        runFor(settle);
        int frames = 0;
        QList<QMetaObject::Connection> counting;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
                counting.append(
                    QObject::connect(quick, &QQuickWindow::frameSwapped, [&frames] { ++frames; }));
        }
        int wakeUps = 0;
        counting.append(QObject::connect(QAbstractEventDispatcher::instance(),
            &QAbstractEventDispatcher::awake, [&wakeUps] { ++wakeUps; }));
        const double before = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(measuredSeconds * 1000);
        const double cpu = processCpuSeconds() - before;
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        for (const QMetaObject::Connection &connection : counting)
            QObject::disconnect(connection);
        state.SetIterationTime(cpu);
        state.counters["core_percent"] = 100.0 * cpu / wallSeconds;
        state.counters["frames_per_s"] = double(frames) / wallSeconds;
        state.counters["wakeups_per_s"] = double(wakeUps) / wallSeconds;
    }
}

/// A bare Qt Quick window of the size given, holding @p content: what the program's window does, built
/// the plainest way.
std::unique_ptr<QQmlApplicationEngine> bareWindow(int width, int height, const char *content)
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->loadData(u"import QtQuick\nimport QtQuick.Controls\nApplicationWindow { id: window; width: %1; "
                     u"height: %2; visible: true\n%3\n}"_s.arg(width)
                         .arg(height)
                         .arg(QString::fromUtf8(content))
                         .toUtf8());
    if (auto *window = qobject_cast<QWindow *>(engine->rootObjects().value(0)))
        window->requestActivate();
    return engine;
}

Program *program = nullptr;

struct SceneItems {
    int all = 0;
    int hidden = 0;
};

/// The items under @p item: the software renderer walks every one of them each frame, hidden ones too.
void countItems(const QQuickItem *item, bool hiddenAbove, SceneItems &count)
{
    const bool hidden = hiddenAbove || !item->isVisible() || item->opacity() == 0;
    ++count.all;
    count.hidden += hidden ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        countItems(child, hidden, count);
}

SceneItems timerSceneItems;

void BM_BareAnimatedWindow(benchmark::State &state)
{
    // A square turning at the display's rate, the sign-in window's size.
    auto window = bareWindow(440, 620,
        "Rectangle { anchors.centerIn: parent; width: 200; height: 200; color: \"#84CC16\"\n"
        "RotationAnimation on rotation { from: 0; to: 360; duration: 4000; loops: Animation.Infinite } }");
    measure(state);
}

void BM_BareClockWindow(benchmark::State &state)
{
    // A label whose text changes once a second above a text field with the keyboard focus, the main
    // window's size: the program's window shows its clock with its search field focused.
    auto window = bareWindow(1000, 640,
        "Label { id: clock; anchors.centerIn: parent; font.pixelSize: 28 }\n"
        "TextField { anchors.top: clock.bottom; anchors.horizontalCenter: parent.horizontalCenter; width: "
        "240;"
        " focus: true }\n"
        "Timer { interval: 1000; running: true; repeat: true; triggeredOnStart: true\n"
        "onTriggered: clock.text = new Date().toLocaleTimeString() }");
    measure(state, clockSettleMs);
}

void BM_BareFocusedFieldWindow(benchmark::State &state)
{
    // A text field with the keyboard focus and its blinking cursor, the main window's size.
    auto window = bareWindow(1000, 640, "TextField { anchors.centerIn: parent; width: 240; focus: true }");
    measure(state);
}

void BM_SignInWindow(benchmark::State &state)
{
    program->start();
    measure(state);
}

/// As a person leaves it after typing nothing: the search field has the focus and its cursor blinks.
void focusSearch()
{
    benchprogram::waitFor([] { return program->mainWindow() && program->mainWindow()->isExposed(); });
    if (auto *search = program->mainWindow()->findChild<QQuickItem *>(u"searchInput"_s))
        search->forceActiveFocus();
}

void BM_SignedInIdle(benchmark::State &state)
{
    program->signIn();
    focusSearch();
    measure(state);
}

void BM_TimerRunningMainWindow(benchmark::State &state)
{
    if (!program->app || !program->app->authController()->isSignedIn())
        program->signIn();
    // On one of the account's own tasks, as a person starts one: its entry uploads at once, so no
    // sync-attention pill comes in while the window is measured.
    ModelContext &context = program->app->modelContainer()->mainContext();
    TaskItem *task = nullptr;
    benchprogram::waitFor([&] {
        FetchDescriptor<TaskItem> synced;
        synced.predicate = [](const TaskItem &item) { return item.supabaseId().has_value(); };
        synced.limit = 1;
        const std::vector<TaskItem *> found = context.fetch(synced);
        task = found.empty() ? nullptr : found.front();
        return task != nullptr;
    });
    if (!task)
        qFatal("the demo account has no task");
    program->app->services()->timerEngine()->start(*task);
    focusSearch();
    measure(state, clockSettleMs);
    if (auto *window = qobject_cast<QQuickWindow *>(program->mainWindow()))
        countItems(window->contentItem(), false, timerSceneItems);
}

void BM_TimerRunningNoWindow(benchmark::State &state)
{
    program->mainWindow()->close();
    measure(state);
}

void BM_SignedInNoWindow(benchmark::State &state)
{
    program->app->services()->timerEngine()->stop();
    measure(state);
}

// In this order: the bare windows before the program exists, then the program as a person meets it.
BENCHMARK(BM_BareAnimatedWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareClockWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFocusedFieldWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignedInIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerRunningMainWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerRunningNoWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignedInNoWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

/// The backend and its demo account in this process, the states in a second one, which gets the
/// arguments given (a benchmark filter, say); answers its exit code.
int serveMeasuringProcess()
{
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    Program backend;
    QStringList arguments = QCoreApplication::arguments().mid(1);
    arguments.prepend(u"--measure"_s);
    QProcess states;
    states.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&states, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&states, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    states.start(QCoreApplication::applicationFilePath(), arguments);
    if (states.waitForStarted())
        loop.exec();
    if (states.state() != QProcess::NotRunning || states.exitStatus() != QProcess::NormalExit)
        qFatal("the measuring process failed");
    return states.exitCode();
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (const int seconds = qEnvironmentVariableIntValue("VELTO_BENCH_SECONDS"); seconds > 0)
        measuredSeconds = seconds;
    QApplication application(argc, argv);
    if (!QCoreApplication::arguments().contains(u"--measure"_s))
        return serveMeasuringProcess();
    VeltoApp::configureApplication();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    Program data(false);
    program = &data;
    // The benchmark library reads the rest of the arguments.
    argc = int(std::remove(argv + 1, argv + argc, std::string_view("--measure")) - argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The runs are named with their options ("BM_SignInWindow/iterations:1/manual_time").
    const auto cpuSeconds = [&](const std::string &name) {
        const auto found = reporter.seconds.lower_bound(name);
        return found != reporter.seconds.end() && found->first.rfind(name, 0) == 0 ? found->second : 0.0;
    };
    // A budget is a share of a core, or a multiple of the bare window doing the same (budgetTimes).
    int failed = 0;
    const auto report = [&](const char *name, const char *work, const char *bare, double budgetPercent,
                            double budgetTimes) {
        const double percent = 100.0 * cpuSeconds(name) / measuredSeconds;
        const double barePercent = bare ? 100.0 * cpuSeconds(bare) / measuredSeconds : 0.0;
        const double ratio = barePercent > 0 ? percent / barePercent : 0.0;
        const bool within = budgetTimes > 0 ? ratio <= budgetTimes : percent <= budgetPercent;
        failed += within ? 0 : 1;
        const std::string budget = budgetTimes > 0 ? "within " + times(budgetTimes, 0) + " the bare window"
                                                   : "under " + figure(budgetPercent, 0, "%");
        std::printf("%s: %.2f %% of a core (%s), %.1f x a bare window (%.2f %%)%s\n", name, percent,
            budget.c_str(), ratio, barePercent, within ? "" : " OVER BUDGET");
        printTableRow(std::string("CPU: ") + work, figure(percent, 2, "% of a core"),
            bare ? figure(barePercent, 2, "%") : "", bare ? times(ratio) : "", budget);
    };
    report("BM_SignInWindow", "the sign-in window, its background moving", "BM_BareAnimatedWindow", 10, 0);
    report("BM_SignedInIdle", "signed in, main window idle, search field focused",
        "BM_BareFocusedFieldWindow", 0, 2);
    report("BM_TimerRunningMainWindow", "a timer running, main window shown", "BM_BareClockWindow", 0, 2);
    std::printf("Main window with a timer running: %d items in the scene, %d of them hidden\n",
        timerSceneItems.all, timerSceneItems.hidden);
    report("BM_TimerRunningNoWindow", "a timer running, no window", nullptr, 1, 0);
    report("BM_SignedInNoWindow", "signed in, no window", nullptr, 1, 0);
    data.app.reset();
    benchmark::Shutdown();
    return failed == 0 ? 0 : 1;
}
