// The personal dashboard at a heavy user's size: 50 000 own entries, 500 of them this week, and
// 5 000 captured sessions this week. One tick's headline figures beside a bare loop over the same
// durations (the six window sums over plain numbers); the scoped cache's rebuild; both breakdowns beside a
// bare overlap loop of the same entry and session pairs.
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/views/dashboard/DashboardBreakdowns.h"
#include "reports/views/dashboard/DashboardFigures.h"
#include "reports/views/dashboard/DashboardScopedEntries.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid dashboardWorkspace = QUuid::createUuid();
const QUuid dashboardUser = QUuid::createUuid();
const QTimeZone dashboardZone = QTimeZone::utc();
/// Wednesday 4 March 2026, 15:00.
const QDateTime dashboardNow(QDate(2026, 3, 4), QTime(15, 0), QTimeZone::utc());

struct DashboardStore {
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, ActivityCategory, ActivitySession>());
    DashboardScopedEntries entries;
    DashboardWindows windows = DashboardWindows::at(dashboardNow, 1, dashboardZone);
    std::vector<TimeEntry *> weekEntries;
    std::vector<ActivitySession *> sessions;

    DashboardStore()
    {
        ModelContext &context = store->mainContext();
        Client *client = context.insert(Client::make({.workspaceId = dashboardWorkspace, .name = u"Acme"_s}));
        std::vector<TaskItem *> tasks;
        for (int p = 0; p < 20; ++p) {
            Project *project = context.insert(Project::make({.workspaceId = dashboardWorkspace,
                .name = u"Project %1"_s.arg(p),
                .colorHex = u"#34C759"_s,
                .client = client}));
            for (int t = 0; t < 5; ++t)
                tasks.push_back(
                    context.insert(TaskItem::make({.name = u"Task %1"_s.arg(t), .project = project})));
        }
        std::vector<ActivityCategory *> categories;
        for (int c = 0; c < 9; ++c)
            categories.push_back(context.insert(
                ActivityCategory::make({.name = u"Category %1"_s.arg(c), .colorHex = u"#3B82F6"_s})));
        // 49 500 entries in the two years before this week, 500 this week: 50 a working hour's day.
        const QDateTime weekStart = windows.week.start;
        for (int i = 0; i < 49500; ++i) {
            const QDateTime at = weekStart.addSecs(-qint64(i + 1) * 1270);
            context.insert(TimeEntry::make({.startedAt = at,
                .endedAt = at.addSecs(1200),
                .durationSeconds = 1200,
                .task = tasks[size_t(i) % tasks.size()],
                .userId = dashboardUser,
                .workspaceId = dashboardWorkspace}));
        }
        for (int i = 0; i < 500; ++i) {
            const QDateTime at = weekStart.addSecs(qint64(i) * 420);
            TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = at,
                .endedAt = at.addSecs(400),
                .durationSeconds = 400,
                .task = tasks[size_t(i) % tasks.size()],
                .userId = dashboardUser,
                .workspaceId = dashboardWorkspace}));
            // Ten sessions per entry, some overlapping the next one.
            for (int s = 0; s < 10; ++s) {
                const QDateTime from = at.addSecs(qint64(s) * 42);
                sessions.push_back(context.insert(ActivitySession::make({.userId = dashboardUser,
                    .workspaceId = dashboardWorkspace,
                    .startedAt = from,
                    .endedAt = from.addSecs(60),
                    .appName = u"Kate"_s,
                    .bundleIdentifier = u"org.kde.kate"_s,
                    .timeEntry = entry,
                    .category = s % 3 ? categories[size_t(s) % categories.size()] : nullptr})));
            }
        }
        context.save(u"bench"_s);
        entries.rebuild(context, dashboardWorkspace, dashboardUser);
        weekEntries = entries.liveEntries(windows.week);
    }
};

DashboardStore &dashboardStore()
{
    static DashboardStore store;
    return store;
}

