// The whole program at a small agency's size, offscreen on the software renderer, against the local
// backend in another process: 300 clients, 2 000 projects, 10 000 tasks, 100 000 entries over three
// years, 5 000 invoices with their lines, payments and reminders, 500 AI reports, and in the store
// 20 000 activity sessions. The first process serves the backend and writes the account through its
// REST interface; each state runs in a process of its own (this program started again with --state):
//   signIn   a first sign-in on an empty store: the longest main-thread block while its pull lands,
//            and the memory it holds then;
//   fill     the store of a person who has used the program for years: every entry, and the sessions;
//   launch   a warm start on that store with the session kept, to the first frame of a usable main
//            window and to the main window's first frame (its splash), against a bare Qt Quick
//            window's first frame (rounds, medians);
//   visit    every section twice: the first frame after the click, the longest block until the
//            screen settles, leaving it, the memory before and after; then at rest the frames drawn
//            and the CPU, idle and with a timer running, against bare windows doing the same.
// Memory is read as the program leaves its heap (after the engine's garbage collection), and again
// once trimmed for comparison.
// Budgets: a section's first frame under 200 ms, the second visit no slower than the first, leaving
// under 50 ms, no block over 100 ms at launch or in the first pull; launch within 5 x the bare first
// frame; memory after the visits within 1.2 x after sign-in, the own share within 40 MB and 0.5 KB per
// held entry, task and invoice; no frame at rest; a running timer within 2 x a bare ticking clock.
// The session is kept in a keyring of the run's own (a private D-Bus session with gnome-keyring) when
// both are installed; without them each state signs in with the password and the launch row says so.
// VELTO_BENCH_ROUNDS sets the launch rounds (3), VELTO_BENCH_SECONDS the seconds at rest (10).
// VELTO_BENCH_FRAME_TIMES=1 prints when each frame at rest was drawn.
// VELTO_BENCH_MARKS=1 prints when each visit starts and ends on the monotonic clock.
// VELTO_BENCH_LOG=1 keeps the program's own log lines.
// VELTO_BENCH_WRAP="visit=valgrind --tool=callgrind --collect-atstart=no" runs a state under a tool
// (callgrind then counts only while a section shows; heaptrack works the same way).
// VELTO_BENCH_SEED_ONLY=1 stops after writing the account; VELTO_BENCH_DIR keeps the account, the store
// and the keyring in that folder for the next run; VELTO_BENCH_STATES (signIn,launch,rest,visit) and
// VELTO_BENCH_SECTIONS ("Invoices,Summary") choose what runs.
// VELTO_BENCH_GL=1 keeps the platform and renderer the environment names (xcb under Xvfb with Mesa); the
// program then picks its renderer as on any desktop, the bare windows keep Qt's own.
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/StoreModels.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/MainWindowRootState.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/WholeStoreReads.h"
#include "support/AccountSeeder.h"
#include "support/BenchProgram.h"
#include "support/MainThreadBlocks.h"
#include "support/Median.h"
#include "support/ResidentMemory.h"
#include "support/TableRow.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "timer/RemoteEntryMerge.h"
#include "timer/TimerEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using benchprogram::runFor;

namespace {

const QString demoEmail = u"demo@velto.local"_s;
const QString demoPassword = u"demo-password"_s;
constexpr int sessions = 20000;
constexpr int sessionDays = 180;
constexpr int settleMs = 1500;

int restSeconds = 10;

bool waitFor(const std::function<bool()> &condition, int ms = 120000)
{
#if __has_include(<valgrind/callgrind.h>)
    // Under callgrind everything takes some fifty times as long.
    if (RUNNING_ON_VALGRIND)
        ms *= 50;
#endif
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.hasExpired(ms))
            return false;
        runFor(10);
    }
    return true;
}

/// Under callgrind started with --collect-atstart=no, instructions are counted only while a section
/// is shown.
void collectInstructions([[maybe_unused]] bool on)
{
#if __has_include(<valgrind/callgrind.h>)
    static bool collecting = false;
    if (collecting != on)
        CALLGRIND_TOGGLE_COLLECT;
    collecting = on;
#endif
}

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void result(const QString &key, double value)
{
    std::printf("result %s=%.3f\n", qPrintable(key), value);
    std::fflush(stdout);
}

QString storeDir()
{
    return qEnvironmentVariable("VELTO_BENCH_STORE_DIR");
}

QString storePath()
{
    return storeDir() + u"/data/default.store"_s;
}

/// Frames the windows shown draw, and the CPU the process takes, over `seconds` at rest.
/// The main thread's share is in its user and system time and its wake-ups (voluntary context switches),
/// each per second: on a loaded machine they move much less than the process's whole processor time.
struct Rest {
    double frames = 0;
    double corePercent = 0;
    double mainUserMs = 0;
    double mainSystemMs = 0;
    double mainWakeups = 0;
};

Rest measureRest(int seconds)
{
    int frames = 0;
    QElapsedTimer wall;
    wall.start();
    QList<QMetaObject::Connection> counting;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            counting.append(QObject::connect(quick, &QQuickWindow::frameSwapped, [&frames, &wall] {
                ++frames;
                if (qEnvironmentVariableIsSet("VELTO_BENCH_FRAME_TIMES"))
                    std::printf("frame at %lld ms\n", static_cast<long long>(wall.elapsed()));
            }));
    }
    rusage mainBefore {};
    getrusage(RUSAGE_THREAD, &mainBefore);
    const double before = cpuSeconds();
    wall.restart();
    runFor(seconds * 1000);
    const double cpu = cpuSeconds() - before;
    rusage mainAfter {};
    getrusage(RUSAGE_THREAD, &mainAfter);
    for (const QMetaObject::Connection &connection : counting)
        QObject::disconnect(connection);
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    const auto msPerSecond = [wallSeconds](const timeval &from, const timeval &to) {
        return (double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_usec - from.tv_usec) / 1e3)
            / wallSeconds;
    };
    return {double(frames), 100.0 * cpu / wallSeconds, msPerSecond(mainBefore.ru_utime, mainAfter.ru_utime),
        msPerSecond(mainBefore.ru_stime, mainAfter.ru_stime),
        double(mainAfter.ru_nvcsw - mainBefore.ru_nvcsw) / wallSeconds};
}

