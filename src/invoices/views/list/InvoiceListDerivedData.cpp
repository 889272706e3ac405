#include "invoices/views/list/InvoiceListDerivedData.h"

#include "invoices/NewInvoiceRules.h"
#include "invoices/views/list/InvoiceListRules.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"
#include "platform/foundation/DateText.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

InvoiceListDerivedData InvoiceListDerivedData::build(const ModelContext &context,
    const std::optional<QUuid> &workspaceId,
    const QList<InvoiceReminderLogService::ReminderEntry> &reminderLog, const QLocale &locale)
{
    InvoiceListDerivedData data;
    if (!workspaceId)
        return data;
    data.workspaceCurrency = WorkspaceCurrency::code(context, workspaceId);

    // Clients by name, so a later client with the same backend id wins, as the name order has it.
    std::vector<Client *> clients = context.fetch<Client>(
        {[&](const Client &c) { return c.workspaceId() == workspaceId && c.supabaseId().has_value(); }, {}});
    std::stable_sort(clients.begin(), clients.end(),
        [](const Client *a, const Client *b) { return a->name() < b->name(); });
    for (const Client *client : clients)
        data.clientNameBySupabaseId.insert(*client->supabaseId(), client->name());

    for (const auto &entry : reminderLog)
        data.reminderLogByInvoiceId[entry.invoiceId].append(entry);

    const auto invoices = context.fetch<Invoice>({[&](const Invoice &invoice) {
        return invoice.clientSupabaseId()
            && data.clientNameBySupabaseId.contains(*invoice.clientSupabaseId());
    }});
    data.invoices.reserve(qsizetype(invoices.size()));
    for (const Invoice *invoice : invoices) {
        InvoiceListItem item;
        item.id = invoice->id();
        item.supabaseId = invoice->supabaseId();
        item.clientSupabaseId = invoice->clientSupabaseId();
        item.status = invoice->status();
        item.dueAt = invoice->dueAt();
        item.total = invoice->total();
        item.currency = invoice->currency();
        item.numberLower = invoice->invoiceNumber().toLower();
        item.prefixLower = invoice->invoicePrefix().toLower();
        item.clientName = data.clientNameBySupabaseId.value(*item.clientSupabaseId, u"Unknown Client"_s);
        item.clientLower = item.clientName.toLower();
        item.isUnnumbered = invoice->invoiceNumber().isEmpty();
        item.numberText
            = item.isUnnumbered ? u"Draft"_s : invoice->invoicePrefix() + invoice->invoiceNumber();
        item.amountText
            = CurrencySymbols::symbol(item.currency) + NewInvoiceRules::formatSheetAmount(item.total, locale);
        item.dueText = item.dueAt.isValid()
            ? DateText::date(item.dueAt.toLocalTime(), DateText::Style::Short, locale)
            : QString();
        data.invoices.append(std::move(item));
    }
    return data;
}

QList<QUuid> InvoiceListDerivedData::overdueSupabaseIds(const QDateTime &now) const
{
    QList<QUuid> ids;
    for (const InvoiceListItem &item : invoices) {
        if (item.supabaseId && InvoiceListRules::isOverdue(item.status, item.dueAt, now))
            ids.append(*item.supabaseId);
    }
    return ids;
}
