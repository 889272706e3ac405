// The memory the program holds as a person meets it, offscreen on the software renderer, against a bare
// Qt Quick window measured in the same run. Each state runs in a process of its own (this program started
// again with --state), so one state's heap does not carry into the next. Reported: the resident memory of
// each state, the program's own share (signed in with an empty store, main window shown, less the bare
// window), what closing the main window gives back, and the cost of each entry the store loads.
// The local backend runs in this first process, so its memory is not counted in the program's.
// Budgets: an own share under 40 MB, under 0.5 KB per loaded entry.
#include "app/AppScenes.h"
#include "app/VeltoApp.h"
#include "localbackend/Database.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "support/BenchProgram.h"
#include "support/Median.h"
#include "support/ResidentMemory.h"
#include "support/TableRow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using benchprogram::Program;
using benchprogram::runFor;
using benchprogram::waitFor;

namespace {

constexpr int entryCount = 20000;
constexpr int settleMs = 3000;
/// Each state runs this often, the states taking turns, and reports the medians of its runs: the heap
/// of a signed-in process moves by up to a megabyte between runs on a busy machine, 0.05 KB on the
/// figure of an entry.
constexpr int rounds = 3;

/// The heap in use, in KB: what the program holds apart from code, mapped files and freed pages.
qint64 heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

void report(QJSEngine &engine, qint64 entries = 0)
{
    runFor(settleMs);
    // The script heap's garbage goes first too: whether its collector ran in the settling time
    // depends on the load of the machine, which moved the figure by up to a megabyte.
    engine.collectGarbage();
    const qint64 rss = residentKb();
    std::printf("rss_kb=%lld heap_kb=%lld entries=%lld\n", static_cast<long long>(rss),
        static_cast<long long>(heapInUseKb()), static_cast<long long>(entries));
    std::fflush(stdout);
    // Under a heap profiler, what is still held at the exit is what the state holds.
    if (qEnvironmentVariableIsSet("VELTO_BENCH_EXIT_HOLDING"))
        std::_Exit(0);
}

/// A year and more of finished entries of the demo account, written to the store before the program opens
/// it, by a process of its own (this program with --fill): the pages its objects leave half used would
/// count as the loaded entries' otherwise.
void fillStore(Program &program)
{
    QString workspaceId = qEnvironmentVariable("VELTO_BENCH_DEMO_WORKSPACE_ID");
    if (program.backend) {
        workspaceId = program.backend->database()
                          .query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {program.demoUserId})
                          .rows.value(0)
                          .value(0)
                          .toString();
    }
    QDir().mkpath(QFileInfo(program.storePath()).absolutePath());
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
            {u"--fill"_s, program.storePath(), program.demoUserId, workspaceId})
        != 0)
        qFatal("the store was not filled");
}

int writeEntries(const QString &path, const QString &userId, const QString &workspaceId)
{
    auto container = ModelContainer::open(
        StoreConfiguration::file(path), modelTypes<Client, Project, TaskItem, TimeEntry>());
    ModelContext &context = container->mainContext();
    TaskItem::Values taskValues;
    taskValues.name = u"Benchmark"_s;
    TaskItem *task = context.insert(TaskItem::make(taskValues));
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-qint64(entryCount) * 1800);
    for (int i = 0; i < entryCount; ++i) {
        TimeEntry::Values values;
        values.startedAt = first.addSecs(qint64(i) * 1800);
        values.endedAt = values.startedAt.addSecs(1500);
        values.durationSeconds = 1500;
        values.note = i % 3 ? u"Entry %1"_s.arg(i) : QString();
        values.task = task;
        values.userId = QUuid::fromString(userId);
        values.workspaceId = QUuid::fromString(workspaceId);
        context.insert(TimeEntry::make(values));
    }
    context.save(u"bench entries"_s);
    return 0;
}

int runState(const QString &state)
{
    if (state == u"bare") {
        QQmlApplicationEngine engine;
        engine.loadData(
            "import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1000; height: 640; "
            "visible: true; Label { anchors.centerIn: parent; text: \"Velto\" } }");
        report(engine);
        return 0;
    }
    // Run on its own (under heaptrack, say), a state brings its own backend.
    Program program(!qEnvironmentVariableIsSet("VELTO_BENCH_DEMO_USER_ID"));
    if (state == u"entries")
        fillStore(program);
    program.start();
    program.signIn();
    if (state == u"closed") {
        runFor(settleMs);
        program.mainWindow()->close();
    }
    const qint64 entries = program.app->modelContainer()->mainContext().fetchCount<TimeEntry>();
    report(*program.app->scenes()->engine(), entries);
    return 0;
}

