// The costly paths of invoicing: the new-invoice sheet's unbilled list over 50 000 entries of a
// year (budget 50 ms, as a year's summary by day); the merge of a workspace's full invoice fetch,
// 1 000 invoices with 10 000 lines and 2 000 payments, saved (budget 500 ms, as a full pull); and the
// invoice list over 5 000 invoices of 300 clients: one keystroke of the search, filtered, grouped and
// applied to the list model (budget 8 ms, as a search per keystroke), and the derived data rebuilt
// after a fetch (budget 50 ms).
#include "invoices/NewInvoiceSheetModel.h"
#include "invoices/views/list/InvoiceListModel.h"
#include "invoices/views/list/InvoiceListRows.h"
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
#include "sync/invoices/InvoiceMerge.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const auto invoiceBenchTypes = modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice,
    InvoiceLineItem, InvoicePayment, WorkspaceInvoiceSettings>;

void unbilledListOverAYear(benchmark::State &state)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    auto store = ModelContainer::open(StoreConfiguration::memory(), invoiceBenchTypes());
    ModelContext &context = store->mainContext();
    const QUuid workspace = QUuid::createUuid();
    const QUuid user = QUuid::createUuid();
    Client *client = context.insert(Client::make({.workspaceId = workspace, .name = u"Acme"_s}));
    std::vector<TaskItem *> tasks;
    for (int p = 0; p < 20; ++p) {
        Project *project = context.insert(Project::make({.workspaceId = workspace,
            .name = u"P%1"_s.arg(p),
            .defaultRate = Decimal(90),
            .client = p % 2 == 0 ? client : nullptr}));
        for (int t = 0; t < 10; ++t)
            tasks.push_back(context.insert(TaskItem::make({.name = u"T%1"_s.arg(t), .project = project})));
    }
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 50000; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 630);
        context.insert(TimeEntry::make({.startedAt = at,
            .endedAt = at.addSecs(600),
            .task = tasks[size_t(i) % tasks.size()],
            .userId = user,
            .workspaceId = workspace}));
    }
    context.save(u"bench"_s);
    NewInvoiceSheetModel::Dependencies deps;
    deps.context = &context;
    deps.settings = &settings;
    deps.session = [&] { return InvoiceSheetSession {workspace, user}; };
    NewInvoiceSheetModel sheet(deps, nullptr);
    const QString id = client->id().toString();
    sheet.setSelectedClientIdText(id);
    state.counters["listed"] = double(sheet.unbilledEntryIds().size());
    sheet.setSelectedClientIdText(QString());
    for (auto _ : state) {
        sheet.setSelectedClientIdText(id);
        benchmark::DoNotOptimize(sheet.unbilledEntryIds().size());
        state.PauseTiming();
        sheet.setSelectedClientIdText(QString());
        state.ResumeTiming();
    }
}

PulledInvoices largeFetch(const QUuid &workspace)
{
    PulledInvoices rows;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (int i = 0; i < 1000; ++i) {
        RemoteInvoice invoice {QUuid::createUuid(), workspace, QUuid::createUuid(), QString::number(i),
            u"sent"_s, at, at.addDays(30), std::nullopt, Decimal(900), *Decimal::fromString(u"0.085"),
            Decimal(76), Decimal(976), u"USD"_s, u"INV-"_s, at, at};
        rows.invoices.append(invoice);
        for (int l = 0; l < 10; ++l)
            rows.lines.append({QUuid::createUuid(), invoice.id, u"Line %1"_s.arg(l), Decimal(1), Decimal(90),
                Decimal(90), QUuid::createUuid(), u"Site"_s, at, at});
        for (int p = 0; p < 2; ++p)
            rows.payments.append(
                {QUuid::createUuid(), invoice.id, Decimal(100), at, u"bank"_s, std::nullopt, at, at});
    }
    return rows;
}

void mergeOfAFullFetch(benchmark::State &state)
{
    const QUuid workspace = QUuid::createUuid();
    const PulledInvoices rows = largeFetch(workspace);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = ModelContainer::open(StoreConfiguration::memory(), invoiceBenchTypes());
        state.ResumeTiming();
        const QSet<QUuid> agreed = InvoiceMerge::agreedIds(store->mainContext(), workspace);
        InvoiceMerge::mergePulled(
            store->mainContext(), rows, workspace, agreed, QDateTime::currentDateTimeUtc());
        store->mainContext().save(u"bench"_s);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

/// 5 000 invoices of 300 clients in every state, some in a second currency.
std::unique_ptr<ModelContainer> invoiceListStore(const QUuid &workspace)
{
    auto store = ModelContainer::open(StoreConfiguration::memory(), invoiceBenchTypes());
    ModelContext &context = store->mainContext();
    std::vector<QUuid> clients;
    for (int c = 0; c < 300; ++c) {
        clients.push_back(QUuid::createUuid());
        context.insert(Client::make(
            {.supabaseId = clients.back(), .workspaceId = workspace, .name = u"Client %1"_s.arg(c)}));
    }
    const QStringList statuses {u"draft"_s, u"sent"_s, u"paid"_s};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 5000; ++i) {
        context.insert(Invoice::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = workspace,
            .invoiceNumber = i % 7 == 0 ? QString() : QString::number(i),
            .status = statuses[i % 3],
            .issuedAt = now.addDays(-60 + i % 90),
            .dueAt = now.addDays(-30 + i % 90),
            .total = Decimal(100 + i),
            .currency = i % 11 == 0 ? u"EUR"_s : u"USD"_s,
            .clientSupabaseId = clients[size_t(i) % clients.size()]}));
    }
    context.save(u"bench"_s);
    return store;
}

InvoiceListModel::Services invoiceListServices(ModelContext &context, const QUuid &workspace)
{
    InvoiceListModel::Services services;
    services.context = &context;
    services.fixedWorkspace = workspace;
    services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return services;
}

void invoiceListSearchKeystroke(benchmark::State &state)
{
    const QUuid workspace = QUuid::createUuid();
    auto store = invoiceListStore(workspace);
    InvoiceListModel list(invoiceListServices(store->mainContext(), workspace));
    list.setShown(true);
    list.selectFilter(int(InvoiceQuickFilter::Unpaid));
    const QStringList typing {u"c"_s, u"cl"_s, u"client 1"_s, u"client 12"_s, u"client 1"_s, u""_s, u"4"_s};
    qsizetype step = 0;
    for (auto _ : state) {
        list.setSearchText(typing[step++ % typing.size()]);
        benchmark::DoNotOptimize(list.rows()->count());
    }
    state.counters["invoices"] = double(list.derivedData().invoices.size());
}

void invoiceListRebuildAfterAFetch(benchmark::State &state)
{
    const QUuid workspace = QUuid::createUuid();
    auto store = invoiceListStore(workspace);
    ModelContext &context = store->mainContext();
    InvoiceListModel list(invoiceListServices(context, workspace));
    list.setShown(true);
    Invoice *touched = context.fetch<Invoice>().front();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touched->setTotal(Decimal(++round));
        state.ResumeTiming();
        // The save's change signal rebuilds the derived data and regroups the list.
        context.save(u"bench fetch"_s);
        benchmark::DoNotOptimize(list.rows()->count());
    }
}

} // namespace

BENCHMARK(invoiceListSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(invoiceListRebuildAfterAFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(unbilledListOverAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(mergeOfAFullFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*.info=false"_s);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
