#pragma once

#include "models/BillingStatus.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

class ModelContext;

/// The billing state of time entries, changed here: each change dates the entry and marks it for
/// upload, so a pull does not take it back and the time-entry upload carries it to other devices.
namespace InvoiceBilling {

/// Sets the status of the stored entries with these ids (ids not stored are skipped); returns how
/// many changed. Invoiced and paid also make the time billable. Does not save.
int markEntries(
    ModelContext &context, const QList<QUuid> &entryIds, BillingStatus status, const QDateTime &now);

} // namespace InvoiceBilling
