// Merging a pull of 5 000 time-entry rows into a store of 100 000 entries and 2 000 tasks on disk,
// saved, against bare SQLite writing the same 5 000 rows in one transaction. Two pulls: every row a
// newer version of a stored entry, and every row new. Budget: 3 x the bare write.
#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/RatioReporter.h"
#include "timer/RemoteEntryMerge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 2000;
constexpr int entryCount = 100000;
constexpr int pullSize = 5000;

const QDateTime firstStart = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);

RemoteTimeEntryRow rowFor(const QUuid &id, int i, const QUuid &user, const QUuid &workspace,
    const QUuid &task, const QDateTime &updatedAt)
{
    RemoteTimeEntryRow row;
    row.id = id;
    row.userId = user;
    row.workspaceId = workspace;
    row.taskId = task;
    row.startedAt = firstStart.addSecs(qint64(i) * 900);
    row.endedAt = row.startedAt.addSecs(600);
    row.durationSeconds = 600;
    row.roundingMinutes = 0;
    row.note = u"Entry %1, %2"_s.arg(i).arg(updatedAt.toSecsSinceEpoch());
    row.hourlyRate = Decimal(85);
    row.billingStatus = u"unbilled"_s;
    row.createdAt = row.startedAt;
    row.updatedAt = updatedAt;
    return row;
}

/// 2 000 tasks and 100 000 entries, every one received from the server and saved.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    QUuid user = QUuid::createUuid();
    QUuid workspace = QUuid::createUuid();
    std::vector<QUuid> taskIds;
    std::vector<QUuid> entryIds;
    QDateTime pulledAt = QDateTime::currentDateTimeUtc();

    Fixture()
    {
        container = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"default.store"_s)),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        ModelContext &context = container->mainContext();
        for (int i = 0; i < taskCount; ++i) {
            TaskItem::Values values;
            values.name = u"Task %1"_s.arg(i);
            values.supabaseId = QUuid::createUuid();
            taskIds.push_back(*context.insert(TaskItem::make(values))->supabaseId());
        }
        RemoteEntryMerge merge(context, user);
        for (int i = 0; i < entryCount; ++i) {
            entryIds.push_back(QUuid::createUuid());
            merge.merge(rowFor(entryIds.back(), i, user, workspace, task(i), pulledAt));
        }
        context.save(u"bench fixture"_s);
    }

    const QUuid &task(int i) const { return taskIds[size_t(i % taskCount)]; }

    /// The newest 5 000 entries, each changed on the server since the last pull.
    QList<RemoteTimeEntryRow> changedRows()
    {
        pulledAt = pulledAt.addSecs(60);
        QList<RemoteTimeEntryRow> rows;
        for (int i = entryCount - pullSize; i < entryCount; ++i)
            rows.append(rowFor(entryIds[size_t(i)], i, user, workspace, task(i), pulledAt));
        return rows;
    }

    QList<RemoteTimeEntryRow> newRows()
    {
        QList<RemoteTimeEntryRow> rows;
        for (int i = 0; i < pullSize; ++i)
            rows.append(rowFor(QUuid::createUuid(), entryCount + i, user, workspace, task(i), pulledAt));
        return rows;
    }

    void merge(const QList<RemoteTimeEntryRow> &rows)
    {
        ModelContext &context = container->mainContext();
        {
            RemoteEntryMerge pull(context, user);
            for (const RemoteTimeEntryRow &row : rows)
                pull.merge(row);
        }
        context.save(u"remote time entry batch upsert"_s);
    }
};

Fixture *fixture = nullptr;

