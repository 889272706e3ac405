// The Summary screen over a year of 50 000 entries (200 tasks in 20 projects): a period switch
// (the period's data, its ledger and its chart built on a cache miss) for a week and for the
// year, each paired in every run with a bare sort of the same entries by their start (the least
// any grouping of them by day does; our own grouping would move the yardstick whenever it changes);
// a return to a period already shown (a cache hit); and a minute of a running timer's ticks,
// counting the loads and chart builds they start. Budgets: a switch under 50 ms and within 5 × the
// bare sort, a hit under 1 ms, no load from a tick.
#include "backend/AuthTestHarness.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/views/summary/SummaryLedgerModel.h"
#include "reports/views/summary/SummaryWorkspaceModel.h"
#include "support/Median.h"
#include "support/TableRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int entryCount = 50000;
constexpr int rounds = 15;

struct SummaryBenchFixture {
    AuthTestHarness auth;
    ManualClock clock {QDateTime(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc())};
    NotificationCenter notifications;
    std::unique_ptr<ModelContainer> container = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, WorkspaceInvoiceSettings>());
    std::vector<TimeEntry *> entries;

    SummaryBenchFixture()
    {
        const QString ann = auth.createUser(u"ann@example.com"_s);
        const QUuid user = QUuid::fromString(ann);
        const QUuid workspace = QUuid::fromString(auth.createWorkspace(ann, u"Studio"_s));
        auth.signIn(u"ann@example.com"_s);
        ModelContext &context = container->mainContext();
        std::vector<TaskItem *> tasks;
        for (int p = 0; p < 20; ++p) {
            Client *client
                = context.insert(Client::make({.workspaceId = workspace, .name = u"Client %1"_s.arg(p)}));
            Project *project = context.insert(Project::make({.workspaceId = workspace,
                .name = u"Project %1"_s.arg(p),
                .colorHex = u"#34C759"_s,
                .defaultRate = p % 2 ? std::optional(Decimal(80 + p)) : std::nullopt,
                .client = client}));
            for (int t = 0; t < 10; ++t) {
                tasks.push_back(context.insert(TaskItem::make({.workspaceId = workspace,
                    .userId = user,
                    .name = u"Task %1-%2"_s.arg(p).arg(t),
                    .project = project})));
            }
        }
        // About 137 entries a day over the year up to the clock, starting at any minute.
        std::mt19937 random(7);
        std::uniform_int_distribution<qint64> minute(0, 365 * 24 * 60 - 1);
        std::uniform_int_distribution<size_t> pick(0, tasks.size() - 1);
        // In UTC as the store reads starts back and the clock gives them (not in a zone of that name).
        const QDateTime yearStart(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < entryCount; ++i) {
            const QDateTime start = yearStart.addSecs(minute(random) * 60);
            entries.push_back(context.insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(1800),
                .isBillable = i % 3 != 0,
                .durationSeconds = 1800.0,
                .task = pick(random) % 17 == 0 ? nullptr : tasks[pick(random)],
                .userId = user,
                .workspaceId = workspace})));
        }
        context.save(u"bench"_s);
    }

    SummaryWorkspaceModel::Services services()
    {
        SummaryWorkspaceModel::Services services {&container->mainContext(), &auth.controller(),
            &auth.settings(), &clock, &notifications, QTimeZone::utc(),
            QLocale(QLocale::English, QLocale::UnitedStates)};
        services.entryRows = LedgerEntryRowModel::maker(clock);
        return services;
    }
};

// Keeps the bare sort's result observable.
TimeEntry *volatile sink = nullptr;

struct SwitchFigures {
    double milliseconds = 0;
    double bareMilliseconds = 0;
    double ratio = 0;
};

