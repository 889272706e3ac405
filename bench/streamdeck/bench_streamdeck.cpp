// The Stream Deck snapshot's and the timer requests' costs, each paired with a bare baseline run
// right after it, and the median of the ratios printed:
// - building the snapshot base over 100 000 entries (6 000 in the last two months) and 2 000 tasks,
//   against a bare SQLite read of the rows it reads (budget 20 ms);
// - one tick while a timer runs (compose and write the file), against writing the same bytes to a
//   file in place (budget 2 ms);
// - resolving loose names over 5 000 tasks, 1 000 projects and 300 clients, against a plain
//   case-insensitive scan of the same names (budget 20 ms).
// Usage: bench_streamdeck [rounds]
#include "support/Median.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "streamdeck/SnapshotBase.h"
#include "streamdeck/StreamDeckSnapshotService.h"
#include "timer/TimerEngine.h"
#include "voice/VoiceTimerResolution.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QUuid benchUser = QUuid::fromString(u"11111111-1111-4111-8111-111111111111"_s);
const QUuid benchWorkspace = QUuid::fromString(u"33333333-3333-4333-8333-333333333333"_s);
const QDateTime benchNow(QDate(2026, 3, 18), QTime(15, 0), QTimeZone::utc());

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Fixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    ManualClock clock {benchNow};
    NotificationCenter notifications;
    std::unique_ptr<ModelContainer> container
        = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"default.store"_s)),
            modelTypes<Client, Project, TaskItem, TimeEntry>());
    std::unique_ptr<TimerEngine> engine;
    std::vector<TaskItem *> tasks;

    Fixture()
    {
        ModelContext &context = container->mainContext();
        std::vector<Client *> clients;
        for (int c = 0; c < 300; ++c)
            clients.push_back(context.insert(
                Client::make({.workspaceId = benchWorkspace, .name = u"Client %1 studio"_s.arg(c)})));
        std::vector<Project *> projects;
        for (int p = 0; p < 1000; ++p)
            projects.push_back(context.insert(Project::make({.workspaceId = benchWorkspace,
                .name = u"Project %1 website"_s.arg(p),
                .client = clients[size_t(p) % clients.size()]})));
        for (int t = 0; t < 5000; ++t)
            tasks.push_back(context.insert(TaskItem::make({.workspaceId = benchWorkspace,
                .userId = benchUser,
                .name = u"Task %1 design review"_s.arg(t),
                .lastUsedAt = benchNow.addSecs(-60 * t),
                .project = projects[size_t(t) % projects.size()]})));
        // 6 000 entries in the last two months, 94 000 before.
        for (int i = 0; i < 100000; ++i) {
            const qint64 back = i < 6000 ? qint64(i) * 800 : 5'000'000 + qint64(i) * 900;
            const QDateTime start = benchNow.addSecs(-back - 600);
            context.insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(500),
                .durationSeconds = 500,
                .task = tasks[size_t(i) % 2000],
                .userId = benchUser,
                .workspaceId = benchWorkspace}));
        }
        context.save(u"bench fixture"_s);
        TimerEnvironment environment;
        environment.settings = &settings;
        environment.clock = &clock;
        environment.notifications = &notifications;
        engine = std::make_unique<TimerEngine>(context, environment);
    }
};

/// The rows the base reads, straight from the store file.
double bareRead(sqlite3 *db, const QDateTime &from)
{
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT \"startedAt\", \"endedAt\", \"durationSeconds\", \"userId\", \"workspaceId\" FROM "
        "\"TimeEntry\" "
        "WHERE \"startedAt\" >= ? ORDER BY \"startedAt\" DESC",
        -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, from.toMSecsSinceEpoch());
    while (sqlite3_step(statement) == SQLITE_ROW)
        sum += sqlite3_column_double(statement, 2) + double(sqlite3_column_bytes(statement, 3));
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db,
        "SELECT \"id\", \"name\", \"userId\" FROM \"TaskItem\" WHERE \"isArchived\" = 0 "
        "ORDER BY \"lastUsedAt\" DESC LIMIT 17",
        -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        sum += double(sqlite3_column_bytes(statement, 1));
    sqlite3_finalize(statement);
    if (sum < 0)
        std::printf("?");
    return msSince(timer);
}

