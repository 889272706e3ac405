// Opening a large store and saving one change, each against bare SQLite doing the same work in the same run.
// Prints the times and the ratios the performance budget is written in.
#include "platform/store/EntityBuilder.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include "support/TableRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class BenchEntry;

class BenchTask : public Model<BenchTask> {
public:
    static const Entity &entity();
    void setName(const QString &name) { assign(m_name, name); }
    QString m_name;
    std::optional<QString> m_colorHex;
    bool m_isBillable = true;
    QDateTime m_lastUsedAt;
    ToMany<BenchEntry> m_entries;
};

// Shaped like a time entry: 20 stored attributes and a task.
class BenchEntry : public Model<BenchEntry> {
public:
    static const Entity &entity();
    void setTask(BenchTask *task) { setToOne(m_task, task); }
    void setEndedAt(const std::optional<QDateTime> &at) { assign(m_endedAt, at); }
    void setDurationSeconds(std::optional<double> seconds) { assign(m_durationSeconds, seconds); }
    QDateTime m_startedAt;
    std::optional<QDateTime> m_endedAt;
    QString m_note;
    bool m_isBillable = true;
    std::optional<QString> m_billingStatusRaw;
    std::optional<Decimal> m_hourlyRate;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    std::optional<double> m_durationSeconds;
    std::optional<qint64> m_roundingMinutes;
    std::optional<QUuid> m_categoryId;
    std::optional<QString> m_categoryName;
    std::optional<QString> m_categoryColorHex;
    std::optional<QUuid> m_taskSupabaseId;
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    bool m_needsSync = false;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<QString> m_lastSyncError;
    qint64 m_syncAttempts = 0;
    ToOne<BenchTask> m_task;
};

const Entity &BenchTask::entity()
{
    static const Entity entity
        = EntityBuilder<BenchTask>(u"TaskItem"_s)
              .attribute(u"name"_s, &BenchTask::m_name)
              .attribute(u"colorHex"_s, &BenchTask::m_colorHex)
              .attribute(u"isBillable"_s, &BenchTask::m_isBillable)
              .attribute(u"lastUsedAt"_s, &BenchTask::m_lastUsedAt)
              .toMany(u"timeEntries"_s, &BenchTask::m_entries, u"task"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

const Entity &BenchEntry::entity()
{
    static const Entity entity
        = EntityBuilder<BenchEntry>(u"TimeEntry"_s)
              .attribute(u"startedAt"_s, &BenchEntry::m_startedAt)
              .attribute(u"endedAt"_s, &BenchEntry::m_endedAt)
              .attribute(u"note"_s, &BenchEntry::m_note)
              .attribute(u"isBillable"_s, &BenchEntry::m_isBillable)
              .attribute(
                  u"billingStatusRaw"_s, &BenchEntry::m_billingStatusRaw, {.formerName = u"billingStatus"_s})
              .attribute(u"hourlyRate"_s, &BenchEntry::m_hourlyRate)
              .attribute(u"createdAt"_s, &BenchEntry::m_createdAt)
              .attribute(u"updatedAt"_s, &BenchEntry::m_updatedAt)
              .attribute(u"durationSeconds"_s, &BenchEntry::m_durationSeconds)
              .attribute(u"roundingMinutes"_s, &BenchEntry::m_roundingMinutes)
              .attribute(u"categoryId"_s, &BenchEntry::m_categoryId)
              .attribute(u"categoryName"_s, &BenchEntry::m_categoryName)
              .attribute(u"categoryColorHex"_s, &BenchEntry::m_categoryColorHex)
              .attribute(u"taskSupabaseId"_s, &BenchEntry::m_taskSupabaseId)
              .attribute(u"userId"_s, &BenchEntry::m_userId)
              .attribute(u"workspaceId"_s, &BenchEntry::m_workspaceId)
              .attribute(u"needsSync"_s, &BenchEntry::m_needsSync, {.defaultValue = false})
              .attribute(u"lastSyncedAt"_s, &BenchEntry::m_lastSyncedAt)
              .attribute(u"lastSyncError"_s, &BenchEntry::m_lastSyncError)
              .attribute(u"syncAttempts"_s, &BenchEntry::m_syncAttempts, {.defaultValue = 0})
              .toOne(u"task"_s, &BenchEntry::m_task)
              .build();
    return entity;
}

constexpr int taskCount = 2'000;
constexpr int entryCount = 100'000;
constexpr int saveRounds = 50;

std::vector<const Entity *> benchTypes()
{
    return modelTypes<BenchTask, BenchEntry>();
}

void fill(const QString &path)
{
    auto container = ModelContainer::open(StoreConfiguration::file(path), benchTypes());
    ModelContext &context = container->mainContext();
    const QUuid user = QUuid::createUuid(), workspace = QUuid::createUuid();
    const qint64 base = 1'700'000'000'000;
    std::vector<BenchTask *> tasks;
    for (int i = 0; i < taskCount; ++i) {
        auto task = std::make_shared<BenchTask>();
        task->m_name = u"Task number %1 with a realistic name"_s.arg(i);
        task->m_colorHex = u"#34C759"_s;
        task->m_lastUsedAt = QDateTime::fromMSecsSinceEpoch(base + i, Qt::UTC);
        tasks.push_back(context.insert(task));
    }
    for (int i = 0; i < entryCount; ++i) {
        auto entry = std::make_shared<BenchEntry>();
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(base + qint64(i) * 3'600'000, Qt::UTC);
        entry->m_startedAt = start;
        entry->m_endedAt = start.addSecs(1800);
        entry->m_note = i % 3 ? u"Worked on the feature and reviewed the pull request"_s : QString();
        entry->m_billingStatusRaw = u"unbilled"_s;
        entry->m_hourlyRate = Decimal::fromString(u"85.50");
        entry->m_createdAt = start;
        entry->m_updatedAt = start;
        entry->m_durationSeconds = 1800.0;
        entry->m_roundingMinutes = 15;
        entry->m_categoryName = u"Development"_s;
        entry->m_categoryColorHex = u"#007AFF"_s;
        entry->m_taskSupabaseId = QUuid::createUuid();
        entry->m_userId = user;
        entry->m_workspaceId = workspace;
        entry->m_lastSyncedAt = start;
        entry->setTask(tasks[size_t(i % taskCount)]);
        context.insert(entry);
    }
    context.save(u"fill"_s);
}

// Reads every column of every row, as the store's load does, without building anything.
qint64 bareRead(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qint64 checksum = 0;
    for (const char *sql :
        {"SELECT * FROM \"TaskItem\" ORDER BY rowid", "SELECT * FROM \"TimeEntry\" ORDER BY rowid"}) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    checksum += sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    checksum += qint64(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_TEXT:
                    checksum += *sqlite3_column_text(statement, c) + sqlite3_column_bytes(statement, c);
                    break;
                case SQLITE_BLOB:
                    checksum += sqlite3_column_bytes(statement, c)
                        + *static_cast<const char *>(sqlite3_column_blob(statement, c));
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return checksum;
}

template <typename Work> double bestMilliseconds(int rounds, Work work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// One changed entry written the way the store writes it: an upsert of the whole row in one transaction.
double bareSaveMilliseconds(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *read = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"TimeEntry\" LIMIT 1", -1, &read, nullptr);
    sqlite3_step(read);
    const int columns = sqlite3_column_count(read);
    QString names, placeholders, updates;
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(read, c));
        names += (c ? u", \""_s : u"\""_s) + name + u'"';
        placeholders += c ? u", ?"_s : u"?"_s;
        if (c)
            updates += (c > 1 ? u", \""_s : u"\""_s) + name + u"\" = excluded.\""_s + name + u'"';
    }
    const QByteArray sql
        = (u"INSERT INTO \"TimeEntry\" (%1) VALUES (%2) ON CONFLICT(\"id\") DO UPDATE SET %3"_s.arg(
               names, placeholders, updates))
              .toUtf8();
    sqlite3_stmt *write = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &write, nullptr);
    double total = 0;
    for (int round = 0; round < saveRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int c = 0; c < columns; ++c) {
            if (c == 2) // endedAt changes each round
                sqlite3_bind_int64(write, c + 1, 1'700'000'000'000 + round);
            else
                sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
        }
        sqlite3_step(write);
        sqlite3_reset(write);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    sqlite3_finalize(write);
    sqlite3_finalize(read);
    sqlite3_close(db);
    return total / saveRounds;
}

