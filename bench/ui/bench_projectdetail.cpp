// A project's page over 10 000 entries on 200 tasks, 20 000 captured sessions inside the
// retention window and an estimate of 12 budgets: the page's refresh (derived data, stage
// attribution, the pulse and its texts) paired in every run with a bare pass over the same
// entries and sessions (each entry's duration and each session's entry looked up), and the pulse's
// 371 days alone. Budgets: 50 ms and 10 ms.
#include "backend/AuthController.h"
#include "clients/views/ProjectDetailModel.h"
#include "estimates/EstimateBudgets.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "support/Median.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 200;
constexpr int entryCount = 10000;
constexpr int sessionCount = 20000;
constexpr int budgetCount = 12;

struct Page {
    ProjectDetailModel *model = nullptr;
    std::vector<TimeEntry *> entries;
    std::vector<ActivitySession *> sessions;
    QDateTime now;
};

Page *page = nullptr;
std::vector<double> ratios;
std::vector<double> bares;

/// The least a refresh must do: every entry's duration, every session's entry found by id.
qint64 bareNanoseconds()
{
    QElapsedTimer timer;
    timer.start();
    double seconds = 0;
    QHash<QUuid, int> sessionsByEntry;
    sessionsByEntry.reserve(entryCount);
    for (const TimeEntry *entry : page->entries)
        seconds += entry->effectiveDuration(page->now);
    for (const ActivitySession *session : page->sessions)
        ++sessionsByEntry[session->timeEntry()->id()];
    benchmark::DoNotOptimize(seconds);
    benchmark::DoNotOptimize(sessionsByEntry.size());
    return timer.nsecsElapsed();
}

void BM_RefreshProjectData(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 bare = bareNanoseconds();
        bares.push_back(double(bare) / 1e6);
        QElapsedTimer timer;
        timer.start();
        page->model->refreshProjectData();
        const qint64 elapsed = timer.nsecsElapsed();
        state.SetIterationTime(double(elapsed) / 1e9);
        ratios.push_back(double(elapsed) / double(bare));
    }
}

void BM_PulseDays(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<ProjectPulseDay> days = page->model->pulseDays();
        benchmark::DoNotOptimize(days.size());
    }
}

BENCHMARK(BM_RefreshProjectData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_PulseDays)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    settings.setValue(u"activityRetentionDays"_s, qint64(180));
    // Qt::UTC, as the store hands out every time it loads: a zone object would cost every conversion.
    const QDateTime now(QDate(2026, 6, 30), QTime(18, 0), Qt::UTC);
    ManualClock clock(now);
    SupabaseClient backend(QUrl(u"http://127.0.0.1:9"_s), u"anon"_s);
    AuthController auth(&backend, &settings, &clock);
    auto container = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate, ActivityCategory,
            ActivitySession>());
    ModelContext &context = container->mainContext();
    Page data;
    data.now = now;

    // Stages of the estimate: half matched by category name, half by work type; tasks carry a
    // stage, a category snapshot or nothing, so every rule of the attribution runs.
    Project *project = context.insert(Project::make({.name = u"Platform"_s, .colorHex = u"#34C759"_s}));
    std::vector<ActivityCategory *> categories;
    std::vector<ProjectEstimateCategoryBudget> budgets;
    for (int i = 0; i < budgetCount; ++i) {
        categories.push_back(context.insert(ActivityCategory::make({.name = u"Stage %1"_s.arg(i)})));
        ProjectEstimateCategoryBudget budget;
        budget.lineItemId = QUuid::createUuid();
        budget.categoryName = u"Stage %1"_s.arg(i);
        budget.systemKeyRaw
            = i % 2 ? std::optional(rawValue(allActivityWorkTypes[size_t(i % 10)])) : std::nullopt;
        budget.hours = 40;
        budgets.push_back(budget);
    }
    ProjectEstimate *estimate = context.insert(ProjectEstimate::make({.project = project}));
    EstimateBudgets::storeCategoryBudgets(*estimate, budgets);
    std::vector<TaskItem *> tasks;
    for (int i = 0; i < taskCount; ++i) {
        tasks.push_back(context.insert(TaskItem::make({.name = u"Task %1"_s.arg(i),
            .estimatedHours = 6.0,
            .stageName = i % 3 == 0 ? std::optional(u"Stage %1"_s.arg(i % budgetCount)) : std::nullopt,
            .project = project})));
    }
    std::mt19937 random(19);
    std::uniform_int_distribution<int> anyTask(0, taskCount - 1);
    std::uniform_int_distribution<qint64> minute(0, 170 * 24 * 60);
    for (int i = 0; i < entryCount; ++i) {
        const QDateTime start = now.addSecs(-minute(random) * 60 - 3600);
        TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(3000),
            .durationSeconds = 3000.0,
            .categoryName = i % 4 == 0 ? std::optional(u"Stage %1"_s.arg(i % budgetCount)) : std::nullopt,
            .categoryColorHex = i % 4 == 0 ? std::optional(u"#FF9500"_s) : std::nullopt,
            .task = tasks[size_t(anyTask(random))]}));
        data.entries.push_back(entry);
    }
    for (int i = 0; i < sessionCount; ++i) {
        TimeEntry *entry = data.entries[size_t(i % entryCount)];
        const QDateTime start = entry->startedAt().addSecs((i / entryCount) * 1500);
        data.sessions.push_back(context.insert(ActivitySession::make({.startedAt = start,
            .endedAt = start.addSecs(1500),
            .workType = allActivityWorkTypes[size_t(i % 10)],
            .createdAt = start,
            .updatedAt = start,
            .timeEntry = entry,
            .category = i % 3 == 0 ? categories[size_t(i % budgetCount)] : nullptr})));
    }
    context.save(u"bench"_s);

    ProjectDetailModel::Services services;
    services.context = &context;
    services.auth = &auth;
    services.settings = &settings;
    services.clock = &clock;
    services.backend = &backend;
    services.zone = QTimeZone::utc();
    ProjectDetailModel model(*project, services);
    data.model = &model;
    page = &data;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[name, seconds] : reporter.seconds) {
        if (name.find("Refresh") != std::string::npos) {
            std::sort(ratios.begin(), ratios.end());
            const double ratio = ratios[ratios.size() / 2];
            std::printf("%s: %.1f ms (budget 50 ms), %.2f x a bare pass over entries and sessions\n",
                name.c_str(), seconds * 1000, ratio);
            printTableRow(
                "project page refresh (refreshProjectData; 10000 entries, 20000 sessions, 12 budgets)",
                figure(seconds * 1000, 1, "ms"), figure(median(bares), 1, "ms") + " (a bare pass)",
                times(ratio), "under 50 ms");
        } else {
            std::printf("%s: %.2f ms (budget 10 ms)\n", name.c_str(), seconds * 1000);
            printTableRow("project pulse (pulseDays; 10000 entries, 371 days)",
                figure(seconds * 1000, 2, "ms"), "-", "-", "under 10 ms");
        }
    }
    benchmark::Shutdown();
    return 0;
}
