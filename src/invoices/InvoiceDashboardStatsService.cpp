#include "invoices/InvoiceDashboardStatsService.h"

#include "invoices/InvoicePipeline.h"
#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TimeEntry.h"
#include "money/MoneySettlement.h"
#include "money/WorkspaceCurrency.h"
#include "platform/store/ModelContext.h"

#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QString unknownClientName = u"Unknown"_s;

/// Whole days from `due` to `now` in the zone's calendar: 23 hours are 0, before the due date negative.
qint64 statsDaysPastDue(const QDateTime &due, const QDateTime &now, const QTimeZone &zone)
{
    if (!due.isValid())
        return 0;
    const QDateTime from = due.toTimeZone(zone);
    const QDateTime to = now.toTimeZone(zone);
    qint64 days = from.date().daysTo(to.date());
    // A day counts once the time of day has come round again.
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    return days;
}

QString statsStatusLabel(const Invoice &invoice, const QDateTime &now)
{
    if (invoice.isOverdue(now))
        return u"Overdue"_s;
    switch (invoice.invoiceStatus()) {
    case InvoiceStatus::Sent:
        return u"Sent"_s;
    case InvoiceStatus::Paid:
        return u"Paid"_s;
    case InvoiceStatus::Draft:
        break;
    }
    return u"Draft"_s;
}

Decimal statsBalance(const Invoice &invoice)
{
    const Decimal balance = MoneySettlement::outstanding(invoice.total(), invoice.amountPaid());
    return balance > Decimal() ? balance : Decimal();
}

/// A stable sort, highest key first, through indices: the rows themselves are only copied once.
template <typename T, typename Key> void statsSortDescending(QList<T> &list, Key key)
{
    std::vector<qsizetype> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return key(list.at(a)) > key(list.at(b)); });
    QList<T> sorted;
    sorted.reserve(list.size());
    for (qsizetype index : order)
        sorted.append(list.at(index));
    list = std::move(sorted);
}

struct StatsAccumulators {
    Decimal invoiced, outstanding, paid, overdue, draft;
    InvoiceDashboardStats::ReceivablesAging aging;
    qint64 outstandingCount = 0;
    qint64 overdueCount = 0;
    QList<double> daysToPay;
    QHash<QString, InvoiceDashboardStats::MonthlyInvoiceData> monthly;
    QHash<QUuid, InvoiceDashboardStats::ClientRevenue> clientRevenue;
    QHash<QUuid, InvoiceDashboardStats::ProjectRevenue> projectRevenue;
    QList<QUuid> projectOrder;
};

void statsAddAging(InvoiceDashboardStats::ReceivablesAging &aging, qint64 days, const Decimal &amount)
{
    if (days <= 0)
        aging.current += amount;
    else if (days <= 30)
        aging.days1To30 += amount;
    else if (days <= 60)
        aging.days31To60 += amount;
    else if (days <= 90)
        aging.days61To90 += amount;
    else
        aging.daysOver90 += amount;
}

/// Line items name their project by text: the first project of the invoice's client with that
/// trimmed name receives the line's amount.
using StatsProjectsByName = QHash<QString, const Project *>;

/// Each client's projects by trimmed name, once per computation; the first of a name wins.
QHash<QUuid, StatsProjectsByName> statsProjectsByClient(const std::vector<Project *> &projects)
{
    QHash<QUuid, StatsProjectsByName> byClient;
    for (const Project *project : projects) {
        const Client *client = project->client();
        const QString key = project->name().trimmed();
        if (!client || !client->supabaseId() || key.isEmpty())
            continue;
        StatsProjectsByName &names = byClient[*client->supabaseId()];
        if (!names.contains(key))
            names.insert(key, project);
    }
    return byClient;
}

