// The External Work inbox at scale. Matches: 1 000 items tied to 20 000 tasks (their import notes)
// and 2 000 projects (saved links and name inference), goal under 50 ms, against a bare loop over the
// same notes and names. Visible list: a search over 1 000 items with the due-date order, goal under
// 5 ms, against a bare substring scan of their titles.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/views/ExternalWorkInboxRules.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int itemCount = 1000;
constexpr int taskCount = 20000;
constexpr int projectCount = 2000;

struct Inbox {
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    std::vector<Project *> projects;
    std::vector<TaskItem *> tasks;
    QList<ExternalWorkItem> items;
    QList<WorkManagementProjectLink> links;

    Inbox()
    {
        ModelContext &context = container->mainContext();
        Client *client = context.insert(Client::make({.supabaseId = QUuid::createUuid(), .name = u"Acme"_s}));
        for (int i = 0; i < projectCount; ++i)
            projects.push_back(context.insert(Project::make({.supabaseId = QUuid::createUuid(),
                .name = u"Client project %1 – phase"_s.arg(i),
                .client = client})));
        for (int i = 0; i < taskCount; ++i) {
            // Every tenth task was imported from one of the items.
            const std::optional<QString> note = i % 10 == 0
                ? std::optional(u"Imported from linear: https://linear.app/acme/issue/ENG-%1"_s.arg(i / 10))
                : std::optional(u"Notes of task %1"_s.arg(i));
            tasks.push_back(context.insert(TaskItem::make(
                {.name = u"Task %1"_s.arg(i), .note = note, .project = projects[i % projectCount]})));
        }
        for (int i = 0; i < itemCount; ++i) {
            WorkManagementExternalIssue issue;
            issue.id = u"issue-%1"_s.arg(i);
            issue.identifier = u"ENG-%1"_s.arg(i);
            issue.title = u"Backlog item number %1"_s.arg(i);
            issue.url = u"https://linear.app/acme/issue/ENG-%1"_s.arg(i);
            issue.dueDate = i % 3 == 0 ? std::optional(u"2026-12-%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0')))
                                       : std::nullopt;
            issue.state = WorkManagementExternalIssueState {u"Todo"_s};
            issue.project = WorkManagementExternalIssueProject {
                u"ext-%1"_s.arg(i % 50), u"Client project %1"_s.arg(i % 50)};
            items.append({WorkManagementProvider::Linear, issue});
        }
        for (int i = 0; i < 25; ++i) {
            WorkManagementProjectLink link;
            link.id = u"link-%1"_s.arg(i);
            link.externalProjectId = u"ext-%1"_s.arg(i);
            link.veltoProjectId = *projects[i]->supabaseId();
            links.append(link);
        }
    }
};

Inbox &inbox()
{
    static Inbox made;
    return made;
}

void recomputeMatches(benchmark::State &state)
{
    Inbox &in = inbox();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExternalWorkMatching::recompute({in.items, in.tasks, in.projects, in.links, {}}));
}

void bareMatchLoop(benchmark::State &state)
{
    Inbox &in = inbox();
    for (auto _ : state) {
        int found = 0;
        for (const TaskItem *task : in.tasks)
            found += task->note() && task->note()->contains(u"Imported from"_s) ? 1 : 0;
        for (const Project *project : in.projects)
            found += project->name().toLower().size() > 6 ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

void visibleItemsWithSearch(benchmark::State &state)
{
    Inbox &in = inbox();
    const ExternalWorkMatches matches
        = ExternalWorkMatching::recompute({in.items, in.tasks, in.projects, in.links, {}});
    for (auto _ : state)
        benchmark::DoNotOptimize(ExternalWorkInbox::visibleItems(
            in.items, ExternalWorkInbox::ProviderFilter::All, u"item 1"_s, matches, QTimeZone::utc()));
}

void bareTitleScan(benchmark::State &state)
{
    Inbox &in = inbox();
    for (auto _ : state) {
        int found = 0;
        for (const ExternalWorkItem &item : in.items)
            found += item.issue.title.contains(u"item 1"_s, Qt::CaseInsensitive) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(recomputeMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(bareMatchLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(visibleItemsWithSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTitleScan)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