void report(const char *what, const std::vector<double> &ms, const std::vector<double> &ratios,
    const char *baseline, double budgetMs)
{
    std::printf("%s: %.3f ms (median), %.2f x %s (median of pairs); budget %.0f ms: %s\n", what, median(ms),
        median(ratios), baseline, budgetMs, median(ms) < budgetMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(u"*.info=false"_s);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    Fixture f;

    sqlite3 *db = nullptr;
    sqlite3_open_v2(
        f.dir.filePath(u"default.store"_s).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QDateTime from(QDate(2026, 2, 1), QTime(0, 0), QTimeZone::systemTimeZone());
    std::vector<double> buildMs, buildRatios;
    SnapshotBaseRequest request;
    request.userId = benchUser;
    request.workspaceId = benchWorkspace;
    request.now = benchNow;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const SnapshotBase base
            = buildSnapshotBase(f.container->mainContext(), SnapshotTimerReading::of(*f.engine), request);
        buildMs.push_back(msSince(timer));
        buildRatios.push_back(buildMs.back() / bareRead(db, from.toUTC()));
        if (base.tasks.size() != 16)
            std::printf("unexpected base\n");
    }
    sqlite3_close(db);
    report("buildBase, 100 000 entries and 2 000 tasks", buildMs, buildRatios, "a bare SQLite read", 20);

    // A tick: the base is cached, the timer runs; the clock moves, so every tick writes.
    f.engine->start(*f.tasks[3], QString());
    StreamDeckSnapshotService service(
        {&f.container->mainContext(), f.engine.get(), &f.notifications, &f.settings,
            [] {
                return SignInReading {benchUser, benchWorkspace};
            },
            f.dir.filePath(u"deck"_s), QTimeZone::utc()});
    std::vector<double> tickMs, tickRatios;
    for (int r = 0; r < rounds * 10; ++r) {
        f.clock.advance(1000);
        QElapsedTimer timer;
        timer.start();
        service.refresh();
        tickMs.push_back(msSince(timer));
        const QByteArray bytes = service.lastWritten()->toJson();
        QElapsedTimer bare;
        bare.start();
        QFile file(f.dir.filePath(u"bare.json"_s));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        file.close();
        tickRatios.push_back(tickMs.back() / msSince(bare));
    }
    report("one tick (compose and write)", tickMs, tickRatios, "writing the bytes in place", 2);

    ModelContext &context = f.container->mainContext();
    const std::vector<Client *> clients = context.fetch<Client>();
    const std::vector<Project *> projects = context.fetch<Project>();
    const std::vector<TaskItem *> tasks = context.fetch<TaskItem>();
    const VoiceTimerIntent intent {
        u"design review 4321"_s, u"project 321 website"_s, u"client 21 studio"_s, {}};
    std::vector<double> resolveMs, resolveRatios;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const VoiceTimerResolutionResult result
            = resolveVoiceTimerIntent(intent, clients, projects, tasks, benchWorkspace);
        resolveMs.push_back(msSince(timer));
        QElapsedTimer bare;
        bare.start();
        qsizetype found = 0;
        for (const Client *client : clients)
            found += client->name().contains(u"client 21"_s, Qt::CaseInsensitive);
        for (const Project *project : projects)
            found += project->name().contains(u"project 321"_s, Qt::CaseInsensitive);
        for (const TaskItem *task : tasks)
            found += task->name().contains(u"design review"_s, Qt::CaseInsensitive);
        resolveRatios.push_back(resolveMs.back() / msSince(bare));
        if (result.kind == VoiceTimerResolutionResult::Kind::MissingProjectName || found < 0)
            std::printf("unexpected resolution\n");
    }
    report("name resolution, 5 000 tasks, 1 000 projects, 300 clients", resolveMs, resolveRatios,
        "a plain case-insensitive scan", 20);
    return 0;
}
