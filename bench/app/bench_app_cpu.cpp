// The CPU the program takes while a person leaves it alone, offscreen on the software renderer, each
// state against a bare window of the same kind measured in the same run. The budgets: under 10 % of a
// core for an animated window (the sign-in card), under 1 % signed in and idle, or with a timer running
// and no window shown. VELTO_BENCH_SECONDS sets how long each state is measured (60 by default).
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/RatioReporter.h"
#include "timer/TimerEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ComponentsPlugin)

using namespace Qt::StringLiterals;

namespace {

int measuredSeconds = 60;
constexpr int settleMs = 3000;

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.hasExpired(ms))
            return false;
        runFor(20);
    }
    return true;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Lets the state settle, then runs the event loop for the measured stretch and reports the CPU seconds
/// the whole process (every thread) took, and its share of one core.
void measure(benchmark::State &state)
{
    for (auto _ : state) {
        runFor(settleMs);
        const double before = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(measuredSeconds * 1000);
        const double cpu = processCpuSeconds() - before;
        state.SetIterationTime(cpu);
        state.counters["core_percent"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
    }
}

/// A window of the kind and size given with nothing in it but a background.
std::unique_ptr<QQmlApplicationEngine> bareWindow(int width, int height)
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->loadData(u"import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: %1; height: %2; "
                     u"visible: true }"_s.arg(width)
                         .arg(height)
                         .toUtf8());
    return engine;
}

/// The program against the local backend, with a store of its own.
struct Program {
    localbackend::LocalBackendSettings settings;
    std::unique_ptr<localbackend::LocalBackend> backend;
    QTemporaryDir dir;
    std::unique_ptr<VeltoApp> app;

    Program()
    {
        settings.anonKey = "bench-app-cpu-anon-key";
        settings.jwtSecret = "bench-app-cpu-secret-of-32-characters!";
        settings.passwordIterations = 1000;
        backend = std::make_unique<localbackend::LocalBackend>(settings);
        backend->listen(0);
        localbackend::DemoSeeder::seed(*backend, u"demo@velto.local"_s, u"demo-password"_s);
        qputenv("SUPABASE_URL", backend->url().toString().toUtf8());
        qputenv("SUPABASE_ANON_KEY", settings.anonKey);
    }

    QQuickWindow *mainWindow() const { return app->scenes()->window(AppScenes::mainIdentifier); }

    void start()
    {
        AppEnvironment environment;
        environment.storePath = dir.filePath(u"data/default.store"_s);
        environment.settingsFilePath = dir.filePath(u"settings.ini"_s);
        app = std::make_unique<VeltoApp>(environment);
        app->start();
        if (!waitFor([this] { return app->isReady() && app->initialSessionRestoreCompleted(); }))
            qFatal("the program did not start");
    }

    void signIn()
    {
        SignInViewModel *signIn = app->signInViewModel();
        signIn->setEmail(u"demo@velto.local"_s);
        signIn->setPassword(u"demo-password"_s);
        signIn->startPasswordSignIn();
        if (!waitFor([this] {
                return app->authController()->isSignedIn()
                    && !app->authController()->workspaceIdText().isEmpty();
            }))
            qFatal("the demo account did not sign in");
    }

    void startTimerAndHide()
    {
        ModelContext &context = app->modelContainer()->mainContext();
        TaskItem::Values values;
        values.name = u"Benchmark"_s;
        TaskItem *task = context.insert(TaskItem::make(values));
        context.save(u"bench task"_s);
        app->services()->timerEngine()->start(*task);
        mainWindow()->hide();
    }
};

Program *program = nullptr;

void BM_BareSignInSizedWindow(benchmark::State &state)
{
    auto window = bareWindow(440, 620);
    measure(state);
}

void BM_BareMainSizedWindow(benchmark::State &state)
{
    auto window = bareWindow(1000, 640);
    measure(state);
}

void BM_SignInWindow(benchmark::State &state)
{
    program->start();
    measure(state);
}

void BM_SignedInIdle(benchmark::State &state)
{
    program->signIn();
    measure(state);
}

void BM_TimerRunningNoWindow(benchmark::State &state)
{
    program->startTimerAndHide();
    measure(state);
}

// In this order: the bare windows before the program exists, then the program as a person meets it.
BENCHMARK(BM_BareSignInSizedWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainSizedWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignedInIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerRunningNoWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (const int seconds = qEnvironmentVariableIntValue("VELTO_BENCH_SECONDS"); seconds > 0)
        measuredSeconds = seconds;
    QApplication application(argc, argv);
    VeltoApp::configureApplication();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    Program data;
    program = &data;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The runs are named with their options ("BM_SignInWindow/iterations:1/manual_time").
    const auto cpuSeconds = [&](const std::string &name) {
        const auto found = reporter.seconds.lower_bound(name);
        return found != reporter.seconds.end() && found->first.rfind(name, 0) == 0 ? found->second : 0.0;
    };
    const auto report = [&](const char *name, const char *bare, double budgetPercent) {
        const double seconds = cpuSeconds(name);
        const double bareSeconds = cpuSeconds(bare);
        std::printf("%s: %.2f %% of a core (budget %.0f %%), %.1f x a bare window (%.2f %%)\n", name,
            100.0 * seconds / measuredSeconds, budgetPercent, bareSeconds > 0 ? seconds / bareSeconds : 0.0,
            100.0 * bareSeconds / measuredSeconds);
    };
    report("BM_SignInWindow", "BM_BareSignInSizedWindow", 10);
    report("BM_SignedInIdle", "BM_BareMainSizedWindow", 1);
    report("BM_TimerRunningNoWindow", "BM_BareMainSizedWindow", 1);
    data.app.reset();
    benchmark::Shutdown();
    return 0;
}
