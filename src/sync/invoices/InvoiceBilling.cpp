#include "sync/invoices/InvoiceBilling.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

namespace InvoiceBilling {

int markEntries(
    ModelContext &context, const QList<QUuid> &entryIds, BillingStatus status, const QDateTime &now)
{
    int changed = 0;
    const QString raw = rawValue(status);
    for (const QUuid &id : entryIds) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry || entry->billingStatusRaw() == raw)
            continue;
        entry->setBillingStatus(status);
        entry->setUpdatedAt(now);
        entry->setNeedsSync(true);
        ++changed;
    }
    return changed;
}

} // namespace InvoiceBilling
