#include "invoices/views/dashboard/DashboardReminderLog.h"

#include "invoices/views/dashboard/InvoiceDashboardTexts.h"

#include <QHash>

#include <algorithm>

namespace DashboardReminderLog {

namespace {

QCoro::Task<QList<Entry>> fetchBatch(InvoiceReminderLogService &service, QList<QUuid> invoiceIds)
{
    const int limit = InvoiceDashboardTexts::reminderLogLimit(invoiceIds.size());
    QList<Entry> entries = co_await service.fetchRemindersForInvoices(invoiceIds, limit);
    if (entries.size() < limit)
        co_return entries;
    QHash<QUuid, int> perInvoice;
    for (const Entry &entry : entries)
        ++perInvoice[entry.invoiceId];
    for (const QUuid &id : invoiceIds) {
        if (perInvoice.value(id) >= 5)
            continue;
        const QList<Entry> own = co_await service.fetchRemindersForInvoice(id, 5);
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.invoiceId == id; }),
            entries.end());
        entries.append(own);
    }
    co_return entries;
}

} // namespace

QCoro::Task<QList<Entry>> fetch(SupabaseClient &client, QList<QUuid> invoiceIds)
{
    if (invoiceIds.isEmpty())
        co_return {};
    InvoiceReminderLogService service(client);
    QList<Entry> entries;
    for (qsizetype first = 0; first < invoiceIds.size(); first += batchSize)
        entries.append(co_await fetchBatch(service, invoiceIds.mid(first, batchSize)));
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.sentAt > b.sentAt; });
    co_return entries;
}

} // namespace DashboardReminderLog
