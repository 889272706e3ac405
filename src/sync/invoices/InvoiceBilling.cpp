#include "sync/invoices/InvoiceBilling.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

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

} // namespace InvoiceBilling
