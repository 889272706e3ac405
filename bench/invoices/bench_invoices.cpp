// The two costly paths of invoicing: the new-invoice sheet's unbilled list over 50 000 entries of a
// year (budget 50 ms, as a year's summary by day) and the merge of a workspace's full invoice fetch,
// 1 000 invoices with 10 000 lines and 2 000 payments, saved (budget 500 ms, as a full pull).
#include "invoices/NewInvoiceSheetModel.h"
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
        InvoiceMerge::mergePulled(store->mainContext(), rows, workspace, QDateTime::currentDateTimeUtc());
        store->mainContext().save(u"bench"_s);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

} // namespace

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
