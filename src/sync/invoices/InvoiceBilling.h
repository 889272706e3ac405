#pragma once

#include "models/BillingStatus.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <vector>

class Invoice;
class InvoiceLineItem;
class ModelContext;

/// The billing state of time entries, changed here: each change dates the entry and marks it for
/// upload, so a pull does not take it back and the time-entry upload carries it to other devices.
namespace InvoiceBilling {

/// Sets the status of the stored entries with these ids (ids not stored are skipped); returns how
/// many changed. Invoiced and paid also make the time billable. Does not save.
int markEntries(
    ModelContext &context, const QList<QUuid> &entryIds, BillingStatus status, const QDateTime &now);

/// Frees the time of a delete made at `deletedAt` and confirmed now: each entry still in the billing
/// state it had then (`states`; every billed one where the delete kept none) becomes unbilled, dated
/// at the delete unless it changed later here. Returns how many changed. Does not save.
int freeEntries(ModelContext &context, const QList<QUuid> &entryIds, const QHash<QUuid, QString> &states,
    const QDateTime &deletedAt, const QDateTime &now);

/// Takes these entries off the invoice's lines not yet on the server: a line of one of them goes, a
/// combined line keeps its other entries and loses that entry's hours at the line's rate. The
/// entries' own billing state is left alone (they are billed elsewhere). With `writtenEmptied`, the
/// lines on the server lose them too: a combined line that keeps other entries is marked for upload,
/// and a line left with none is handed back there, for the caller to delete on the server. Returns
/// the lines changed or removed; recalculates the totals when any. Does not save.
int dropEntries(ModelContext &context, Invoice &invoice, const QSet<QUuid> &entryIds, const QDateTime &now,
    std::vector<InvoiceLineItem *> *writtenEmptied = nullptr);

/// Subtotal from the lines, tax at the invoice's rate, total.
void recalculateTotals(Invoice &invoice);

} // namespace InvoiceBilling