double storeSaveMilliseconds(ModelContext &context)
{
    BenchEntry *entry = context.fetch<BenchEntry>({{}, {}, 1, 0}).front();
    double total = 0;
    for (int round = 0; round < saveRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        entry->setEndedAt(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + round, Qt::UTC));
        entry->setDurationSeconds(round);
        context.save(u"stop timer"_s);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    return total / saveRounds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.Store.info=false"_s);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bench.store"_s);

    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(path);
    std::printf(
        "filled %d entries and %d tasks in %.0f ms\n", entryCount, taskCount, double(fillTimer.elapsed()));

    qint64 checksum = 0;
    const double bare = bestMilliseconds(3, [&] { checksum += bareRead(path); });
    std::unique_ptr<ModelContainer> container;
    const double open = bestMilliseconds(3, [&] {
        container.reset();
        container = ModelContainer::open(StoreConfiguration::file(path), benchTypes());
    });
    std::printf(
        "open: %.1f ms, bare SQLite read: %.1f ms, ratio %.2f (budget: under 1000 ms and ratio 3.00)\n", open,
        bare, open / bare);
    printTableRow("open a store of " + std::to_string(entryCount) + " time entries and "
            + std::to_string(taskCount) + " tasks",
        figure(open, 0, "ms"), figure(bare, 0, "ms"), times(open / bare), "under 1 s, within 3 ×");

    const double storeSave = storeSaveMilliseconds(container->mainContext());
    container.reset();
    const double bareSave = bareSaveMilliseconds(path);
    std::printf(
        "save of one changed entry: %.2f ms, bare SQLite write: %.2f ms, ratio %.2f (budget: under 5 ms)\n",
        storeSave, bareSave, storeSave / bareSave);
    printTableRow("save one changed time entry", figure(storeSave, 1, "ms"), figure(bareSave, 1, "ms"),
        times(storeSave / bareSave), "under 5 ms");
    return checksum == 0 ? 1 : 0;
}
