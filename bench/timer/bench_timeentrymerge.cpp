// Merging a pull of 5 000 time-entry rows into a store of 100 000 entries and 2 000 tasks on disk,
// saved, against bare SQLite writing the same 5 000 rows in one transaction into a file holding the
// same 100 000 entries. Two pulls: every row a newer version of a stored entry, and every row new.
// Budget: 3 x the bare write.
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
#include <cstdio>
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
    const QDateTime firstPulledAt = QDateTime::currentDateTimeUtc();
    QDateTime pulledAt = firstPulledAt;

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

/// A file set up as the object store sets up its own (journal, sync and page cache), with the columns
/// and the base text the store keeps for an entry, holding the same 100 000 entries: the rows go into
/// an index and table as large as the store's.
struct BareStore {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_stmt *upsert = nullptr;

    explicit BareStore(const Fixture &stored)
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
        // A pull does not know which rows are stored: each row is inserted or updated in place.
        sqlite3_prepare_v2(db,
            "INSERT INTO entry VALUES (?1, ?2, ?3, ?4, 1, 'unbilled', '85', ?2, ?5, 600.0, 0, NULL,"
            " NULL, NULL, NULL, NULL, NULL, ?6, ?6, ?7, ?8, 0, ?5, NULL, 0, NULL, ?9)"
            " ON CONFLICT(id) DO UPDATE SET started_at = excluded.started_at, ended_at = excluded.ended_at,"
            " note = excluded.note, is_billable = excluded.is_billable,"
            " billing_status = excluded.billing_status, hourly_rate = excluded.hourly_rate,"
            " created_at = excluded.created_at, updated_at = excluded.updated_at,"
            " duration_seconds = excluded.duration_seconds, rounding_minutes = excluded.rounding_minutes,"
            " category_id = excluded.category_id, category_name = excluded.category_name,"
            " category_color_hex = excluded.category_color_hex,"
            " category_system_key = excluded.category_system_key,"
            " category_confidence = excluded.category_confidence,"
            " category_source = excluded.category_source, task = excluded.task,"
            " task_supabase_id = excluded.task_supabase_id, user_id = excluded.user_id,"
            " workspace_id = excluded.workspace_id, needs_sync = excluded.needs_sync,"
            " last_synced_at = excluded.last_synced_at, last_sync_error = excluded.last_sync_error,"
            " sync_attempts = excluded.sync_attempts, alert_hours = excluded.alert_hours,"
            " server_base = excluded.server_base",
            -1, &upsert, nullptr);
        QList<RemoteTimeEntryRow> rows;
        QStringList bases;
        for (int i = 0; i < entryCount; ++i) {
            rows.append(rowFor(stored.entryIds[size_t(i)], i, stored.user, stored.workspace, stored.task(i),
                stored.firstPulledAt));
            bases.append(TimeEntryServerForm::datedText(stored.firstPulledAt));
        }
        write(rows, bases);
        sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    }
    ~BareStore()
    {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }

    /// The rows in one transaction; the base texts are made beforehand.
    bool write(const QList<RemoteTimeEntryRow> &rows, const QStringList &bases)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const RemoteTimeEntryRow &row = rows.at(i);
            bindId(upsert, 1, row.id);
            sqlite3_bind_int64(upsert, 2, row.startedAt.toMSecsSinceEpoch());
            sqlite3_bind_int64(upsert, 3, row.endedAt->toMSecsSinceEpoch());
            bindText(upsert, 4, *row.note);
            sqlite3_bind_int64(upsert, 5, row.updatedAt.toMSecsSinceEpoch());
            bindId(upsert, 6, *row.taskId);
            bindId(upsert, 7, row.userId);
            bindId(upsert, 8, *row.workspaceId);
            bindText(upsert, 9, bases.at(i));
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

/// Each pull's ratio to the bare write measured right before it, so one slow sync of the disk
/// does not swing the figure; the median over the runs.
std::map<std::string, double> medianRatios;
/// The lowest and highest ratio of the pairs, to show the spread.
std::map<std::string, std::pair<double, double>> ratioRanges;

void measurePulls(
    benchmark::State &state, const std::string &name, QList<RemoteTimeEntryRow> (Fixture::*pull)())
{
    BareStore bare(*fixture);
    std::vector<double> ratios;
    bool bareFirst = true;
    for (auto _ : state) {
        const QList<RemoteTimeEntryRow> rows = (fixture->*pull)();
        // Every merged entry is agreed with the server, so the store keeps only the date of its base.
        QStringList bases;
        for (const RemoteTimeEntryRow &row : rows)
            bases.append(TimeEntryServerForm::datedText(row.updatedAt));
        // Each side goes first every other pair: the one that follows may meet the other's writeback.
        qint64 bareNanoseconds = 0;
        const auto writeBare = [&] {
            QElapsedTimer timer;
            timer.start();
            if (!bare.write(rows, bases))
                state.SkipWithError("commit failed");
            bareNanoseconds = timer.nsecsElapsed();
        };
        if (bareFirst)
            writeBare();
        QElapsedTimer timer;
        timer.start();
        fixture->merge(rows);
        const qint64 mergeNanoseconds = timer.nsecsElapsed();
        if (!bareFirst)
            writeBare();
        bareFirst = !bareFirst;
        state.SetIterationTime(double(mergeNanoseconds) / 1e9);
        ratios.push_back(double(mergeNanoseconds) / double(bareNanoseconds));
    }
    std::sort(ratios.begin(), ratios.end());
    medianRatios[name] = ratios[ratios.size() / 2];
    ratioRanges[name] = {ratios.front(), ratios.back()};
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
    for (const auto &[name, range] : ratioRanges)
        std::printf("%s: pairs from %.2f x to %.2f x\n", name.c_str(), range.first, range.second);
    benchmark::Shutdown();
    return 0;
}
