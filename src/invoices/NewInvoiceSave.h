#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QUuid>

#include <optional>

class Invoice;
class ModelContext;
class Settings;

/// One hand-typed line of a new invoice.
struct ManualLineItemEntry {
    QUuid id = QUuid::createUuid();
    QString lineItemDescription;
    Decimal quantity = Decimal(1);
    Decimal rate;

    Decimal amount() const { return quantity * rate; }
    bool operator==(const ManualLineItemEntry &) const = default;
};

/// What the new-invoice sheet saves.
struct NewInvoiceDraft {
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> clientSupabaseId;
    QString invoicePrefix;
    QDateTime issuedAt;
    QDateTime dueAt;
    QString notes;
    /// A percentage: 8.5 is 8.5 %.
    Decimal taxRatePercent;
    QString currency;
    /// The ticked entries, in list order.
    QList<QUuid> timeEntryIds;
    bool combine = false;
    QString combinedDescription;
    QList<ManualLineItemEntry> manualLines;
};

/// Saves a new draft invoice: its lines (one per entry, or one combined line that keeps the ids it
/// covers, then the manual ones) and the entries marked invoiced for upload. A failed store save
/// undoes exactly what this made or changed, so saving again bills nothing twice.
namespace NewInvoiceSave {

/// Throws the store's error after undoing its own changes.
Invoice *save(ModelContext &context, const Settings &settings, const NewInvoiceDraft &draft,
    const QDateTime &now, const QLocale &locale = QLocale());

} // namespace NewInvoiceSave