struct Measured {
    double mb = 0;
    double heapMb = 0;
    qint64 entries = 0;
};

Measured runChild(const QString &program, const QString &state)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The backend in this process answers while the child runs.
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    child.start(program, {u"--state"_s, state});
    loop.exec();
    if (child.state() != QProcess::NotRunning || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        qFatal("the state %s failed", qPrintable(state));
    Measured measured;
    // The program may print lines of its own; the figures are on the line that starts with them.
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("rss_kb="))
            continue;
        for (const QByteArray &field : line.trimmed().split(' ')) {
            if (field.startsWith("rss_kb="))
                measured.mb = field.mid(7).toDouble() / 1024.0;
            if (field.startsWith("heap_kb="))
                measured.heapMb = field.mid(8).toDouble() / 1024.0;
            if (field.startsWith("entries="))
                measured.entries = field.mid(8).toLongLong();
        }
    }
    return measured;
}

Measured medianOf(const std::vector<Measured> &runs)
{
    std::vector<double> mb;
    std::vector<double> heapMb;
    for (const Measured &run : runs) {
        mb.push_back(run.mb);
        heapMb.push_back(run.heapMb);
    }
    return {median(mb), median(heapMb), runs.front().entries};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments.at(1) == u"--fill")
        return writeEntries(arguments.at(2), arguments.at(3), arguments.at(4));
    if (const qsizetype at = arguments.indexOf(u"--state"_s); at >= 0 && at + 1 < arguments.size()) {
        VeltoApp::configureApplication();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
        return runState(arguments.at(at + 1));
    }

    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    Program backend; // the backend and its demo account, for every state
    const QString workspace
        = backend.backend->database()
              .query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {backend.demoUserId})
              .rows.value(0)
              .value(0)
              .toString();
    qputenv("VELTO_BENCH_DEMO_WORKSPACE_ID", workspace.toUtf8());
    const QString self = QCoreApplication::applicationFilePath();
    std::map<QString, std::vector<Measured>> runs;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &state : {u"bare"_s, u"signedIn"_s, u"closed"_s, u"entries"_s})
            runs[state].push_back(runChild(self, state));
    }
    const Measured bare = medianOf(runs[u"bare"_s]);
    const Measured signedIn = medianOf(runs[u"signedIn"_s]);
    const Measured closed = medianOf(runs[u"closed"_s]);
    const Measured withEntries = medianOf(runs[u"entries"_s]);
    const double share = signedIn.mb - bare.mb;
    const double perEntryKb
        = withEntries.entries > 0 ? (withEntries.mb - signedIn.mb) * 1024.0 / double(withEntries.entries) : 0;
    const double perEntryHeapKb = withEntries.entries > 0
        ? (withEntries.heapMb - signedIn.heapMb) * 1024.0 / double(withEntries.entries)
        : 0;
    std::printf("bare window: %.1f MB (heap %.1f MB)\n", bare.mb, bare.heapMb);
    std::printf("heap in use: signed in %.1f MB (own share %.1f MB), main window closed %.1f MB, %.2f KB an "
                "entry\n",
        signedIn.heapMb, signedIn.heapMb - bare.heapMb, closed.heapMb, perEntryHeapKb);
    std::printf("signed in, empty store, main window shown: %.1f MB, own share %.1f MB (budget 40 MB)\n",
        signedIn.mb, share);
    std::printf(
        "signed in, main window closed: %.1f MB (%.1f MB given back)\n", closed.mb, signedIn.mb - closed.mb);
    std::printf("signed in with %lld entries loaded: %.1f MB, %.2f KB an entry (budget 0.5 KB)\n",
        static_cast<long long>(withEntries.entries), withEntries.mb, perEntryKb);
    printTableRow("memory signed in, empty store, main window shown (own share over the bare window)",
        figure(signedIn.mb, 0, "MB") + " (" + figure(share, 0, "MB") + ")", figure(bare.mb, 0, "MB"),
        times(signedIn.mb / bare.mb), "own share under 40 MB");
    printTableRow("memory signed in, main window closed", figure(closed.mb, 0, "MB"),
        figure(bare.mb, 0, "MB"), times(closed.mb / bare.mb), "");
    printTableRow("memory of each loaded time entry (" + std::to_string(withEntries.entries) + " loaded)",
        figure(perEntryKb, 2, "KB"), "", "", "under 0.5 KB");
    return 0;
}
