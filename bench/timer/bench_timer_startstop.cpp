// Starting and stopping a timer with the store on disk (WAL, full sync), each against one bare SQLite
// transaction that writes the same rows. The budget is 5 ms per operation.
#include "support/RatioReporter.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 2000;
constexpr int entryCount = 20000;

/// A store of 2 000 tasks and 20 000 finished entries, and an engine over it.
struct Fixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    ManualClock clock {QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    NotificationCenter notifications;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<TimerEngine> engine;
    std::vector<TaskItem *> tasks;

    Fixture()
    {
        container = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"default.store"_s)),
            modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = container->mainContext();
        for (int i = 0; i < taskCount; ++i) {
            TaskItem::Values values;
            values.name = u"Task %1"_s.arg(i);
            values.supabaseId = QUuid::createUuid();
            tasks.push_back(context.insert(TaskItem::make(values)));
        }
        const QDateTime first = clock.now().addDays(-400);
        for (int i = 0; i < entryCount; ++i) {
            TimeEntry::Values values;
            values.startedAt = first.addSecs(qint64(i) * 1800);
            values.endedAt = values.startedAt.addSecs(1500);
            values.durationSeconds = 1500;
            values.note = u"Entry %1"_s.arg(i);
            values.task = tasks[size_t(i % taskCount)];
            context.insert(TimeEntry::make(values));
        }
        context.save(u"bench fixture"_s);
        TimerEnvironment environment;
        environment.settings = &settings;
        environment.clock = &clock;
        environment.notifications = &notifications;
        engine = std::make_unique<TimerEngine>(context, environment);
    }
};

Fixture *fixture = nullptr;

void BM_StartTimer(benchmark::State &state)
{
    size_t next = 0;
    for (auto _ : state) {
        fixture->engine->start(*fixture->tasks[next++ % fixture->tasks.size()]);
        state.PauseTiming();
        fixture->clock.advance(60'000);
        fixture->engine->stop();
        state.ResumeTiming();
    }
}

void BM_StopTimer(benchmark::State &state)
{
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture->engine->start(*fixture->tasks[next++ % fixture->tasks.size()]);
        fixture->clock.advance(60'000);
        state.ResumeTiming();
        fixture->engine->stop();
    }
}

/// The rows a start writes (a new entry of 25 columns and the task's last use), in one transaction
/// on a store set up as the object store sets up its own.
void BM_BareSqliteTransaction(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(u"bare.sqlite"_s).toUtf8().constData(), &db);
    sqlite3_exec(db,
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
        "CREATE TABLE task (id TEXT PRIMARY KEY, name TEXT, last_used_at TEXT);"
        "CREATE TABLE entry (id TEXT PRIMARY KEY, started_at TEXT, ended_at TEXT, note TEXT, is_billable "
        "INTEGER,"
        " billing_status TEXT, hourly_rate TEXT, created_at TEXT, updated_at TEXT, duration_seconds REAL,"
        " rounding_minutes INTEGER, category_id TEXT, category_name TEXT, category_color_hex TEXT,"
        " category_system_key TEXT, category_confidence REAL, category_source TEXT, task TEXT,"
        " task_supabase_id TEXT, user_id TEXT, workspace_id TEXT, needs_sync INTEGER, last_synced_at TEXT,"
        " last_sync_error TEXT, sync_attempts INTEGER, alert_hours INTEGER);"
        "INSERT INTO task VALUES ('t', 'Task', '2026-03-04T09:00:00.000Z');",
        nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
        "INSERT OR REPLACE INTO entry VALUES (?1, '2026-03-04T09:00:00.000Z', NULL, '', 1, 'unbilled', NULL,"
        " '2026-03-04T09:00:00.000Z', '2026-03-04T09:00:00.000Z', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL,"
        " 't', NULL, NULL, NULL, 1, NULL, NULL, 0, NULL)",
        -1, &insert, nullptr);
    sqlite3_stmt *touch = nullptr;
    sqlite3_prepare_v2(db, "UPDATE task SET last_used_at = ?1 WHERE id = 't'", -1, &touch, nullptr);
    qint64 n = 0;
    for (auto _ : state) {
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        const QByteArray when = QByteArray::number(++n);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_text(touch, 1, when.constData(), int(when.size()), SQLITE_TRANSIENT);
        sqlite3_step(touch);
        sqlite3_reset(touch);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(touch);
    sqlite3_close(db);
}

BENCHMARK(BM_StartTimer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopTimer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteTransaction)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    Fixture data;
    fixture = &data;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.seconds["BM_BareSqliteTransaction"];
    for (const char *name : {"BM_StartTimer", "BM_StopTimer"}) {
        const double seconds = reporter.seconds[name];
        if (seconds > 0 && bare > 0)
            std::printf("%s: %.2f ms (budget 5 ms), %.1f x one bare SQLite transaction\n", name,
                seconds * 1000, seconds / bare);
    }
    benchmark::Shutdown();
    return 0;
}
