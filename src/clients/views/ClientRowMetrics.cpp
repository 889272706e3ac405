#include "clients/views/ClientRowMetrics.h"
#include "clients/views/ClientOrder.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "money/MoneySettlement.h"
#include "money/MoneySum.h"
#include "money/WorkspaceCurrency.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace {

/// The later of two instants as milliseconds since 1970; an invalid date is none.
void takeLater(std::optional<qint64> &latest, const QDateTime &candidate)
{
    if (!candidate.isValid())
        return;
    const qint64 ms = candidate.toMSecsSinceEpoch();
    if (!latest || ms > *latest)
        latest = ms;
}

/// Overdue count and what is still owed, summed only in `currency`.
void addInvoiceFigures(ClientRowMetrics &row, const QList<const Invoice *> &invoices, const QString &currency,
    const QDateTime &now)
{
    MoneySum owed(currency);
    for (const Invoice *invoice : invoices) {
        row.invoiceIds.append(invoice->id());
        if (invoice->invoiceStatus() == InvoiceStatus::Paid)
            continue;
        // A balance that shows as 0.00 is paid, whatever the status still says.
        const Decimal due = MoneySettlement::outstanding(invoice->total(), invoice->amountPaid());
        if (invoice->isOverdue(now) && due > 0)
            ++row.overdueInvoiceCount;
        owed.add(due, invoice->currency());
        if (invoice->currency() != currency && due > 0)
            row.owesInOtherCurrencies = true;
    }
    row.outstandingBalance = owed.total();
}

} // namespace

namespace ClientMetrics {

bool isFresher(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid())
        return false;
    return !b.isValid() || a > b;
}

ClientMetricsById compute(const ModelContext &context, const std::optional<QUuid> &workspaceId,
    bool showArchivedProjects, const QDateTime &now, const QTimeZone &zone)
{
    // The listed projects once, in name order, grouped by their client.
    QHash<QUuid, QList<const Project *>> projectsByClient;
    if (workspaceId) {
        std::vector<Project *> projects = context.fetch<Project>({[&](const Project &project) {
            return project.client() && project.workspaceId() == workspaceId
                && (showArchivedProjects || !project.isArchived());
        }});
        ClientOrder::sortProjectsByName(projects);
        for (const Project *project : projects)
            projectsByClient[project->client()->id()].append(project);
    }

    // Every invoice once, by due date, grouped by its client's backend id.
    QHash<QUuid, QList<const Invoice *>> invoicesByClient;
    std::vector<Invoice *> invoices = context.fetch<Invoice>(
        {[](const Invoice &invoice) { return invoice.clientSupabaseId().has_value(); }});
    std::stable_sort(invoices.begin(), invoices.end(),
        [](const Invoice *a, const Invoice *b) { return a->dueAt() < b->dueAt(); });
    for (const Invoice *invoice : invoices)
        invoicesByClient[*invoice->clientSupabaseId()].append(invoice);
    QHash<QUuid, QString> currencies; // by workspace id; a null id for none

    ClientMetricsById metrics;
    const std::vector<Client *> clients = context.fetch<Client>();
    metrics.reserve(qsizetype(clients.size()));
    // The window's day starts once for every client: each is a conversion in the zone.
    const ClientDayHours noDays(ClientRowMetrics::sparklineDays, now, zone);
    for (const Client *client : clients) {
        ClientRowMetrics row;
        ClientDayHours days = noDays;
        std::optional<qint64> latest;
        for (const Project *project : projectsByClient.value(client->id())) {
            row.projectIds.append(project->id());
            takeLater(latest, project->updatedAt());
            for (const TaskItem *task : project->tasks()) {
                if (!task->isArchived())
                    ++row.taskCount;
                // Each start read once: this walk over every entry is most of the refresh.
                for (const TimeEntry *entry : task->timeEntries()) {
                    const QDateTime &started = entry->startedAt();
                    if (!started.isValid())
                        continue;
                    const qint64 startedMs = started.toMSecsSinceEpoch();
                    if (!latest || startedMs > *latest)
                        latest = startedMs;
                    days.add(startedMs, *entry);
                }
            }
        }
        if (client->supabaseId()) {
            const QUuid workspace = client->workspaceId().value_or(QUuid());
            auto currency = currencies.find(workspace);
            if (currency == currencies.end())
                currency
                    = currencies.insert(workspace, WorkspaceCurrency::code(context, client->workspaceId()));
            addInvoiceFigures(row, invoicesByClient.value(*client->supabaseId()), *currency, now);
        }
        takeLater(latest, client->updatedAt());
        takeLater(latest, client->createdAt());
        if (latest)
            row.freshnessDate = QDateTime::fromMSecsSinceEpoch(*latest, QTimeZone::utc());
        row.activitySparkline = days.days();
        metrics.insert(client->id(), std::move(row));
    }
    return metrics;
}

} // namespace ClientMetrics