/// A period switch measured against a bare sort of the same entries by start, `rounds` pairs; the median.
SwitchFigures measureSwitch(SummaryBenchFixture &f, SummaryWorkspaceModel &screen, const QString &period)
{
    std::vector<double> switches;
    std::vector<double> bares;
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i) {
        screen.selectPeriod(period);
        screen.emptyChartCache();
        QElapsedTimer timer;
        timer.start();
        screen.loadPeriodData();
        screen.refreshChartData();
        const double switchMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        std::vector<std::pair<qint64, TimeEntry *>> bare;
        bare.reserve(f.entries.size());
        for (TimeEntry *entry : f.entries)
            bare.emplace_back(entry->startedAt().toMSecsSinceEpoch(), entry);
        std::stable_sort(
            bare.begin(), bare.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        const double bareMs = double(timer.nsecsElapsed()) / 1e6;
        sink = bare.front().second;
        switches.push_back(switchMs);
        bares.push_back(bareMs);
        ratios.push_back(switchMs / bareMs);
    }
    return {median(switches), median(bares), median(ratios)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    const bool shortTicks = app.arguments().contains(u"--short"_s);
    SummaryBenchFixture f;
    SummaryWorkspaceModel screen(f.services());
    screen.screenShown();
    if (!QTest::qWaitFor([&] { return screen.hasLoadedOnce(); })) {
        std::printf("The summary never loaded\n");
        return 1;
    }

    const SwitchFigures week = measureSwitch(f, screen, u"Week"_s);
    const SwitchFigures year = measureSwitch(f, screen, u"Year"_s);

    // A return to a period already shown: the chart comes from the cache.
    std::vector<double> hits;
    screen.selectPeriod(u"Week"_s);
    screen.refreshChartData();
    const int builds = screen.chartBuildCount();
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        screen.refreshChartData();
        hits.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const bool hitBuiltNothing = screen.chartBuildCount() == builds;

    // A running timer for a minute (ten seconds with --short): its row ticks, nothing loads.
    ModelContext &context = f.container->mainContext();
    TimeEntry *running = context.insert(TimeEntry::make({.startedAt = f.clock.now().addSecs(-60),
        .task = f.entries.front()->task(),
        .userId = f.auth.controller().authState().userId(),
        .workspaceId = f.auth.controller().workspaceId()}));
    context.save(u"start"_s);
    if (!QTest::qWaitFor([&] { return screen.ledger()->rowFor(running->id()) != nullptr; })) {
        std::printf("The running entry never showed\n");
        return 1;
    }
    const int loads = screen.loadCount();
    const int chartBuilds = screen.chartBuildCount();
    auto *row = qobject_cast<LedgerEntryRowModel *>(screen.ledger()->rowFor(running->id()));
    int ticks = 0;
    QObject::connect(row, &LedgerEntryRowModel::durationTextChanged, [&] { ++ticks; });
    const int seconds = shortTicks ? 10 : 60;
    for (int s = 0; s < seconds; ++s) {
        f.clock.advance(1000);
        QTest::qWait(1000);
    }

    std::printf("Summary period switch over %d entries: week %.1f ms, year %.1f ms (budget 50 ms); "
                "%.2f x and %.2f x a bare sort (%.1f ms) of them by start (median of pairs; budget 5 x)\n",
        entryCount, week.milliseconds, year.milliseconds, week.ratio, year.ratio, year.bareMilliseconds);
    std::printf("Summary chart cache hit: %.3f ms (budget 1 ms), builds on a hit: %s\n", median(hits),
        hitBuiltNothing ? "none" : "SOME");
    std::printf("Running timer over %d s: %d row ticks, %d period loads, %d chart builds (budget 0 loads)\n",
        seconds, ticks, screen.loadCount() - loads, screen.chartBuildCount() - chartBuilds);
    printTableRow("summary period switch, a week of a 50 000-entry year (data, ledger, chart built)",
        figure(week.milliseconds, 1, "ms"), figure(week.bareMilliseconds, 1, "ms") + " (a bare sort)",
        times(week.ratio), "under 50 ms, within 5 ×");
    printTableRow("summary period switch, the whole 50 000-entry year", figure(year.milliseconds, 1, "ms"),
        figure(year.bareMilliseconds, 1, "ms") + " (a bare sort)", times(year.ratio),
        "under 50 ms, within 5 ×");
    printTableRow("summary chart from its cache", figure(median(hits), 3, "ms"), "", "", "under 1 ms");
    printTableRow("summary loads from a running timer's ticks, per minute",
        std::to_string(screen.loadCount() - loads) + " loads", "", "", "0");
    return 0;
}