/// The processor time the main thread has used, in ns; readable from any thread.
class MainThreadCpu {
public:
    MainThreadCpu() { pthread_getcpuclockid(pthread_self(), &m_clock); }
    qint64 nowNs() const
    {
        timespec used {};
        clock_gettime(m_clock, &used);
        return qint64(used.tv_sec) * 1000000000 + used.tv_nsec;
    }

private:
    clockid_t m_clock {};
};

/// How long until a frame was drawn, on the wall clock and in the main thread's processor time: at
/// a high load the wall time grows with the wait for a core, the processor time much less.
struct FrameWait {
    double wallMs = -1;
    double cpuMs = -1;
};

/// Waits for the next frame the window draws; its time since `since` and `cpuSinceNs` started.
FrameWait untilFrame(
    QQuickWindow *window, const QElapsedTimer &since, const MainThreadCpu &cpu, qint64 cpuSinceNs)
{
    FrameWait wait;
    const QMetaObject::Connection connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (wait.wallMs >= 0)
            return;
        wait.wallMs = double(since.nsecsElapsed()) / 1e6;
        wait.cpuMs = double(cpu.nowNs() - cpuSinceNs) / 1e6;
    });
    window->update();
    waitFor([&] { return wait.wallMs >= 0; }, 60000);
    QObject::disconnect(connection);
    return wait;
}

/// The program on the benchmark's store, as a person who has used it before meets it.
struct Program {
    std::unique_ptr<VeltoApp> app;

    void start()
    {
        {
            Settings seen(storeDir() + u"/settings.ini"_s);
            seen.setValue(OnboardingModel::hasCompletedOnboardingKey, true);
            seen.setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
            // The longest the program keeps activity: the sessions of half a year stay.
            seen.setValue(ActivityCaptureSettings::retentionDaysKey.toString(), sessionDays);
            seen.sync();
        }
        AppEnvironment environment;
        environment.storePath = storePath();
        environment.settingsFilePath = storeDir() + u"/settings.ini"_s;
        app = std::make_unique<VeltoApp>(environment);
        // The main window's first frame, its splash: the first sign of the program on the screen.
        QObject::connect(app->scenes(), &AppScenes::windowCreated, app.get(),
            [](const QString &identifier, QQuickWindow *window) {
                if (identifier != AppScenes::mainIdentifier)
                    return;
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window, [framed = std::make_shared<bool>(false)] {
                        if (std::exchange(*framed, true))
                            return;
                        std::printf("splash frame\n");
                        std::fflush(stdout);
                    });
            });
        app->start();
    }

    QQuickWindow *mainWindow() const { return app->scenes()->window(AppScenes::mainIdentifier); }
    MainWindowModel *mainWindowModel() const
    {
        return qobject_cast<MainWindowModel *>(app->mainWindowModel());
    }
    bool signedIn() const
    {
        return app->isReady() && app->authController()->isSignedIn()
            && !app->authController()->workspaceIdText().isEmpty();
    }
    bool shellShown() const
    {
        return signedIn() && mainWindowModel()
            && mainWindowModel()->rootState()->rootContent() == MainWindowRootState::MainShell && mainWindow()
            && mainWindow()->isExposed();
    }
    /// The selected section's screen is made too: the shell makes it on the turn after its own.
    bool sectionContentMade() const
    {
        const QObject *loader = mainWindow()->findChild<QObject *>(u"sectionContent"_s);
        return loader
            && (loader->property("item").value<QObject *>()
                || !loader->property("sourceComponent").value<QObject *>());
    }
    /// With the password when no kept session signed in; `signedInNow` runs once the user and the
    /// workspace are known, before the shell shows.
    void signIn(const std::function<void()> &signedInNow = {})
    {
        if (!waitFor([this] { return app->isReady() && app->initialSessionRestoreCompleted(); }))
            qFatal("the program did not start");
        if (!signedIn()) {
            SignInViewModel *signIn = app->signInViewModel();
            signIn->setEmail(demoEmail);
            signIn->setPassword(demoPassword);
            signIn->startPasswordSignIn();
        }
        if (signedInNow) {
            if (!waitFor([this] { return signedIn(); }))
                qFatal("the demo account did not sign in");
            signedInNow();
        }
        if (!waitFor([this] { return shellShown(); }))
            qFatal("the demo account did not sign in");
    }
    template <typename T> qsizetype count() const
    {
        return app->modelContainer()->mainContext().fetchCount<T>();
    }
    /// The first pull has landed: the account's tasks, the newest entries and the invoices are here.
    void awaitFirstPull(const AccountSize &size)
    {
        // Measured without them, the figures would be of a smaller account.
        if (!waitFor([&] {
                return count<TaskItem>() >= size.tasks && count<TimeEntry>() >= 5000
                    && count<Invoice>() >= size.invoices;
            }))
            qFatal("the first pull did not land: %lld tasks, %lld entries, %lld invoices",
                static_cast<long long>(count<TaskItem>()), static_cast<long long>(count<TimeEntry>()),
                static_cast<long long>(count<Invoice>()));
        runFor(3000);
    }
};

void printCounts(const Program &program)
{
    std::printf("held: %lld entries, %lld tasks, %lld invoices, %lld AI reports, %lld activity sessions\n",
        static_cast<long long>(program.count<TimeEntry>()), static_cast<long long>(program.count<TaskItem>()),
        static_cast<long long>(program.count<Invoice>()), static_cast<long long>(program.count<AIReport>()),
        static_cast<long long>(program.count<ActivitySession>()));
    std::fflush(stdout);
}

qsizetype heldRecords(const Program &program)
{
    return program.count<TimeEntry>() + program.count<TaskItem>() + program.count<Invoice>();
}

