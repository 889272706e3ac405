// The invoice dashboard's figures (computeStats) over 1 000 invoices, 300 clients, 1 000 projects and
// 50 000 entries, paired in every run with a bare loop that sums the same entries and invoices: the
// least any dashboard must read. Budget: 50 ms.
#include "invoices/InvoiceDashboardStatsService.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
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
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int clientCount = 300;
constexpr int projectCount = 1000;
constexpr int invoiceCount = 1000;
constexpr int entryCount = 50000;

struct DashboardData {
    ModelContext *context = nullptr;
    Settings *settings = nullptr;
    QUuid workspaceId;
    QDateTime now;
    std::vector<TimeEntry *> entries;
    std::vector<Invoice *> invoices;
};

DashboardData *data = nullptr;
std::vector<double> ratioRuns;
std::vector<double> bareRuns;

/// The bare loop: every entry's hours and every invoice's total added up.
qint64 bareNanoseconds()
{
    QElapsedTimer timer;
    timer.start();
    double hours = 0;
    for (const TimeEntry *entry : data->entries)
        hours += entry->effectiveDuration(data->now) / 3600.0;
    Decimal total;
    for (const Invoice *invoice : data->invoices)
        total += invoice->total();
    benchmark::DoNotOptimize(hours);
    benchmark::DoNotOptimize(total);
    return timer.nsecsElapsed();
}

void BM_ComputeDashboardStats(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 bare = bareNanoseconds();
        bareRuns.push_back(double(bare) / 1e6);
        QElapsedTimer timer;
        timer.start();
        const InvoiceDashboardStats stats = InvoiceDashboardStatsService(*data->context, *data->settings)
                                                .computeStats(data->workspaceId, data->now, QTimeZone::utc());
        benchmark::DoNotOptimize(stats.totalInvoiced);
        const qint64 elapsed = timer.nsecsElapsed();
        state.SetIterationTime(double(elapsed) / 1e9);
        ratioRuns.push_back(double(elapsed) / double(bare));
    }
}

BENCHMARK(BM_ComputeDashboardStats)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    auto container = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
            InvoicePayment, WorkspaceInvoiceSettings>());
    ModelContext &context = container->mainContext();
    DashboardData store {&context, &settings, QUuid::createUuid(),
        QDateTime(QDate(2026, 6, 30), QTime(18, 0), QTimeZone::utc())};

    std::mt19937 random(7);
    std::vector<Client *> clients;
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(context.insert(Client::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = store.workspaceId,
            .name = u"Client %1"_s.arg(i),
            .defaultRate = Decimal(60 + i % 40)})));
    }
    std::vector<Project *> projects;
    for (int i = 0; i < projectCount; ++i) {
        projects.push_back(context.insert(Project::make({.workspaceId = store.workspaceId,
            .name = u"Project %1"_s.arg(i),
            .colorHex = u"#34C759"_s,
            .client = clients[size_t(i % clientCount)]})));
    }
    std::vector<TaskItem *> tasks;
    for (Project *project : projects) {
        tasks.push_back(context.insert(
            TaskItem::make({.workspaceId = store.workspaceId, .name = u"Work"_s, .project = project})));
    }
    std::uniform_int_distribution<int> anyTask(0, projectCount - 1);
    std::uniform_int_distribution<qint64> minute(0, 365 * 24 * 60 - 1);
    for (int i = 0; i < entryCount; ++i) {
        const QDateTime start = store.now.addSecs(-minute(random) * 60 - 3600);
        store.entries.push_back(context.insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(2700),
            .isBillable = i % 4 != 0,
            .billingStatusRaw = i % 3 == 0 ? std::optional(u"invoiced"_s) : std::nullopt,
            .durationSeconds = 2700.0,
            .task = tasks[size_t(anyTask(random))],
            .workspaceId = store.workspaceId})));
    }
    const QStringList statuses {u"draft"_s, u"sent"_s, u"paid"_s};
    std::uniform_int_distribution<int> day(0, 364);
    for (int i = 0; i < invoiceCount; ++i) {
        const QDateTime issued = store.now.addDays(-day(random));
        Project *project = projects[size_t(i % projectCount)];
        Invoice *invoice = context.insert(Invoice::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = store.workspaceId,
            .invoiceNumber = QString::number(i),
            .status = statuses.at(i % 3),
            .issuedAt = issued,
            .dueAt = issued.addDays(30),
            .total = Decimal(500 + i),
            .clientSupabaseId = project->client()->supabaseId()}));
        for (int line = 0; line < 3; ++line) {
            context.insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
                .amount = Decimal(100 + line),
                .projectName = project->name(),
                .invoice = invoice}));
        }
        if (i % 3 != 0)
            context.insert(InvoicePayment::make({.invoiceId = invoice->id(),
                .amount = Decimal(200),
                .paidAt = issued.addDays(10),
                .invoice = invoice}));
        store.invoices.push_back(invoice);
    }
    context.save(u"bench"_s);
    data = &store;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::sort(ratioRuns.begin(), ratioRuns.end());
    const double ratio = ratioRuns.empty() ? 0 : ratioRuns[ratioRuns.size() / 2];
    for (const auto &[name, seconds] : reporter.seconds) {
        std::printf(
            "%s: %.1f ms (budget 50 ms), %.2f x a bare sum of the entries and invoices (median of pairs)\n",
            name.c_str(), seconds * 1000, ratio);
        printTableRow("the invoice dashboard (computeStats; 1 000 invoices, 300 clients, 50000 entries)",
            figure(seconds * 1000, 1, "ms"), figure(median(bareRuns), 1, "ms") + " (a bare sum)",
            times(ratio), "under 50 ms");
    }
    benchmark::Shutdown();
    return 0;
}
