#include "clients/ClientDashboardStatsService.h"

#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "money/MoneySettlement.h"
#include "money/MoneySum.h"
#include "money/WorkspaceCurrency.h"
#include "platform/store/ModelContext.h"

#include <cmath>

namespace {

/// Seconds as an exact decimal: whole seconds as integers, a fraction through its shortest text.
Decimal statsSecondsDecimal(double seconds)
{
    if (seconds == std::floor(seconds) && std::abs(seconds) < 1e15)
        return Decimal(qint64(seconds));
    return Decimal::fromJson(QJsonValue(seconds)).value_or(Decimal());
}

} // namespace

ClientDashboardStatsService::ClientDashboardStatsService(
    const ModelContext &context, const Settings &settings, std::optional<QUuid> workspaceId)
    : m_context(context)
    , m_settings(settings)
    , m_workspaceId(workspaceId)
{
}

ClientDashboardStats ClientDashboardStatsService::computeStats(
    const Client &client, const QDateTime &now, const QTimeZone &zone) const
{
    ClientDashboardStats stats;
    // The client's own workspace decides the currency, whichever workspace is current.
    stats.currencyCode
        = WorkspaceCurrency::code(m_context, client.workspaceId() ? client.workspaceId() : m_workspaceId);
    ClientDayHours days(dayCount, now, zone);
    Decimal revenueTimesSeconds;

    // The client's entries are those of its active projects' tasks: walked through the
    // relationships, so the cost follows the client's entries, not the store's.
    for (const Project *project : client.projects()) {
        if (project->isArchived())
            continue;
        double projectHours = 0;
        std::optional<double> estimate;
        for (const TaskItem *task : project->tasks()) {
            if (task->estimatedHours())
                estimate = estimate.value_or(0) + *task->estimatedHours();
            for (const TimeEntry *entry : task->timeEntries()) {
                const double seconds = entry->effectiveDuration(now);
                const double hours = seconds / 3600.0;
                projectHours += hours;
                days.add(entry->startedAt(), hours);
                if (!entry->isBillable() || entry->billingStatus() == BillingStatus::NonBillable)
                    continue;
                if (const std::optional<Decimal> rate = entry->effectiveHourlyRate(m_settings))
                    revenueTimesSeconds += *rate * statsSecondsDecimal(seconds);
            }
        }
        stats.totalHours += projectHours;
        stats.projectProgresses.append(
            {project->id(), project->name(), project->colorHex(), estimate, projectHours});
    }
    stats.billableRevenue = revenueTimesSeconds.isZero() ? Decimal() : revenueTimesSeconds / Decimal(3600);
    stats.dailyHours = days.days();
    addInvoiceFigures(stats, client);
    return stats;
}

void ClientDashboardStatsService::addInvoiceFigures(ClientDashboardStats &stats, const Client &client) const
{
    if (!client.supabaseId())
        return;
    // Sums never mix currencies: invoices in another currency are counted apart.
    MoneySum invoiced(stats.currencyCode);
    MoneySum outstanding(stats.currencyCode);
    const std::vector<Invoice *> invoices = m_context.fetch<Invoice>(
        {[&](const Invoice &invoice) { return invoice.clientSupabaseId() == client.supabaseId(); }});
    for (const Invoice *invoice : invoices) {
        if (invoice->currency() != stats.currencyCode) {
            ++stats.otherCurrencyInvoiceCount;
            continue;
        }
        const InvoiceStatus status = invoice->invoiceStatus();
        if (invoice->status() == rawValue(InvoiceStatus::Sent)
            || invoice->status() == rawValue(InvoiceStatus::Paid))
            invoiced.add(invoice->total(), invoice->currency());
        if (status != InvoiceStatus::Paid)
            outstanding.add(
                MoneySettlement::outstanding(invoice->total(), invoice->amountPaid()), invoice->currency());
    }
    stats.amountInvoiced = invoiced.total();
    stats.outstandingBalance = outstanding.total();
}