int stateSignIn()
{
    MainThreadBlocks blocks;
    Program program;
    MainThreadBlocks afterHandOver(false);
    program.start();
    // The start and the hand-over of the signed-in user, which makes the shell, are a launch's too;
    // the pull's own blocks come after it.
    program.signIn([&afterHandOver] {
        afterHandOver.start();
        if (qEnvironmentVariableIsSet("VELTO_BENCH_MARKS")) {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("signed in at %lld.%06ld s (monotonic clock)\n", static_cast<long long>(now.tv_sec),
                now.tv_nsec / 1000);
        }
    });
    program.awaitFirstPull(AccountSize());
    result(u"signInBlockMs"_s, blocks.longestMs());
    result(u"signInBlockCpuMs"_s, blocks.longestCpuMs());
    result(u"pullBlockMs"_s, afterHandOver.longestMs());
    result(u"pullBlockCpuMs"_s, afterHandOver.longestCpuMs());
    printCounts(program);
    program.app->scenes()->engine()->collectGarbage();
    // As the program leaves it; the trimmed figure is what its heap holds in use and scattered.
    result(u"signInRssKb"_s, double(residentKbAsLeft()));
    result(u"signInTrimmedRssKb"_s, double(residentKb()));
    result(u"signInHeld"_s, double(heldRecords(program)));
    // Without the teardown: under a heap profiler, what is still held at the exit is what it held.
    std::fflush(stdout);
    std::_Exit(0);
}

/// Every entry of the account, as years of use leave them in the store, and its activity sessions.
int stateFill()
{
    AccountSeeder reader(QUrl(qEnvironmentVariable("SUPABASE_URL")), qgetenv("SUPABASE_ANON_KEY"));
    if (!reader.signIn(demoEmail, demoPassword))
        qFatal("fill: %s", qPrintable(reader.error()));
    const QList<QJsonObject> rows = reader.readAll(u"time_entries"_s, u"user_id=eq."_s + reader.userId());
    if (rows.isEmpty())
        qFatal("fill: %s", qPrintable(reader.error()));
    auto container = ModelContainer::open(StoreConfiguration::file(storePath()), storeModelTypes());
    ModelContext &context = container->mainContext();
    const QUuid user = QUuid::fromString(reader.userId());
    std::vector<TimeEntry *> entries;
    {
        RemoteEntryMerge merge(context, user);
        for (const QJsonObject &row : rows) {
            if (TimeEntry *entry = merge.upsertLocalEntry(RemoteTimeEntryRow::fromJson(row)))
                entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end(),
        [](const TimeEntry *a, const TimeEntry *b) { return a->startedAt() > b->startedAt(); });
    // One session on each entry of the last half year, a second on every third.
    static const QStringList apps {u"Firefox"_s, u"Code"_s, u"Figma"_s, u"Slack"_s, u"Terminal"_s, u"Mail"_s};
    const QDateTime since = QDateTime::currentDateTimeUtc().addDays(-sessionDays + 2);
    int made = 0;
    for (size_t e = 0; e < entries.size() && made < sessions && entries[e]->startedAt() > since; ++e) {
        TimeEntry *entry = entries[e];
        for (int second = 0; second < (e % 3 == 0 ? 2 : 1) && made < sessions; ++second, ++made) {
            ActivitySession::Values values;
            values.userId = user;
            values.workspaceId = entry->workspaceId();
            values.startedAt = entry->startedAt().addSecs(second * 150);
            values.endedAt = values.startedAt.addSecs(140);
            values.appName = apps.at(made % apps.size());
            values.bundleIdentifier = u"org.example."_s + values.appName.toLower();
            values.windowTitle = u"Window %1"_s.arg(made % 50);
            values.createdAt = values.startedAt;
            values.updatedAt = values.startedAt;
            values.timeEntry = entry;
            values.capturedTask = entry->task();
            context.insert(ActivitySession::make(values));
        }
    }
    context.save(u"bench fill"_s);
    std::printf("store filled: %lld entries, %lld sessions\n",
        static_cast<long long>(context.fetchCount<TimeEntry>()),
        static_cast<long long>(context.fetchCount<ActivitySession>()));
    return 0;
}

int stateBareLaunch()
{
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1000; height: 640; "
                    "visible: true; Label { anchors.centerIn: parent; text: \"Velto\" } }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    QObject::connect(window, &QQuickWindow::frameSwapped, [] {
        std::printf("first frame\n");
        std::fflush(stdout);
        std::_Exit(0);
    });
    return QCoreApplication::exec();
}

int stateLaunch()
{
    MainThreadBlocks blocks;
    // From the first frame until the rest of the store is in and its listeners have run.
    MainThreadBlocks rest(false);
    Program program;
    program.start();
    bool shown = false;
    bool withPassword = false;
    bool framed = false;
    // Checked every few ms: a zero-interval timer would keep the main thread busy and take a core
    // from the store's readers while the store opens.
    QTimer poll;
    poll.setInterval(4);
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (shown || !program.app->isReady() || !program.shellShown() || !program.sectionContentMade())
            return;
        shown = true;
        poll.stop();
        QObject::connect(program.mainWindow(), &QQuickWindow::frameSwapped, [&] {
            if (std::exchange(framed, true))
                return;
            std::printf("first frame\n");
            if (qEnvironmentVariableIsSet("VELTO_BENCH_MARKS")) {
                timespec now {};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first frame at %lld.%06ld s (monotonic clock), longest block %.1f ms\n",
                    static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, blocks.longestMs());
            }
            result(u"launchBlockMs"_s, blocks.longestMs());
            result(u"launchBlockCpuMs"_s, blocks.longestCpuMs());
            result(u"launchWithPassword"_s, withPassword ? 1 : 0);
            std::fflush(stdout);
            rest.start();
            // A session just made is written to the keyring after the sign-in: the next launch
            // starts from it.
            const int afterWhole = withPassword ? 3000 : 300;
            ModelContext &context = program.app->modelContainer()->mainContext();
            // Followed until the reads that waited for the whole store have run too, each a turn of
            // its own, however long the machine makes them take.
            const auto finish = [&rest, &context, afterWhole] {
                auto *drained = new QTimer(&context);
                drained->setInterval(4);
                QObject::connect(drained, &QTimer::timeout, [&rest, &context, afterWhole, drained] {
                    if (!WholeStoreReads::of(context).isEmpty())
                        return;
                    drained->stop();
                    QTimer::singleShot(afterWhole, [&rest] {
                        result(u"launchRestBlockMs"_s, rest.longestMs());
                        result(u"launchRestBlockCpuMs"_s, rest.longestCpuMs());
                        std::fflush(stdout);
                        std::_Exit(0);
                    });
                });
                drained->start();
            };
            if (context.isWhole())
                finish();
            else
                QObject::connect(&context, &ModelContext::becameWhole, finish);
        });
        program.mainWindow()->update();
    });
    poll.start();
    if (!waitFor([&] {
            return shown
                || (program.app->isReady() && program.app->initialSessionRestoreCompleted()
                    && !program.signedIn());
        }))
        qFatal("launch: the program did not start");
    if (!shown) {
        withPassword = true;
        std::printf("launch: no kept session, signed in with the password\n");
        program.signIn();
    }
    return QCoreApplication::exec();
}

