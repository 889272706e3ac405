// Starting and stopping a timer with the store on disk (WAL, full sync), each paired with one bare SQLite
// transaction that writes the same rows, run right after it. Budgets: 5 ms per operation; a stop within
// twice the bare transaction. Usage: bench_timer_startstop [rounds]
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

#include "support/TableRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

/// One bare SQLite transaction that writes the rows a start writes (a new entry of 25 columns and
/// the task's last use), on a store set up as the object store sets up its own.
class BareTransaction {
public:
    explicit BareTransaction(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE task (id TEXT PRIMARY KEY, name TEXT, last_used_at TEXT);"
            "CREATE TABLE entry (id TEXT PRIMARY KEY, started_at TEXT, ended_at TEXT, note TEXT, is_billable "
            "INTEGER, billing_status TEXT, hourly_rate TEXT, created_at TEXT, updated_at TEXT, "
            "duration_seconds "
            "REAL, rounding_minutes INTEGER, category_id TEXT, category_name TEXT, category_color_hex TEXT,"
            " category_system_key TEXT, category_confidence REAL, category_source TEXT, task TEXT,"
            " task_supabase_id TEXT, user_id TEXT, workspace_id TEXT, needs_sync INTEGER, last_synced_at "
            "TEXT,"
            " last_sync_error TEXT, sync_attempts INTEGER, alert_hours INTEGER);"
            "INSERT INTO task VALUES ('t', 'Task', '2026-03-04T09:00:00.000Z');",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
            "INSERT OR REPLACE INTO entry VALUES (?1, '2026-03-04T09:00:00.000Z', NULL, '', 1, 'unbilled', "
            "NULL,"
            " '2026-03-04T09:00:00.000Z', '2026-03-04T09:00:00.000Z', NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL,"
            " NULL, 't', NULL, NULL, NULL, 1, NULL, NULL, 0, NULL)",
            -1, &m_insert, nullptr);
        sqlite3_prepare_v2(m_db, "UPDATE task SET last_used_at = ?1 WHERE id = 't'", -1, &m_touch, nullptr);
    }
    ~BareTransaction()
    {
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_touch);
        sqlite3_close(m_db);
    }

    void run()
    {
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        const QByteArray when = QByteArray::number(++m_count);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(m_insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        sqlite3_bind_text(m_touch, 1, when.constData(), int(when.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_touch);
        sqlite3_reset(m_touch);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_touch = nullptr;
    qint64 m_count = 0;
};

/// Milliseconds `work` took, followed by a turn of the event loop (outside the timing) so the
/// timers and deferred work an operation sets off run as in the program instead of piling up.
template <typename Work> double timed(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    Fixture data;
    BareTransaction bare(data.dir.filePath(u"bare.sqlite"_s));

    // Each operation is paired with a bare transaction run right after it, so a slow fsync or a busy
    // machine moves both sides of a ratio alike.
    std::vector<double> startMs, stopMs, bareMs, startRatio, stopRatio;
    for (int round = 0; round < rounds; ++round) {
        TaskItem &task = *data.tasks[size_t(round) % data.tasks.size()];
        const double start = timed([&] { data.engine->start(task); });
        const double afterStart = timed([&] { bare.run(); });
        data.clock.advance(60'000);
        const double stop = timed([&] { data.engine->stop(); });
        const double afterStop = timed([&] { bare.run(); });
        startMs.push_back(start);
        stopMs.push_back(stop);
        bareMs.push_back(afterStart);
        bareMs.push_back(afterStop);
        startRatio.push_back(start / afterStart);
        stopRatio.push_back(stop / afterStop);
    }
    std::printf(
        "%d rounds with the store on disk (%d entries, %d tasks), medians:\n", rounds, entryCount, taskCount);
    std::printf("bare SQLite transaction: %.2f ms\n", median(bareMs));
    std::printf("start: %.2f ms (budget 5 ms), %.2f x the paired bare transaction\n", median(startMs),
        median(startRatio));
    std::printf("stop:  %.2f ms (budget 5 ms), %.2f x the paired bare transaction (budget 2 x)\n",
        median(stopMs), median(stopRatio));
    const std::string entries = " (" + std::to_string(entryCount) + " entries)";
    printTableRow("start a timer, saved to disk" + entries, figure(median(startMs), 2, "ms"),
        figure(median(bareMs), 2, "ms"), times(median(startRatio)), "under 5 ms");
    printTableRow("stop a timer, saved to disk" + entries, figure(median(stopMs), 2, "ms"),
        figure(median(bareMs), 2, "ms"), times(median(stopRatio)), "under 5 ms, within 2 ×");
    return 0;
}
