// The merge of a full pull of a large workspace: 300 clients, 1 000 projects and 10 000 tasks, into an
// empty store (the first pull after sign-in) and over the same objects again (every later pull).
// Budget: 500 ms each, saves included.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomyMerge.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

void firstPull(benchmark::State &state)
{
    QTemporaryDir dir;
    const PulledTaxonomy rows = largeWorkspace(QDateTime::currentDateTimeUtc());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = openStore(dir, n++);
        state.ResumeTiming();
        TaxonomyMerge::mergePulledTaxonomy(store->mainContext(), rows, QDateTime::currentDateTimeUtc());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void repeatedPull(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = openStore(dir, 0);
    QDateTime updatedAt = QDateTime::currentDateTimeUtc();
    TaxonomyMerge::mergePulledTaxonomy(store->mainContext(), largeWorkspace(updatedAt), updatedAt);
    for (auto _ : state) {
        state.PauseTiming();
        // Every row changed since the last pull, so every object is written again.
        updatedAt = updatedAt.addSecs(60);
        const PulledTaxonomy rows = largeWorkspace(updatedAt);
        state.ResumeTiming();
        TaxonomyMerge::mergePulledTaxonomy(store->mainContext(), rows, updatedAt);
    }
}

} // namespace

BENCHMARK(firstPull)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(repeatedPull)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*.info=false"_s);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
