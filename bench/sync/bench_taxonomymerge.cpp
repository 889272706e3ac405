// The merge of a full pull of a large workspace: 300 clients, 1 000 projects and 10 000 tasks, into an
// empty store (the first pull after sign-in) and over the same objects again (every later pull), each
// paired with bare SQLite writing the same rows right before it. Budget: 500 ms each, saves included;
// the ratio to the bare write tells the merge from a loaded machine.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/Median.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"
#include "sync/TaxonomyFields.h"
#include "sync/TaxonomyMerge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <map>

using namespace Qt::StringLiterals;

namespace {

PulledTaxonomy largeWorkspace(const QDateTime &updatedAt)
{
    static const QUuid workspace = QUuid::createUuid();
    static std::vector<QUuid> clientIds, projectIds, taskIds;
    if (clientIds.empty()) {
        for (int i = 0; i < 300; ++i)
            clientIds.push_back(QUuid::createUuid());
        for (int i = 0; i < 1000; ++i)
            projectIds.push_back(QUuid::createUuid());
        for (int i = 0; i < 10000; ++i)
            taskIds.push_back(QUuid::createUuid());
    }
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    PulledTaxonomy rows;
    for (size_t i = 0; i < clientIds.size(); ++i)
        rows.clients.append({clientIds[i], workspace, u"Client %1"_s.arg(i),
            u"billing%1@example.com"_s.arg(i), Decimal(100 + int(i)), false, created, updatedAt});
    for (size_t i = 0; i < projectIds.size(); ++i)
        rows.projects.append({projectIds[i], workspace, u"Project %1"_s.arg(i), u"#34C759"_s, std::nullopt,
            u"ongoing"_s, clientIds[i % clientIds.size()], false, created, updatedAt});
    for (size_t i = 0; i < taskIds.size(); ++i) {
        RemoteTask task;
        task.id = taskIds[i];
        task.workspaceId = workspace;
        task.projectId = projectIds[i % projectIds.size()];
        task.userId = workspace;
        task.name = u"Task %1"_s.arg(i);
        task.note = u"Note %1"_s.arg(i);
        task.estimatedHours = 4.5;
        task.createdAt = created;
        task.updatedAt = updatedAt;
        rows.tasks.append(task);
    }
    return rows;
}

std::unique_ptr<ModelContainer> openStore(const QTemporaryDir &dir, int n)
{
    return ModelContainer::open(StoreConfiguration::file(dir.filePath(u"bench-%1.store"_s.arg(n))),
        modelTypes<Client, Project, TaskItem, TimeEntry>());
}

void bindId(sqlite3_stmt *statement, int column, const QUuid &id)
{
    const QByteArray bytes = id.toRfc4122();
    sqlite3_bind_blob(statement, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void bindText(sqlite3_stmt *statement, int column, const std::optional<QString> &text)
{
    if (!text) {
        sqlite3_bind_null(statement, column);
        return;
    }
    const QByteArray utf8 = text->toUtf8();
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindTime(sqlite3_stmt *statement, int column, const QDateTime &at)
{
    sqlite3_bind_int64(statement, column, at.toMSecsSinceEpoch());
}

std::optional<QString> money(const std::optional<Decimal> &amount)
{
    return amount ? std::optional(amount->toString()) : std::nullopt;
}

/// The base texts the store keeps for a pull's rows, made before the clock starts.
struct PullBases {
    QStringList clients, projects, tasks;
};

PullBases basesOf(const PulledTaxonomy &rows)
{
    PullBases bases;
    for (const RemoteClient &row : rows.clients)
        bases.clients.append(TaxonomyFields::rowBase(row, TaxonomyFields::clients()).text);
    const auto projectFields = TaxonomyFields::projects([](const QUuid &) { return nullptr; });
    for (const RemoteProject &row : rows.projects)
        bases.projects.append(TaxonomyFields::rowBase(row, projectFields).text);
    const auto taskFields = TaxonomyFields::tasks([](const QUuid &) { return nullptr; });
    for (const RemoteTask &row : rows.tasks)
        bases.tasks.append(TaxonomyFields::rowBase(row, taskFields).text);
    return bases;
}

/// A store file whose tables the object store made, written row by row with bare SQLite: every
/// column of every row in one transaction per table, as the merge saves.
class BareStore {
public:
    explicit BareStore(const QString &path)
    {
        // The store's own tables, so both sides write the same columns and indexes.
        ModelContainer::open(
            StoreConfiguration::file(path), modelTypes<Client, Project, TaskItem, TimeEntry>());
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
            "INSERT OR REPLACE INTO \"Client\" (id, supabaseId, workspaceId, name, email, defaultRate,"
            " isArchived, createdAt, updatedAt, serverBase, needsSync) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, "
            "?7,"
            " ?8, ?9, 0)",
            -1, &m_client, nullptr);
        sqlite3_prepare_v2(m_db,
            "INSERT OR REPLACE INTO \"Project\" (id, supabaseId, workspaceId, name, colorHex, defaultRate,"
            " deliveryModeRaw, isArchived, createdAt, updatedAt, serverBase, needsSync, client) VALUES (?1,"
            " ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, ?11)",
            -1, &m_project, nullptr);
        sqlite3_prepare_v2(m_db,
            "INSERT OR REPLACE INTO \"TaskItem\" (id, supabaseId, workspaceId, userId, name, note, "
            "hourlyRate,"
            " isBillable, isArchived, estimatedHours, lastUsedAt, createdAt, updatedAt, serverBase, "
            "needsSync,"
            " project) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, ?14)",
            -1, &m_task, nullptr);
    }
    ~BareStore()
    {
        sqlite3_finalize(m_client);
        sqlite3_finalize(m_project);
        sqlite3_finalize(m_task);
        sqlite3_close(m_db);
    }

    bool write(const PulledTaxonomy &rows, const PullBases &bases, const QDateTime &now)
    {
        bool ok = inTransaction([&] {
            for (qsizetype i = 0; i < rows.clients.size(); ++i) {
                const RemoteClient &row = rows.clients.at(i);
                bindId(m_client, 1, row.id);
                bindId(m_client, 2, row.workspaceId);
                bindText(m_client, 3, row.name);
                bindText(m_client, 4, row.email);
                bindText(m_client, 5, money(row.defaultRate));
                sqlite3_bind_int(m_client, 6, row.isArchived);
                bindTime(m_client, 7, row.createdAt);
                bindTime(m_client, 8, row.updatedAt);
                bindText(m_client, 9, bases.clients.at(i));
                step(m_client);
            }
        });
        ok = ok && inTransaction([&] {
            for (qsizetype i = 0; i < rows.projects.size(); ++i) {
                const RemoteProject &row = rows.projects.at(i);
                bindId(m_project, 1, row.id);
                bindId(m_project, 2, row.workspaceId);
                bindText(m_project, 3, row.name);
                bindText(m_project, 4, row.colorHex);
                bindText(m_project, 5, money(row.defaultRate));
                bindText(m_project, 6, row.deliveryModeRaw);
                sqlite3_bind_int(m_project, 7, row.isArchived);
                bindTime(m_project, 8, row.createdAt);
                bindTime(m_project, 9, row.updatedAt);
                bindText(m_project, 10, bases.projects.at(i));
                bindId(m_project, 11, row.clientId);
                step(m_project);
            }
        });
        return ok && inTransaction([&] {
            for (qsizetype i = 0; i < rows.tasks.size(); ++i) {
                const RemoteTask &row = rows.tasks.at(i);
                bindId(m_task, 1, row.id);
                bindId(m_task, 2, row.workspaceId);
                bindId(m_task, 3, row.userId.value_or(QUuid()));
                bindText(m_task, 4, row.name);
                bindText(m_task, 5, row.note);
                bindText(m_task, 6, money(row.hourlyRate));
                sqlite3_bind_int(m_task, 7, row.isBillable);
                sqlite3_bind_int(m_task, 8, row.isArchived);
                sqlite3_bind_double(m_task, 9, row.estimatedHours.value_or(0));
                bindTime(m_task, 10, now);
                bindTime(m_task, 11, row.createdAt);
                bindTime(m_task, 12, row.updatedAt);
                bindText(m_task, 13, bases.tasks.at(i));
                bindId(m_task, 14, row.projectId);
                step(m_task);
            }
        });
    }

private:
    template <typename Work> bool inTransaction(Work work)
    {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        work();
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && !m_failed;
    }
    void step(sqlite3_stmt *statement)
    {
        m_failed = m_failed || sqlite3_step(statement) != SQLITE_DONE;
        sqlite3_reset(statement);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_client = nullptr;
    sqlite3_stmt *m_project = nullptr;
    sqlite3_stmt *m_task = nullptr;
    bool m_failed = false;
};

/// Each merge's ratio to the bare write measured right before it, so one slow sync of the disk does
/// not swing the figure; the median over the runs.
std::map<std::string, double> medianRatios;
/// The bare writes' times in milliseconds, for the table.
std::map<std::string, std::vector<double>> bareMilliseconds;
/// The processor time of each merge in milliseconds: on a loaded machine the wall time is mostly
/// waiting for a processor and for the disk's syncs, this is the merge's own work.
std::map<std::string, std::vector<double>> mergeCpuMilliseconds;

qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Pair {
    qint64 bareNanoseconds = 0;
    qint64 mergeNanoseconds = 0;
    qint64 mergeCpuNanoseconds = 0;
};

void record(benchmark::State &state, const std::string &name, std::vector<double> &ratios, const Pair &pair)
{
    bareMilliseconds[name].push_back(double(pair.bareNanoseconds) / 1e6);
    mergeCpuMilliseconds[name].push_back(double(pair.mergeCpuNanoseconds) / 1e6);
    state.SetIterationTime(double(pair.mergeNanoseconds) / 1e9);
    ratios.push_back(double(pair.mergeNanoseconds) / double(pair.bareNanoseconds));
}

void keepMedian(const std::string &name, std::vector<double> ratios)
{
    std::sort(ratios.begin(), ratios.end());
    medianRatios[name] = ratios[ratios.size() / 2];
}

void firstPull(benchmark::State &state)
{
    QTemporaryDir dir;
    const PulledTaxonomy rows = largeWorkspace(QDateTime::currentDateTimeUtc());
    const PullBases bases = basesOf(rows);
    std::vector<double> ratios;
    int n = 0;
    for (auto _ : state) {
        auto bare = std::make_unique<BareStore>(dir.filePath(u"bare-%1.store"_s.arg(n)));
        auto store = openStore(dir, n++);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Pair pair;
        QElapsedTimer timer;
        timer.start();
        if (!bare->write(rows, bases, now))
            state.SkipWithError("the bare write failed");
        pair.bareNanoseconds = timer.nsecsElapsed();
        timer.restart();
        const qint64 cpuBefore = threadCpuNanoseconds();
        TaxonomyMerge::mergePulledTaxonomy(store->mainContext(), rows, now);
        pair.mergeNanoseconds = timer.nsecsElapsed();
        pair.mergeCpuNanoseconds = threadCpuNanoseconds() - cpuBefore;
        record(state, "firstPull", ratios, pair);
    }
    keepMedian("firstPull", ratios);
}

void repeatedPull(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = openStore(dir, 0);
    BareStore bare(dir.filePath(u"bare.store"_s));
    QDateTime updatedAt = QDateTime::currentDateTimeUtc();
    const PulledTaxonomy first = largeWorkspace(updatedAt);
    if (!bare.write(first, basesOf(first), updatedAt))
        state.SkipWithError("the bare write failed");
    TaxonomyMerge::mergePulledTaxonomy(store->mainContext(), first, updatedAt);
    std::vector<double> ratios;
    for (auto _ : state) {
        // Every row changed since the last pull, so every object is written again.
        updatedAt = updatedAt.addSecs(60);
        const PulledTaxonomy rows = largeWorkspace(updatedAt);
        const PullBases bases = basesOf(rows);
        Pair pair;
        QElapsedTimer timer;
        timer.start();
        if (!bare.write(rows, bases, updatedAt))
            state.SkipWithError("the bare write failed");
        pair.bareNanoseconds = timer.nsecsElapsed();
        timer.restart();
        const qint64 cpuBefore = threadCpuNanoseconds();
        TaxonomyMerge::mergePulledTaxonomy(store->mainContext(), rows, updatedAt);
        pair.mergeNanoseconds = timer.nsecsElapsed();
        pair.mergeCpuNanoseconds = threadCpuNanoseconds() - cpuBefore;
        record(state, "repeatedPull", ratios, pair);
    }
    keepMedian("repeatedPull", ratios);
}

} // namespace

BENCHMARK(firstPull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(repeatedPull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*.info=false"_s);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, medianRatios, "500 ms");
    for (const auto &[name, cpu] : mergeCpuMilliseconds)
        std::printf("%s: the merge's processor time %.0f ms (median)\n", name.c_str(), median(cpu));
    const auto row = [&](const std::string &name, const std::string &work) {
        const auto run = reporter.seconds.lower_bound(name);
        if (run == reporter.seconds.end() || run->first.rfind(name, 0) != 0 || bareMilliseconds[name].empty())
            return;
        printTableRow(work, figure(run->second * 1000, 0, "ms"),
            figure(median(bareMilliseconds[name]), 0, "ms"), times(medianRatios[name]), "under 500 ms");
    };
    row("firstPull", "merge a first full pull: 300 clients, 1 000 projects, 10 000 tasks");
    row("repeatedPull", "merge a repeated full pull of the same workspace");
    benchmark::Shutdown();
    return 0;
}
