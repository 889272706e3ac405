#include "sync/invoices/InvoiceBilling.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace InvoiceBilling {

int markEntries(
    ModelContext &context, const QList<QUuid> &entryIds, BillingStatus status, const QDateTime &now)
{
    int changed = 0;
    const QString raw = rawValue(status);
    // Time on an invoice is billable: a state of invoiced or paid on time marked not billable would
    // read as not billable everywhere, and the later billing would be lost to the earlier change.
    const bool billed = status == BillingStatus::Invoiced || status == BillingStatus::Paid;
    for (const QUuid &id : entryIds) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry || (entry->billingStatusRaw() == raw && (!billed || entry->isBillable())))
            continue;
        entry->setBillingStatus(status);
        if (billed)
            entry->setBillable(true);
        entry->setUpdatedAt(now);
        entry->setNeedsSync(true);
        ++changed;
    }
    return changed;
}

int freeEntries(ModelContext &context, const QList<QUuid> &entryIds, const QHash<QUuid, QString> &states,
    const QDateTime &deletedAt, const QDateTime &now)
{
    int changed = 0;
    for (const QUuid &id : entryIds) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry || entry->billingStatus() == BillingStatus::Unbilled)
            continue;
        const auto held = states.constFind(id);
        if (held != states.cend() && *held != rawValue(entry->billingStatus()))
            continue;
        entry->setBillingStatus(BillingStatus::Unbilled);
        // Dated when the person deleted, so a change made elsewhere since outweighs it; an entry
        // changed here later keeps that date.
        entry->setUpdatedAt(std::max(entry->updatedAt(), deletedAt.isValid() ? deletedAt : now));
        entry->setNeedsSync(true);
        ++changed;
    }
    return changed;
}

int dropEntries(ModelContext &context, Invoice &invoice, const QSet<QUuid> &entryIds, const QDateTime &now,
    std::vector<InvoiceLineItem *> *writtenEmptied)
{
    std::vector<InvoiceLineItem *> gone;
    int changed = 0;
    for (InvoiceLineItem *line : invoice.lineItems()) {
        const bool written = line->supabaseId().has_value();
        if (written && !writtenEmptied)
            continue;
        const QList<QUuid> billed = line->billedTimeEntryIds();
        QList<QUuid> kept;
        for (const QUuid &id : billed) {
            if (!entryIds.contains(id))
                kept.append(id);
        }
        if (kept.size() == billed.size())
            continue;
        ++changed;
        if (kept.isEmpty()) {
            (written ? *writtenEmptied : gone).push_back(line);
            continue;
        }
        // A combined line: the dropped entries' hours as the draft counted them, else an even share.
        Decimal hours;
        for (const QUuid &id : billed) {
            if (kept.contains(id))
                continue;
            const TimeEntry *entry = context.find<TimeEntry>(id);
            hours += entry
                ? Decimal::fromJson(QJsonValue(entry->effectiveDuration(now) / 3600.0)).value_or(Decimal())
                : line->quantity() / Decimal(billed.size());
        }
        line->setCoveredTimeEntryIds(kept);
        line->setQuantity(line->quantity() - hours);
        line->setAmount(line->amount() - hours * line->rate());
        line->setUpdatedAt(now);
        // The row names none of its entries: its hours and amount are what it bills there.
        if (written)
            line->setNeedsSync(true);
    }
    for (InvoiceLineItem *line : gone)
        context.remove(line);
    if (changed > 0) {
        recalculateTotals(invoice);
        invoice.setUpdatedAt(now);
    }
    return changed;
}

void recalculateTotals(Invoice &invoice)
{
    Decimal subtotal;
    for (const InvoiceLineItem *line : invoice.lineItems())
        subtotal += line->amount();
    const Decimal tax = subtotal * invoice.taxRate();
    invoice.setSubtotal(subtotal);
    invoice.setTaxAmount(tax);
    invoice.setTotal(subtotal + tax);
}

} // namespace InvoiceBilling