void bindId(sqlite3_stmt *statement, int column, const QUuid &id)
{
    const QByteArray bytes = id.toRfc4122();
    sqlite3_bind_blob(statement, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void bindText(sqlite3_stmt *statement, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

/// A file set up as the object store sets up its own, with the columns and the base text the store
/// keeps for an entry.
struct BareStore {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;

    BareStore()
    {
        sqlite3_open(dir.filePath(u"bare.sqlite"_s).toUtf8().constData(), &db);
        sqlite3_exec(db,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE entry (id BLOB PRIMARY KEY NOT NULL, started_at INTEGER, ended_at INTEGER, note "
            "TEXT,"
            " is_billable INTEGER, billing_status TEXT, hourly_rate TEXT, created_at INTEGER, updated_at "
            "INTEGER,"
            " duration_seconds REAL, rounding_minutes INTEGER, category_id BLOB, category_name TEXT,"
            " category_color_hex TEXT, category_system_key TEXT, category_confidence REAL, category_source "
            "TEXT,"
            " task BLOB, task_supabase_id BLOB, user_id BLOB, workspace_id BLOB, needs_sync INTEGER,"
            " last_synced_at INTEGER, last_sync_error TEXT, sync_attempts INTEGER, alert_hours INTEGER,"
            " server_base TEXT);",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
            "INSERT OR REPLACE INTO entry VALUES (?1, ?2, ?3, ?4, 1, 'unbilled', '85', ?2, ?5, 600.0, 0, "
            "NULL,"
            " NULL, NULL, NULL, NULL, NULL, ?6, ?6, ?7, ?8, 0, ?5, NULL, 0, NULL, ?9)",
            -1, &insert, nullptr);
    }
    ~BareStore()
    {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    /// The rows in one transaction; the base texts are made beforehand.
    bool write(const QList<RemoteTimeEntryRow> &rows, const QStringList &bases)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const RemoteTimeEntryRow &row = rows.at(i);
            bindId(insert, 1, row.id);
            sqlite3_bind_int64(insert, 2, row.startedAt.toMSecsSinceEpoch());
            sqlite3_bind_int64(insert, 3, row.endedAt->toMSecsSinceEpoch());
            bindText(insert, 4, *row.note);
            sqlite3_bind_int64(insert, 5, row.updatedAt.toMSecsSinceEpoch());
            bindId(insert, 6, *row.taskId);
            bindId(insert, 7, row.userId);
            bindId(insert, 8, *row.workspaceId);
            bindText(insert, 9, bases.at(i));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

/// Each pull's ratio to the bare write measured right before it, so one slow sync of the disk
/// does not swing the figure; the median over the runs.
std::map<std::string, double> medianRatios;

void measurePulls(
    benchmark::State &state, const std::string &name, QList<RemoteTimeEntryRow> (Fixture::*pull)())
{
    BareStore bare;
    std::vector<double> ratios;
    for (auto _ : state) {
        const QList<RemoteTimeEntryRow> rows = (fixture->*pull)();
        // Every merged entry is agreed with the server, so the store keeps only the date of its base.
        QStringList bases;
        for (const RemoteTimeEntryRow &row : rows)
            bases.append(TimeEntryServerForm::datedText(row.updatedAt));
        QElapsedTimer timer;
        timer.start();
        if (!bare.write(rows, bases))
            state.SkipWithError("commit failed");
        const qint64 bareNanoseconds = timer.nsecsElapsed();
        timer.restart();
        fixture->merge(rows);
        const qint64 mergeNanoseconds = timer.nsecsElapsed();
        state.SetIterationTime(double(mergeNanoseconds) / 1e9);
        ratios.push_back(double(mergeNanoseconds) / double(bareNanoseconds));
    }
    std::sort(ratios.begin(), ratios.end());
    medianRatios[name] = ratios[ratios.size() / 2];
}

void BM_MergeChangedRows(benchmark::State &state)
{
    measurePulls(state, "BM_MergeChangedRows", &Fixture::changedRows);
}

void BM_MergeNewRows(benchmark::State &state)
{
    measurePulls(state, "BM_MergeNewRows", &Fixture::newRows);
}

// Few runs: every one moves the store on, as real pulls do.
BENCHMARK(BM_MergeChangedRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_MergeNewRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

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
    printRatios(reporter, medianRatios, "3 x");
    benchmark::Shutdown();
    return 0;
}