/// The sections a visit goes through: every one, or those VELTO_BENCH_SECTIONS names.
QStringList visitedSections()
{
    QStringList sections;
    const QStringList chosen = qEnvironmentVariable("VELTO_BENCH_SECTIONS").split(u',', Qt::SkipEmptyParts);
    for (const SidebarItem item : SidebarItems::allCases()) {
        if (chosen.isEmpty() || chosen.contains(SidebarItems::rawValue(item)))
            sections.append(SidebarItems::rawValue(item));
    }
    return sections;
}

struct Visit {
    FrameWait first;
    double blockMs = 0;
    double blockCpuMs = 0;
    FrameWait leave;
};

Visit visitSection(Program &program, MainThreadBlocks &blocks, const QString &section)
{
    MainWindowNavigation *navigation = program.mainWindowModel()->navigation();
    static const MainThreadCpu cpu;
    Visit visit;
    blocks.reset();
    const qint64 from = monotonicNs();
    QElapsedTimer clicked;
    clicked.start();
    collectInstructions(true);
    qint64 cpuAtClick = cpu.nowNs();
    navigation->select(section);
    visit.first = untilFrame(program.mainWindow(), clicked, cpu, cpuAtClick);
    runFor(settleMs);
    collectInstructions(false);
    visit.blockMs = blocks.longestMs();
    visit.blockCpuMs = blocks.longestCpuMs();
    const qint64 leaving = monotonicNs();
    clicked.restart();
    cpuAtClick = cpu.nowNs();
    navigation->setSidebarSelection(std::nullopt);
    visit.leave = untilFrame(program.mainWindow(), clicked, cpu, cpuAtClick);
    // For a profile recorded on the same clock (perf record -k CLOCK_MONOTONIC, then --time).
    if (qEnvironmentVariableIsSet("VELTO_BENCH_MARKS"))
        std::printf("%s: shown %.6f to %.6f, left to %.6f\n", qPrintable(section), double(from) / 1e9,
            double(leaving) / 1e9, double(monotonicNs()) / 1e9);
    runFor(300);
    return visit;
}

int stateVisit()
{
    auto blocks = std::make_unique<MainThreadBlocks>();
    Program program;
    program.start();
    program.signIn();
    program.awaitFirstPull(AccountSize());
    printCounts(program);
    program.mainWindowModel()->navigation()->setSidebarSelection(std::nullopt);
    runFor(settleMs);
    program.app->scenes()->engine()->collectGarbage();
    const qint64 before = residentKbAsLeft();
    result(u"visitSignedInRssKb"_s, double(before));
    result(u"visitSignedInTrimmedRssKb"_s, double(residentKb()));
    result(u"visitHeld"_s, double(heldRecords(program)));
    for (int round = 0; round < 2; ++round) {
        for (const QString &section : visitedSections()) {
            const Visit visit = visitSection(program, *blocks, section);
            std::printf("%s visit %d: first frame %.0f ms (%.0f ms of processor time), longest block %.0f ms "
                        "(%.0f ms), leaving %.0f ms (%.0f ms)\n",
                qPrintable(section), round + 1, visit.first.wallMs, visit.first.cpuMs, visit.blockMs,
                visit.blockCpuMs, visit.leave.wallMs, visit.leave.cpuMs);
            const QString key = u"visit%1.%2."_s.arg(round).arg(QString(section).remove(u' '));
            result(key + u"first"_s, visit.first.wallMs);
            result(key + u"firstCpu"_s, visit.first.cpuMs);
            result(key + u"block"_s, visit.blockMs);
            result(key + u"blockCpu"_s, visit.blockCpuMs);
            result(key + u"leave"_s, visit.leave.wallMs);
            result(key + u"leaveCpu"_s, visit.leave.cpuMs);
        }
    }
    program.app->scenes()->engine()->collectGarbage();
    runFor(settleMs);
    program.app->scenes()->engine()->collectGarbage();
    result(u"visitAfterRssKb"_s, double(residentKbAsLeft()));
    result(u"visitAfterTrimmedRssKb"_s, double(residentKb()));

    if (!qEnvironmentVariable("VELTO_BENCH_STATES", u"rest"_s).contains(u"rest"_s))
        std::_Exit(0);
    // At rest: nothing measures the main thread any more.
    blocks.reset();
    blocks = nullptr;
    program.mainWindowModel()->navigation()->select(u"Tracking"_s);
    // Left alone: a focused field's cursor stops blinking ten seconds after the last key.
    runFor(12000);
    if (QQuickItem *focused = program.mainWindow()->activeFocusItem())
        std::printf("at rest the focus is on %s \"%s\"\n", focused->metaObject()->className(),
            qPrintable(focused->objectName()));
    std::fflush(stdout);
    const Rest idle = measureRest(restSeconds);
    result(u"idleFrames"_s, idle.frames);
    result(u"idleCore"_s, idle.corePercent);
    FetchDescriptor<TaskItem> own;
    own.predicate = [](const TaskItem &task) { return task.supabaseId().has_value(); };
    own.limit = 1;
    const std::vector<TaskItem *> tasks = program.app->modelContainer()->mainContext().fetch(own);
    if (tasks.empty())
        qFatal("visit: no task to time");
    // The start and what follows it (the entry's save, its upload's answer) measured on their own:
    // the longest block until the timer settles, before the rest window.
    auto started = std::make_unique<MainThreadBlocks>();
    program.app->services()->timerEngine()->start(*tasks.front());
    runFor(15000);
    result(u"timerStartBlockMs"_s, started->longestMs());
    result(u"timerStartBlockCpuMs"_s, started->longestCpuMs());
    started = nullptr;
    runFor(1000);
    const Rest timer = measureRest(restSeconds);
    result(u"timerFrames"_s, timer.frames);
    result(u"timerCore"_s, timer.corePercent);
    result(u"timerMainUserMs"_s, timer.mainUserMs);
    result(u"timerMainSystemMs"_s, timer.mainSystemMs);
    result(u"timerMainWakeups"_s, timer.mainWakeups);
    program.app->services()->timerEngine()->stop();
    runFor(2000);
    std::_Exit(0);
}