void oneTickOfHeadlineFigures(benchmark::State &state)
{
    DashboardStore &bench = dashboardStore();
    DashboardTimerFacts timer;
    timer.runningStart = dashboardNow.addSecs(-600);
    timer.elapsed = 600;
    for (auto _ : state) {
        // Each tick takes its windows at the new now.
        const DashboardWindows windows = DashboardWindows::at(dashboardNow, 1, dashboardZone);
        benchmark::DoNotOptimize(DashboardFigures::headlines(windows, bench.entries, timer));
    }
}

void bareLoopOverTheSameDurations(benchmark::State &state)
{
    DashboardStore &bench = dashboardStore();
    // The six window sums of a tick over the user's stored starts and durations, bare: one pass per
    // window over plain numbers, no handles, no calendar.
    std::vector<std::pair<qint64, double>> facts;
    for (const TimeEntry *entry : bench.store->mainContext().fetch<TimeEntry>())
        facts.emplace_back(entry->startedAt().toMSecsSinceEpoch(), entry->durationSeconds().value_or(0));
    std::vector<std::pair<qint64, qint64>> windows;
    for (const DashboardWindow &window :
        {bench.windows.today, bench.windows.week, bench.windows.monthToDate, bench.windows.sameDayLastWeek,
            bench.windows.previousWeekToDate, bench.windows.previousMonthToSameDay})
        windows.emplace_back(window.start.toMSecsSinceEpoch(), window.end.toMSecsSinceEpoch());
    for (auto _ : state) {
        double total = 0;
        for (const auto &[start, end] : windows) {
            for (const auto &[at, seconds] : facts)
                total += at >= start && at < end ? seconds : 0;
        }
        benchmark::DoNotOptimize(total);
    }
}

void rebuildOfTheScopedCache(benchmark::State &state)
{
    DashboardStore &bench = dashboardStore();
    DashboardScopedEntries entries;
    for (auto _ : state) {
        entries.rebuild(bench.store->mainContext(), dashboardWorkspace, dashboardUser);
        benchmark::DoNotOptimize(entries.size());
    }
}

void bothBreakdowns(benchmark::State &state)
{
    DashboardStore &bench = dashboardStore();
    for (auto _ : state) {
        const std::vector<TimeEntry *> week = bench.entries.liveEntries(bench.windows.week);
        benchmark::DoNotOptimize(DashboardBreakdowns::projectPoints(week, dashboardNow));
        const std::vector<DashboardWeekSession> sessions = DashboardBreakdowns::weekSessions(
            bench.sessions, dashboardWorkspace, dashboardUser, bench.windows.week, dashboardNow);
        benchmark::DoNotOptimize(DashboardBreakdowns::categoryBreakdown(week, sessions, dashboardNow));
    }
}

void bareOverlapLoopOfTheSamePairs(benchmark::State &state)
{
    DashboardStore &bench = dashboardStore();
    std::vector<std::pair<qint64, qint64>> entrySpans;
    for (const TimeEntry *entry : bench.weekEntries)
        entrySpans.emplace_back(
            entry->startedAt().toMSecsSinceEpoch(), entry->endedAt()->toMSecsSinceEpoch());
    std::vector<std::pair<qint64, qint64>> sessionSpans;
    for (const ActivitySession *session : bench.sessions)
        sessionSpans.emplace_back(
            session->startedAt().toMSecsSinceEpoch(), session->endedAt()->toMSecsSinceEpoch());
    for (auto _ : state) {
        qint64 overlap = 0;
        for (const auto &[entryStart, entryEnd] : entrySpans) {
            for (const auto &[sessionStart, sessionEnd] : sessionSpans)
                overlap += std::max<qint64>(
                    0, std::min(entryEnd, sessionEnd) - std::max(entryStart, sessionStart));
        }
        benchmark::DoNotOptimize(overlap);
    }
}

} // namespace

BENCHMARK(oneTickOfHeadlineFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareLoopOverTheSameDurations)->Unit(benchmark::kMicrosecond);
BENCHMARK(rebuildOfTheScopedCache)->Unit(benchmark::kMillisecond);
BENCHMARK(bothBreakdowns)->Unit(benchmark::kMillisecond);
BENCHMARK(bareOverlapLoopOfTheSamePairs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
