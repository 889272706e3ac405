// External work at scale. Decode and cache: an issues answer of 2 000 issues read with every check
// and stored as the issue cache (goal under 30 ms), against a bare parse of the same bytes. Attach:
// an imported task put into a store of 20 000 tasks (goal under 20 ms), against a bare fetch of them.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/LocalTaskImport.h"
#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementCacheWriter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int issueCount = 2000;
constexpr int taskCount = 20000;

QByteArray issuesAnswer()
{
    QJsonArray issues;
    for (int i = 0; i < issueCount; ++i) {
        issues.append(QJsonObject {{u"id"_s, u"lin-issue-%1"_s.arg(i)}, {u"identifier"_s, u"ENG-%1"_s.arg(i)},
            {u"title"_s, u"Issue number %1 of the backlog"_s.arg(i)},
            {u"url"_s, u"http://127.0.0.1:54321/functions/v1/work-management/linear/items/x/%1"_s.arg(i)},
            {u"dueDate"_s, u"2026-12-24"_s}, {u"state"_s, QJsonObject {{u"name"_s, u"Todo"_s}}},
            {u"project"_s, QJsonObject {{u"id"_s, u"lin-website"_s}, {u"name"_s, u"Website"_s}}}});
    }
    return QJsonDocument(QJsonObject {{u"provider"_s, u"linear"_s}, {u"issues"_s, issues}})
        .toJson(QJsonDocument::Compact);
}

void decodeAndCache(benchmark::State &state)
{
    const QByteArray bytes = issuesAnswer();
    for (auto _ : state) {
        const WorkManagementIssuesResponse reply
            = WorkManagementIssuesResponse::fromJson(QJsonDocument::fromJson(bytes).object());
        WorkManagementCachedIssues cache;
        cache.workspaceId = QUuid::createUuid();
        cache.cachedAt = QDateTime::currentDateTimeUtc();
        cache.linearIssues = reply.issues;
        benchmark::DoNotOptimize(WorkManagementCacheWriter::compactJson(cache));
    }
}

void bareParse(benchmark::State &state)
{
    const QByteArray bytes = issuesAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}

struct TaskStore {
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    Project *project = nullptr;

    TaskStore()
    {
        ModelContext &context = container->mainContext();
        Client *client = context.insert(Client::make({.supabaseId = QUuid::createUuid(), .name = u"Acme"_s}));
        project = context.insert(
            Project::make({.supabaseId = QUuid::createUuid(), .name = u"Website"_s, .client = client}));
        for (int i = 0; i < taskCount; ++i)
            context.insert(TaskItem::make(
                {.supabaseId = QUuid::createUuid(), .name = u"Task %1"_s.arg(i), .project = project}));
        context.save(u"bench"_s);
    }
};

void attachAmongTasks(benchmark::State &state)
{
    TaskStore store;
    WorkManagementImportedTask imported;
    imported.projectId = *store.project->supabaseId();
    imported.name = u"Imported issue"_s;
    for (auto _ : state) {
        imported.id = QUuid::createUuid();
        benchmark::DoNotOptimize(upsertLocalTaskFromImport(imported, std::nullopt, std::nullopt,
            store.container->mainContext(), [&store](const QUuid &) { return store.project; }));
    }
}

void bareFetch(benchmark::State &state)
{
    TaskStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.container->mainContext().fetch<TaskItem>());
}

} // namespace

BENCHMARK(decodeAndCache)->Unit(benchmark::kMillisecond);
BENCHMARK(bareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(attachAmongTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(bareFetch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