int stateBareRest()
{
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1000; height: 640; "
                    "visible: true\n"
                    "Label { id: clock; anchors.centerIn: parent; font.pixelSize: 28; text: \"Velto\" }\n"
                    "property bool ticking: false\n"
                    "Timer { interval: 1000; running: ticking; repeat: true; triggeredOnStart: true\n"
                    "onTriggered: clock.text = new Date().toLocaleTimeString() } }");
    QObject *window = engine.rootObjects().value(0);
    runFor(3000);
    engine.collectGarbage();
    result(u"bareRssKb"_s, double(residentKbAsLeft()));
    const Rest idle = measureRest(restSeconds);
    result(u"bareIdleFrames"_s, idle.frames);
    result(u"bareIdleCore"_s, idle.corePercent);
    window->setProperty("ticking", true);
    runFor(15000);
    const Rest clock = measureRest(restSeconds);
    result(u"bareClockCore"_s, clock.corePercent);
    result(u"bareClockMainUserMs"_s, clock.mainUserMs);
    result(u"bareClockMainSystemMs"_s, clock.mainSystemMs);
    result(u"bareClockMainWakeups"_s, clock.mainWakeups);
    return 0;
}

int runState(const QString &state)
{
    VeltoApp::configureApplication();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!qEnvironmentVariableIsSet("VELTO_BENCH_LOG"))
        QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    // The states measure at rest for as long as the first process says.
    if (const int seconds = qEnvironmentVariableIntValue("VELTO_BENCH_SECONDS"); seconds > 0)
        restSeconds = seconds;
    if (state == u"signIn")
        return stateSignIn();
    if (state == u"fill")
        return stateFill();
    if (state == u"bareLaunch")
        return stateBareLaunch();
    if (state == u"launch")
        return stateLaunch();
    if (state == u"visit")
        return stateVisit();
    if (state == u"bareRest")
        return stateBareRest();
    qFatal("unknown state %s", qPrintable(state));
}

// ---- the first process ----

/// One state's run: its results, and when it printed its first frame (launches).
struct StateRun {
    std::map<QString, double> results;
    double firstFrameMs = -1;
    double splashFrameMs = -1;
};

StateRun runChild(const QString &state, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StateRun run;
    QElapsedTimer started;
    QByteArray pending;
    QEventLoop loop;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == "first frame" && run.firstFrameMs < 0)
                run.firstFrameMs = double(started.nsecsElapsed()) / 1e6;
            if (line == "splash frame") {
                if (run.splashFrameMs < 0)
                    run.splashFrameMs = double(started.nsecsElapsed()) / 1e6;
                continue;
            }
            if (line.startsWith("result ")) {
                const QList<QByteArray> pair = line.mid(7).split('=');
                run.results[QString::fromUtf8(pair.value(0))] = pair.value(1).toDouble();
            } else {
                std::printf("  %s\n", line.constData());
                std::fflush(stdout);
            }
        }
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    started.start();
    // "visit=valgrind --tool=callgrind --collect-atstart=no": that state under that tool.
    const QString wrap = qEnvironmentVariable("VELTO_BENCH_WRAP");
    if (wrap.startsWith(state + u'=')) {
        QStringList command = wrap.mid(state.size() + 1).split(u' ', Qt::SkipEmptyParts);
        command << QCoreApplication::applicationFilePath() << u"--state"_s << state;
        child.start(command.takeFirst(), command);
    } else {
        child.start(QCoreApplication::applicationFilePath(), {u"--state"_s, state});
    }
    loop.exec();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qFatal("the state %s failed", qPrintable(state));
    return run;
}

/// A D-Bus session and a keyring of this run's own, so the program keeps its session between states.
struct PrivateKeyring {
    QProcess bus;
    QProcess keyring;