void statsAddProjectRevenue(StatsAccumulators &acc, const Invoice &invoice, const StatsProjectsByName &byName)
{
    for (const InvoiceLineItem *line : invoice.lineItems()) {
        if (!line->projectName())
            continue;
        const Project *project = byName.value(line->projectName()->trimmed());
        if (!project)
            continue;
        auto found = acc.projectRevenue.find(project->id());
        if (found == acc.projectRevenue.end()) {
            found = acc.projectRevenue.insert(
                project->id(), {project->id(), project->name(), project->colorHex(), Decimal()});
            acc.projectOrder.append(project->id());
        }
        found->totalRevenue += line->amount();
    }
}

} // namespace

InvoiceDashboardStatsService::InvoiceDashboardStatsService(
    const ModelContext &context, const Settings &settings)
    : m_context(context)
    , m_settings(settings)
{
}

InvoiceDashboardStats InvoiceDashboardStatsService::computeStats(
    const QUuid &workspaceId, const QDateTime &now, const QTimeZone &zone) const
{
    InvoiceDashboardStats stats;
    stats.currencyCode = WorkspaceCurrency::code(m_context, workspaceId);

    // The workspace's clients, and through them its invoices and projects.
    std::vector<Client *> clients;
    QSet<QUuid> clientIds;
    QHash<QUuid, const Client *> clientsById;
    for (Client *client : m_context.fetch<Client>()) {
        if (client->workspaceId() != workspaceId)
            continue;
        clients.push_back(client);
        if (client->supabaseId()) {
            clientIds.insert(*client->supabaseId());
            clientsById.insert(*client->supabaseId(), client);
        }
    }
    std::vector<Invoice *> invoices;
    for (Invoice *invoice : m_context.fetch<Invoice>()) {
        if (!invoice->clientSupabaseId() || !clientIds.contains(*invoice->clientSupabaseId()))
            continue;
        // One currency per figure: an invoice in another currency is counted, not added.
        if (invoice->currency() != stats.currencyCode) {
            ++stats.leftOutInvoiceCount;
            continue;
        }
        invoices.push_back(invoice);
    }
    std::vector<Project *> projects;
    for (Project *project : m_context.fetch<Project>()) {
        const Client *client = project->client();
        if (client && client->supabaseId() && clientIds.contains(*client->supabaseId()))
            projects.push_back(project);
    }
    std::vector<TimeEntry *> entries;
    bool anyRunning = false;
    for (TimeEntry *entry : m_context.fetch<TimeEntry>()) {
        if (entry->workspaceId() == workspaceId) {
            entries.push_back(entry);
            anyRunning = anyRunning || !entry->endedAt();
        }
    }
    stats.stableUntil = anyRunning ? now : now.toTimeZone(zone).date().addDays(1).startOfDay(zone);
    for (const Invoice *invoice : invoices) {
        if (invoice->dueAt() > now)
            stats.stableUntil = std::min(stats.stableUntil, invoice->dueAt());
    }

    StatsAccumulators acc;
    const QHash<QUuid, StatsProjectsByName> projectsByClient = statsProjectsByClient(projects);
    QList<QString> monthOrder;
    QList<QUuid> clientOrder;
    for (const Invoice *invoice : invoices) {
        const InvoiceStatus status = invoice->invoiceStatus();
        acc.invoiced += invoice->total();
        acc.paid += invoice->amountPaid();
        if (status == InvoiceStatus::Draft) {
            acc.draft += invoice->total();
        } else if (status == InvoiceStatus::Sent) {
            const Decimal balance = statsBalance(*invoice);
            if (balance > Decimal()) {
                acc.outstanding += balance;
                ++acc.outstandingCount;
                if (invoice->isOverdue(now)) {
                    acc.overdue += balance;
                    ++acc.overdueCount;
                }
                statsAddAging(acc.aging, statsDaysPastDue(invoice->dueAt(), now, zone), balance);
            }
        } else {
            std::optional<QDateTime> latest;
            for (const InvoicePayment *payment : invoice->payments()) {
                if (!latest || payment->paidAt() > *latest)
                    latest = payment->paidAt();
            }
            if (latest && invoice->issuedAt().isValid()) {
                const double days = double(invoice->issuedAt().msecsTo(*latest)) / 86400000.0;
                if (days >= 0)
                    acc.daysToPay.append(days);
            }
        }

        const QDateTime issued = invoice->issuedAt().toTimeZone(zone);
        const QString key = u"%1-%2"_s.arg(issued.date().year()).arg(issued.date().month());
        auto month = acc.monthly.find(key);
        if (month == acc.monthly.end()) {
            month = acc.monthly.insert(
                key, {key, InvoicePipeline::startOfMonth(invoice->issuedAt(), zone), {}});
            monthOrder.append(key);
        }
        month->amount += invoice->total();

        if (status == InvoiceStatus::Draft)
            continue;
        const QUuid cid = *invoice->clientSupabaseId();
        auto revenue = acc.clientRevenue.find(cid);
        if (revenue == acc.clientRevenue.end()) {
            const Client *client = clientsById.value(cid);
            revenue
                = acc.clientRevenue.insert(cid, {cid, client ? client->name() : unknownClientName, {}, 0});
            clientOrder.append(cid);
        }
        revenue->totalRevenue += invoice->total();
        ++revenue->invoiceCount;
        statsAddProjectRevenue(acc, *invoice, projectsByClient.value(cid));
    }

    // Each entry priced once, for the totals and the weekly series; the setting read once.
    const std::vector<InvoicePipeline::PricedEntry> priced
        = InvoicePipeline::pricedEntries(entries, now, TimeEntry::defaultHourlyRate(m_settings));
    for (const InvoicePipeline::PricedEntry &entry : priced) {
        if (entry.kind == InvoicePipeline::PricedEntry::Kind::Billed) {
            stats.totalBilled += entry.amount;
            stats.billedHours += entry.hours;
        } else if (entry.kind == InvoicePipeline::PricedEntry::Kind::Unbilled) {
            stats.totalUnbilled += entry.amount;
            stats.unbilledHours += entry.hours;
        }
    }

    stats.totalInvoiced = acc.invoiced;
    stats.totalOutstanding = acc.outstanding;
    stats.totalPaid = acc.paid;
    stats.totalOverdue = acc.overdue;
    stats.draftAmount = acc.draft;
    stats.outstandingInvoiceCount = acc.outstandingCount;
    stats.overdueInvoiceCount = acc.overdueCount;
    stats.receivablesAging = acc.aging;
    if (!acc.daysToPay.isEmpty()) {
        double sum = 0;
        for (double days : acc.daysToPay)
            sum += days;
        stats.averageDaysToPay = sum / double(acc.daysToPay.size());
    }

    for (const QString &key : monthOrder)
        stats.monthlyData.append(acc.monthly.value(key));
    std::stable_sort(stats.monthlyData.begin(), stats.monthlyData.end(),
        [](const auto &a, const auto &b) { return a.month < b.month; });
    for (const QUuid &cid : clientOrder)
        stats.topClients.append(acc.clientRevenue.value(cid));
    statsSortDescending(stats.topClients, [](const auto &row) { return row.totalRevenue; });
    stats.topClients = stats.topClients.mid(0, 5);
    for (const QUuid &pid : acc.projectOrder)
        stats.topProjects.append(acc.projectRevenue.value(pid));
    statsSortDescending(stats.topProjects, [](const auto &row) { return row.totalRevenue; });
    stats.topProjects = stats.topProjects.mid(0, 5);

    std::vector<Invoice *> byIssue = invoices;
    std::stable_sort(byIssue.begin(), byIssue.end(),
        [](const Invoice *a, const Invoice *b) { return a->issuedAt() > b->issuedAt(); });
    for (size_t i = 0; i < byIssue.size() && i < 10; ++i) {
        const Invoice &invoice = *byIssue[i];
        const bool overdue = invoice.isOverdue(now);
        const std::optional<QUuid> &cid = invoice.clientSupabaseId();
        const Client *client = cid ? clientsById.value(*cid) : nullptr;
        stats.recentInvoices.append({invoice.id(), invoice.supabaseId(), invoice.invoiceNumber(),
            client ? client->name() : unknownClientName, invoice.total(), statsStatusLabel(invoice, now),
            invoice.dueAt(), overdue,
            overdue ? std::max<qint64>(0, statsDaysPastDue(invoice.dueAt(), now, zone)) : 0});
    }

    stats.pipelineSeries = InvoicePipeline::buildPipelineSeries(invoices, priced, 52, now, zone);
    stats.outstandingSparkline = InvoicePipeline::buildOutstandingSparkline(invoices, 12, now, zone);
    for (const auto &week :
        stats.pipelineSeries.mid(std::max<qsizetype>(0, stats.pipelineSeries.size() - 12))) {
        stats.revenueSparkline.append(week.paidAmount);
        stats.unbilledSparkline.append(week.unbilledAmount);
    }

    // Revenue is what was sent or paid, issued within the month.
    const QDateTime thisMonth = InvoicePipeline::startOfMonth(now, zone);
    const QDate firstDay = thisMonth.date();
    const QDateTime nextMonth(firstDay.addMonths(1), QTime(0, 0), zone);
    const QDateTime lastMonth(firstDay.addMonths(-1), QTime(0, 0), zone);
    Decimal lastMonthRevenue;
    for (const Invoice *invoice : invoices) {
        if (invoice->invoiceStatus() == InvoiceStatus::Draft)
            continue;
        const QDateTime &issued = invoice->issuedAt();
        if (issued >= thisMonth && issued < nextMonth)
            stats.revenueThisMonth += invoice->total();
        else if (issued >= lastMonth && issued < thisMonth)
            lastMonthRevenue += invoice->total();
    }
    stats.revenueMoMDelta = InvoicePipeline::relativeChange(lastMonthRevenue, stats.revenueThisMonth);
    stats.overdueClients = buildOverdueClients(invoices, clientsById, now, zone);
    return stats;
}

