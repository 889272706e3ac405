// The clients screen's figures over 300 clients, 1 000 projects, 10 000 tasks, 50 000 entries and
// 2 000 invoices:
// every client's row metrics (the screen's metric refresh) and the busiest client's statistics,
// each paired in every run with a bare loop summing the same entries by client: the least any
// per-client figure must do. Budget: 50 ms each.
#include "clients/ClientDashboardStatsService.h"
#include "clients/views/ClientRowMetrics.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/Median.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int clientCount = 300;
constexpr int projectCount = 1000;
constexpr int taskCount = 10000;
constexpr int entryCount = 50000;
constexpr int invoiceCount = 2000;

struct Store {
    ModelContext *context = nullptr;
    Settings *settings = nullptr;
    QUuid workspaceId;
    QDateTime now;
    std::vector<TimeEntry *> entries;
    Client *busiest = nullptr;
};

Store *store = nullptr;
QHash<QString, double> ratios;
QHash<QString, std::vector<double>> bares;

/// The bare loop: every entry's hours added to its client's, through the same relationships.
qint64 bareSumNanoseconds()
{
    QElapsedTimer timer;
    timer.start();
    QHash<const Client *, double> hours;
    hours.reserve(clientCount);
    for (const TimeEntry *entry : store->entries)
        hours[entry->task()->project()->client()] += entry->effectiveDuration(store->now) / 3600.0;
    benchmark::DoNotOptimize(hours.size());
    return timer.nsecsElapsed();
}

template <typename Work> void pairedRun(benchmark::State &state, const QString &name, Work work)
{
    std::vector<double> runRatios;
    for (auto _ : state) {
        const qint64 bare = bareSumNanoseconds();
        bares[name].push_back(double(bare) / 1e6);
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 elapsed = timer.nsecsElapsed();
        state.SetIterationTime(double(elapsed) / 1e9);
        runRatios.push_back(double(elapsed) / double(bare));
    }
    std::sort(runRatios.begin(), runRatios.end());
    ratios[name] = runRatios[runRatios.size() / 2];
}

void BM_RefreshClientMetrics(benchmark::State &state)
{
    pairedRun(state, u"metrics"_s, [] {
        const ClientMetricsById metrics = ClientMetrics::compute(
            *store->context, store->workspaceId, false, store->now, QTimeZone::utc());
        benchmark::DoNotOptimize(metrics.size());
    });
}

void BM_ComputeStatsOfTheBusiestClient(benchmark::State &state)
{
    pairedRun(state, u"stats"_s, [] {
        const ClientDashboardStats stats
            = ClientDashboardStatsService(*store->context, *store->settings, store->workspaceId)
                  .computeStats(*store->busiest, store->now, QTimeZone::utc());
        benchmark::DoNotOptimize(stats.totalHours);
    });
}

BENCHMARK(BM_RefreshClientMetrics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ComputeStatsOfTheBusiestClient)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    auto container = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, Invoice, InvoiceLineItem, InvoicePayment,
            WorkspaceInvoiceSettings>());
    ModelContext &context = container->mainContext();
    Store data {&context, &settings, QUuid::createUuid(),
        QDateTime(QDate(2026, 6, 30), QTime(18, 0), QTimeZone::utc())};

    // Clients get projects, projects tasks and tasks entries unevenly (a few busy, many quiet), as a
    // freelancer's year does; entries spread over the year before `now`.
    std::mt19937 random(11);
    std::vector<Client *> clients;
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(context.insert(Client::make({.workspaceId = data.workspaceId,
            .name = u"Client %1"_s.arg(i),
            .defaultRate = Decimal(60 + i % 40)})));
        clients.back()->setSupabaseId(QUuid::createUuid());
    }
    std::geometric_distribution<int> skew(0.02);
    std::vector<Project *> projects;
    for (int i = 0; i < projectCount; ++i) {
        Client *client = clients[size_t(std::min(clientCount - 1, skew(random)))];
        projects.push_back(context.insert(Project::make({.workspaceId = data.workspaceId,
            .name = u"Project %1"_s.arg(i),
            .colorHex = u"#34C759"_s,
            .isArchived = i % 17 == 0,
            .client = client})));
    }
    std::vector<TaskItem *> tasks;
    std::uniform_int_distribution<int> anyProject(0, projectCount - 1);
    for (int i = 0; i < taskCount; ++i) {
        tasks.push_back(context.insert(TaskItem::make({.workspaceId = data.workspaceId,
            .name = u"Task %1"_s.arg(i),
            .estimatedHours = i % 3 == 0 ? std::optional(4.0) : std::nullopt,
            .project = projects[size_t(anyProject(random))]})));
    }
    std::uniform_int_distribution<int> anyTask(0, taskCount - 1);
    std::uniform_int_distribution<qint64> minute(0, 365 * 24 * 60 - 1);
    QHash<Client *, int> perClient;
    for (int i = 0; i < entryCount; ++i) {
        TaskItem *task = tasks[size_t(anyTask(random))];
        const QDateTime start = data.now.addSecs(-minute(random) * 60 - 3600);
        data.entries.push_back(context.insert(TimeEntry::make(
            {.startedAt = start, .endedAt = start.addSecs(2700), .durationSeconds = 2700.0, .task = task})));
        ++perClient[task->project()->client()];
    }
    data.busiest = std::max_element(perClient.begin(), perClient.end()).key();
    // Invoices of every state, skewed to the busy clients like the work; a third partly paid.
    const QString statuses[] {u"draft"_s, u"sent"_s, u"sent"_s, u"paid"_s};
    std::uniform_int_distribution<int> anyDay(0, 364);
    for (int i = 0; i < invoiceCount; ++i) {
        const Client *client = clients[size_t(std::min(clientCount - 1, skew(random)))];
        const QDateTime issued = data.now.addDays(-anyDay(random));
        Invoice *invoice = context.insert(Invoice::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = data.workspaceId,
            .invoiceNumber = QString::number(i + 1),
            .status = statuses[i % 4],
            .issuedAt = issued,
            .dueAt = issued.addDays(30),
            .total = Decimal(500 + i % 700),
            .clientSupabaseId = client->supabaseId()}));
        if (i % 3 == 0) {
            context.insert(InvoicePayment::make({.invoiceId = invoice->id(),
                .amount = Decimal(200),
                .paidAt = issued.addDays(10),
                .invoice = invoice}));
        }
    }
    context.save(u"bench"_s);
    store = &data;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[name, seconds] : reporter.seconds) {
        const bool metrics = name.find("Metrics") != std::string::npos;
        const QString key = metrics ? u"metrics"_s : u"stats"_s;
        std::printf(
            "%s: %.1f ms (budget 50 ms), %.2f x a bare sum of the entries by client (median of pairs)\n",
            name.c_str(), seconds * 1000, ratios.value(key));
        printTableRow(metrics
                ? "row metrics of 300 clients (refreshClientMetrics; 50000 entries, 2000 invoices)"
                : "statistics of the busiest client (computeStats; "
                    + std::to_string(perClient.value(data.busiest)) + " of 50000 entries)",
            figure(seconds * 1000, 1, "ms"), figure(median(bares[key]), 1, "ms") + " (a bare sum by client)",
            times(ratios.value(key)), "under 50 ms");
    }
    benchmark::Shutdown();
    return 0;
}