    bool start(QProcessEnvironment &environment, const QString &home)
    {
        const QString dbus = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        const QString daemon = QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s);
        if (dbus.isEmpty() || daemon.isEmpty())
            return false;
        // Both end with this process, however it ends.
        for (QProcess *process : {&bus, &keyring})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Without a display: on one, the keyring would ask in a dialog for a password of a new keyring,
        // the program's session would wait for it, and the main window would show the sign-in at rest.
        QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
        headless.remove(u"DISPLAY"_s);
        headless.remove(u"WAYLAND_DISPLAY"_s);
        bus.setProcessEnvironment(headless);
        bus.start(dbus, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!bus.waitForReadyRead(10000))
            return false;
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, QString::fromUtf8(bus.readLine()).trimmed());
        environment.insert(u"HOME"_s, home);
        for (const auto &[name, folder] : {std::pair(u"XDG_DATA_HOME"_s, u"/.local/share"_s),
                 std::pair(u"XDG_CONFIG_HOME"_s, u"/.config"_s),
                 std::pair(u"XDG_STATE_HOME"_s, u"/.local/state"_s),
                 std::pair(u"XDG_CACHE_HOME"_s, u"/.cache"_s)}) {
            environment.insert(name, home + folder);
            QDir().mkpath(home + folder);
        }
        // In the foreground, as a child of this process: it ends with the run. The password on its
        // input unlocks (and first creates) the login keyring; an empty one creates none.
        QProcessEnvironment keyringEnvironment = environment;
        keyringEnvironment.remove(u"DISPLAY"_s);
        keyringEnvironment.remove(u"WAYLAND_DISPLAY"_s);
        keyring.setProcessEnvironment(keyringEnvironment);
        keyring.start(daemon, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        keyring.write("bench");
        keyring.closeWriteChannel();
        QElapsedTimer waited;
        waited.start();
        QByteArray said;
        while (!said.contains("GNOME_KEYRING_CONTROL") && !waited.hasExpired(10000)) {
            keyring.waitForReadyRead(200);
            said += keyring.readAllStandardOutput();
        }
        return keyring.state() == QProcess::Running && said.contains("GNOME_KEYRING_CONTROL");
    }
    ~PrivateKeyring()
    {
        for (QProcess *process : {&keyring, &bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    }
};

/// Invoice reminders of the overdue invoices, one to three each: only the reminder function writes
/// them through the backend, so they go straight into its data.
void seedReminders(localbackend::Database &db, const QString &workspace, const QString &user)
{
    const qint64 before
        = db.query(u"SELECT count(*) FROM invoice_reminders"_s).rows.value(0).value(0).toLongLong();
    for (int nth = 1; nth <= 3; ++nth) {
        db.query(
            u"INSERT INTO invoice_reminders (invoice_id, workspace_id, client_id, sent_at, sent_by_user_id,"
            u" recipient_email, days_past_due)"
            u" SELECT id, workspace_id, client_id, strftime('%Y-%m-%dT%H:%M:%fZ', due_at, ?), ?,"
            u" 'billing@client.test', ? FROM invoices WHERE workspace_id = ? AND status = 'sent'"
            u" AND due_at < ? AND (abs(random()) % 3) + 1 >= ?"_s,
            {u"+%1 days"_s.arg(nth * 7), user, nth * 7, workspace,
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), nth});
    }
    const qint64 after
        = db.query(u"SELECT count(*) FROM invoice_reminders"_s).rows.value(0).value(0).toLongLong();
    std::printf("seeded %lld invoice reminders\n", static_cast<long long>(after - before));
}

double valueOr(const StateRun &run, const QString &key)
{
    const auto found = run.results.find(key);
    return found == run.results.end() ? 0 : found->second;
}

std::string ms(double value)
{
    return figure(value, 0, "ms");
}