QList<InvoiceDashboardStats::OverdueClient> InvoiceDashboardStatsService::buildOverdueClients(
    const std::vector<Invoice *> &invoices, const QHash<QUuid, const Client *> &clientsById,
    const QDateTime &now, const QTimeZone &zone)
{
    QHash<QUuid, InvoiceDashboardStats::OverdueClient> buckets;
    QList<QUuid> order;
    for (const Invoice *invoice : invoices) {
        if (!invoice->isOverdue(now) || !invoice->clientSupabaseId())
            continue;
        const Decimal balance = statsBalance(*invoice);
        if (!(balance > Decimal()))
            continue;
        const qint64 days = std::max<qint64>(0, statsDaysPastDue(invoice->dueAt(), now, zone));
        const QUuid cid = *invoice->clientSupabaseId();
        auto bucket = buckets.find(cid);
        if (bucket == buckets.end()) {
            const Client *client = clientsById.value(cid);
            InvoiceDashboardStats::OverdueClient fresh;
            fresh.id = cid;
            fresh.clientName = client ? client->name() : unknownClientName;
            if (client && client->email() && !client->email()->trimmed().isEmpty())
                fresh.clientEmail = client->email();
            bucket = buckets.insert(cid, fresh);
            order.append(cid);
        }
        bucket->overdueTotal += balance;
        ++bucket->invoiceCount;
        bucket->oldestDaysPastDue = std::max(bucket->oldestDaysPastDue, days);
        bucket->invoices.append({invoice->id(), invoice->supabaseId(), invoice->invoiceNumber(), balance,
            invoice->dueAt(), days});
    }
    QList<InvoiceDashboardStats::OverdueClient> clients;
    for (const QUuid &cid : order) {
        InvoiceDashboardStats::OverdueClient client = buckets.value(cid);
        statsSortDescending(client.invoices, [](const auto &row) { return row.daysPastDue; });
        clients.append(client);
    }
    statsSortDescending(clients, [](const auto &row) { return row.overdueTotal; });
    return clients;
}