int serve()
{
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    if (const int seconds = qEnvironmentVariableIntValue("VELTO_BENCH_SECONDS"); seconds > 0)
        restSeconds = seconds;
    const int rounds = qEnvironmentVariableIntValue("VELTO_BENCH_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("VELTO_BENCH_ROUNDS")
        : 3;
    // A folder given keeps the account, the store and the keyring for the next run, which then skips
    // writing them.
    QTemporaryDir temporary;
    const QDir dir(qEnvironmentVariableIsSet("VELTO_BENCH_DIR") ? qEnvironmentVariable("VELTO_BENCH_DIR")
                                                                : temporary.path());
    const bool written = QFile::exists(dir.filePath(u"account-written"_s));
    const QStringList states = qEnvironmentVariable("VELTO_BENCH_STATES", u"signIn,launch,rest,visit"_s)
                                   .split(u',', Qt::SkipEmptyParts);
    localbackend::LocalBackendSettings settings;
    settings.anonKey = "bench-sections-anon-key";
    settings.jwtSecret = "bench-sections-secret-of-32-characters!";
    settings.passwordIterations = 1000;
    // On a loaded machine a read of the account's 10 000 tasks outlasts the half second a request may
    // read for: the pull failed, and the program's next try came after the state had measured.
    settings.readTimeLimitMs = 60000;
    settings.dataPath = dir.filePath(u"backend.sqlite"_s);
    localbackend::LocalBackend backend(settings);
    if (!backend.listen(0))
        qFatal("the backend did not start: %s", qPrintable(backend.errorString()));
    localbackend::DemoSeeder::seed(backend, demoEmail, demoPassword);
    const AccountSize size;
    if (!written) {
        AccountSeeder seeder(backend.url(), settings.anonKey);
        if (!seeder.signIn(demoEmail, demoPassword) || !seeder.seed(size))
            qFatal("seeding failed: %s", qPrintable(seeder.error()));
        seedReminders(backend.database(), seeder.workspaceId(), seeder.userId());
    }
    if (qEnvironmentVariableIsSet("VELTO_BENCH_SEED_ONLY"))
        return 0;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SUPABASE_URL"_s, backend.url().toString());
    environment.insert(u"SUPABASE_ANON_KEY"_s, QString::fromLatin1(settings.anonKey));
    environment.insert(u"VELTO_BENCH_STORE_DIR"_s, dir.filePath(u"program"_s));
    environment.insert(u"VELTO_BENCH_SECONDS"_s, QString::number(restSeconds));
    QDir().mkpath(dir.filePath(u"program/data"_s));
    PrivateKeyring keyring;
    const bool keptSession = keyring.start(environment, dir.filePath(u"home"_s));
    std::printf(
        "session kept %s\n", keptSession ? "in the run's own keyring" : "nowhere: each state signs in");

    StateRun signIn;
    if (!written) {
        std::printf("state signIn\n");
        signIn = runChild(u"signIn"_s, environment);
        std::printf("state fill\n");
        runChild(u"fill"_s, environment);
        QFile(dir.filePath(u"account-written"_s)).open(QIODevice::WriteOnly);
    } else if (states.contains(u"signIn"_s)) {
        // A first sign-in again, on an empty store of its own.
        QProcessEnvironment first = environment;
        QDir(dir.filePath(u"first-sign-in"_s)).removeRecursively();
        QDir().mkpath(dir.filePath(u"first-sign-in/data"_s));
        first.insert(u"VELTO_BENCH_STORE_DIR"_s, dir.filePath(u"first-sign-in"_s));
        std::printf("state signIn\n");
        signIn = runChild(u"signIn"_s, first);
    }
    std::vector<double> launches;
    std::vector<double> bareLaunches;
    std::vector<double> launchBlocks;
    std::vector<double> launchBlockCpus;
    std::vector<double> restBlocks;
    std::vector<double> restBlockCpus;
    std::vector<double> splashes;
    if (states.contains(u"launch"_s)) {
        // A first start reads the store from the disk; the rounds after it are warm.
        runChild(u"launch"_s, environment);
        for (int round = 0; round < rounds; ++round) {
            bareLaunches.push_back(runChild(u"bareLaunch"_s, environment).firstFrameMs);
            const StateRun launch = runChild(u"launch"_s, environment);
            launches.push_back(launch.firstFrameMs);
            splashes.push_back(launch.splashFrameMs);
            launchBlocks.push_back(valueOr(launch, u"launchBlockMs"_s));
            launchBlockCpus.push_back(valueOr(launch, u"launchBlockCpuMs"_s));
            restBlocks.push_back(valueOr(launch, u"launchRestBlockMs"_s));
            restBlockCpus.push_back(valueOr(launch, u"launchRestBlockCpuMs"_s));
            std::printf("launch round %d: %.0f ms (splash %.0f ms), bare %.0f ms; longest block %.0f ms, "
                        "after the first frame %.0f ms (%.0f ms of processor time)%s\n",
                round + 1, launches.back(), splashes.back(), bareLaunches.back(), launchBlocks.back(),
                restBlocks.back(), restBlockCpus.back(),
                valueOr(launch, u"launchWithPassword"_s) > 0
                    ? " (no kept session: signed in with the password)"
                    : "");
        }
    }
    StateRun bare;
    if (states.contains(u"rest"_s) || states.contains(u"visit"_s)) {
        std::printf("state bareRest\n");
        bare = runChild(u"bareRest"_s, environment);
    }
    StateRun visit;
    if (states.contains(u"visit"_s)) {
        std::printf("state visit\n");
        visit = runChild(u"visit"_s, environment);
    }

    int failed = 0;
    const auto check = [&](bool within) {
        failed += within ? 0 : 1;
        return within;
    };
    // The rows read memory as the program leaves it; what a trim of the heap would still leave:
    const auto trimmedMb
        = [](const StateRun &run, const QString &key) { return figure(valueOr(run, key) / 1024, 0, "MB"); };
    if (!signIn.results.empty())
        std::printf(
            "once trimmed: after the first sign-in %s\n", trimmedMb(signIn, u"signInTrimmedRssKb"_s).c_str());
    if (!visit.results.empty())
        std::printf("once trimmed: signed in with years held %s, after every section twice %s\n",
            trimmedMb(visit, u"visitSignedInTrimmedRssKb"_s).c_str(),
            trimmedMb(visit, u"visitAfterTrimmedRssKb"_s).c_str());
    std::printf("\n");
    for (const QString &name : visitedSections()) {
        if (visit.results.empty())
            break;
        const QString key = QString(name).remove(u' ');
        const auto of = [&](int round, const char *figure) {
            return valueOr(visit, u"visit%1.%2.%3"_s.arg(round).arg(key).arg(QLatin1StringView(figure)));
        };
        // The longer leaving and block of the two visits, each with its own processor time.
        const auto longer = [&](const char *wall, const char *cpu) {
            return of(0, wall) >= of(1, wall) ? std::pair(of(0, wall), of(0, cpu))
                                              : std::pair(of(1, wall), of(1, cpu));
        };
        const double first = of(0, "first");
        const double again = of(1, "first");
        const auto [block, blockCpu] = longer("block", "blockCpu");
        const auto [leave, leaveCpu] = longer("leave", "leaveCpu");
        // The second visit may be slower by the noise of a frame.
        const bool within = check(first < 200 && again < 200 && again <= first * 1.2 + 5 && leave < 50);
        printTableRow("section " + name.toStdString()
                + ": first frame, again, leaving (longest block); the main thread's processor time",
            ms(first) + ", " + ms(again) + ", " + ms(leave) + " (" + ms(block) + "); " + ms(of(0, "firstCpu"))
                + ", " + ms(of(1, "firstCpu")) + ", " + ms(leaveCpu) + " (" + ms(blockCpu) + ")",
            "", "",
            std::string("under 200 ms, again no slower, leaving under 50 ms")
                + (within ? "" : " OVER BUDGET"));
    }
    if (!launches.empty()) {
        const double launch = median(launches);
        const double bareLaunch = median(bareLaunches);
        const bool launchWithin = check(launch <= 5 * bareLaunch);
        printTableRow(std::string("launch to a usable main window, warm, ") + std::to_string(size.entries)
                + " entries" + (keptSession ? "" : " (signed in with the password)"),
            ms(launch), ms(bareLaunch) + " (a bare window's first frame)", times(launch / bareLaunch),
            std::string("within 5 ×") + (launchWithin ? "" : " OVER BUDGET"));
        const double splash = median(splashes);
        printTableRow("launch to the main window's first frame (its splash), warm", ms(splash),
            ms(bareLaunch) + " (a bare window's first frame)", times(splash / bareLaunch), "—");
        const double launchBlock = median(launchBlocks);
        const bool launchBlockWithin = check(launchBlock < 100);
        // On a busy machine the wait grows with the load, the processor time much less.
        printTableRow("longest main-thread block at launch",
            ms(launchBlock) + " (" + ms(median(launchBlockCpus)) + " of processor time)", "", "",
            std::string("under 100 ms") + (launchBlockWithin ? "" : " OVER BUDGET"));
        const double restBlock = median(restBlocks);
        const bool restBlockWithin = check(restBlock < 100);
        printTableRow(
            "longest main-thread block at launch after the first frame, until the whole store is in",
            ms(restBlock) + " (" + ms(median(restBlockCpus)) + " of processor time)", "", "",
            std::string("under 100 ms") + (restBlockWithin ? "" : " OVER BUDGET"));
    }
    const double bareMb = valueOr(bare, u"bareRssKb"_s) / 1024;
    if (!signIn.results.empty()) {
        const auto withCpu = [&](double wall, const QString &cpuKey) {
            return ms(wall) + " (" + ms(valueOr(signIn, cpuKey)) + " of processor time)";
        };
        const double signInBlock = valueOr(signIn, u"signInBlockMs"_s);
        const bool blockWithin = check(signInBlock < 100);
        printTableRow("longest main-thread block during the first sign-in's pull",
            withCpu(signInBlock, u"signInBlockCpuMs"_s), "", "",
            std::string("under 100 ms") + (blockWithin ? "" : " OVER BUDGET"));
        const double pullBlock = valueOr(signIn, u"pullBlockMs"_s);
        const bool pullWithin = check(pullBlock < 100);
        printTableRow("of it after the signed-in user's hand-over (which makes the shell)",
            withCpu(pullBlock, u"pullBlockCpuMs"_s), "", "",
            std::string("under 100 ms") + (pullWithin ? "" : " OVER BUDGET"));
        const double signInMb = valueOr(signIn, u"signInRssKb"_s) / 1024;
        const double signInHeld = valueOr(signIn, u"signInHeld"_s);
        const double signInAllowed = 40 + signInHeld * 0.5 / 1024;
        const bool signInWithin = check(signInMb - bareMb <= signInAllowed);
        printTableRow("memory after the first sign-in (own share; " + std::to_string(qint64(signInHeld))
                + " entries, tasks and invoices held)",
            figure(signInMb, 0, "MB") + " (" + figure(signInMb - bareMb, 0, "MB") + ")",
            figure(bareMb, 0, "MB"), "",
            "own share within " + figure(signInAllowed, 1, "MB") + (signInWithin ? "" : " OVER BUDGET"));
    }
    if (visit.results.empty())
        return failed == 0 ? 0 : 1;
    const double heldMb = valueOr(visit, u"visitSignedInRssKb"_s) / 1024;
    const double afterMb = valueOr(visit, u"visitAfterRssKb"_s) / 1024;
    const double held = valueOr(visit, u"visitHeld"_s);
    const double heldAllowed = 40 + held * 0.5 / 1024;
    const bool heldWithin = check(heldMb - bareMb <= heldAllowed && afterMb <= 1.2 * heldMb);
    printTableRow("memory signed in with years held (own share; " + std::to_string(qint64(held))
            + " entries, tasks and invoices), after every section twice",
        figure(heldMb, 0, "MB") + " (" + figure(heldMb - bareMb, 0, "MB") + "), " + figure(afterMb, 0, "MB"),
        figure(bareMb, 0, "MB"), times(afterMb / heldMb, 2) + " after the visits",
        "own share within " + figure(heldAllowed, 1, "MB") + ", after within 1.2 ×"
            + (heldWithin ? "" : " OVER BUDGET"));
    if (!visit.results.contains(u"idleFrames"_s))
        return failed == 0 ? 0 : 1;
    const double idleFrames = valueOr(visit, u"idleFrames"_s);
    const bool idleWithin = check(idleFrames == 0);
    printTableRow("frames drawn at rest over " + std::to_string(restSeconds) + " s, main window idle",
        figure(idleFrames, 0, "") + " (CPU " + figure(valueOr(visit, u"idleCore"_s), 2, "%") + ")",
        figure(valueOr(bare, u"bareIdleFrames"_s), 0, "") + " (CPU "
            + figure(valueOr(bare, u"bareIdleCore"_s), 2, "%") + ")",
        "", std::string("no frame") + (idleWithin ? "" : " OVER BUDGET"));
    const double timerCore = valueOr(visit, u"timerCore"_s);
    const double clockCore = valueOr(bare, u"bareClockCore"_s);
    const bool timerWithin = check(timerCore <= 2 * clockCore);
    printTableRow("CPU with a timer running, main window shown", figure(timerCore, 2, "% of a core"),
        figure(clockCore, 2, "%") + " (a ticking clock)", times(clockCore > 0 ? timerCore / clockCore : 0),
        std::string("within 2 ×") + (timerWithin ? "" : " OVER BUDGET"));
    const auto mainThread = [](const StateRun &run, const QString &prefix) {
        return figure(
                   valueOr(run, prefix + u"MainUserMs"_s) + valueOr(run, prefix + u"MainSystemMs"_s), 2, "ms")
            + " (system " + figure(valueOr(run, prefix + u"MainSystemMs"_s), 2, "ms") + "), "
            + figure(valueOr(run, prefix + u"MainWakeups"_s), 1, "") + " wake-ups";
    };
    printTableRow("the main thread each second with a timer running", mainThread(visit, u"timer"_s),
        mainThread(bare, u"bareClock"_s) + " (a ticking clock)", "", "");
    printTableRow("longest main-thread block from a timer's start until it settles",
        figure(valueOr(visit, u"timerStartBlockMs"_s), 0, "ms") + " (main thread's CPU "
            + figure(valueOr(visit, u"timerStartBlockCpuMs"_s), 0, "ms") + ")",
        "", "", "");
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("VELTO_BENCH_GL")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(u"--state"_s); at >= 0 && at + 1 < arguments.size())
        return runState(arguments.at(at + 1));
    return serve();
}
