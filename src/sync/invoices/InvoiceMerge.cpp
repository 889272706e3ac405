#include "sync/invoices/InvoiceMerge.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/SyncTombstone.h"
#include "platform/store/ModelContext.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/invoices/InvoiceFields.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

template <typename T> QHash<QUuid, T *> invoiceIndex(const ModelContext &context)
{
    QHash<QUuid, T *> index;
    for (T *object : context.fetch<T>()) {
        if (object->supabaseId())
            index.insert(*object->supabaseId(), object);
    }
    return index;
}

/// The record a row stands for: by its backend id, else the record of this store whose first upload
/// wrote the row under the record's own id without saving the answer (a store restored from a backup
/// taken before that upload, or an answer lost). Nothing of it was agreed, and the row is that upload
/// with whatever was changed since: the row's values count as changes made elsewhere.
template <typename T, typename Row>
T *recordOfRow(ModelContext &context, QHash<QUuid, T *> &index, const QUuid &rowId,
    const TaxonomyFieldList<T, Row> &fields)
{
    if (T *record = index.value(rowId))
        return record;
    T *own = context.find<T>(rowId);
    if (!own || own->supabaseId())
        return nullptr;
    own->setSupabaseId(rowId);
    own->setServerBase(ServerBase(TaxonomyFields::localValues(*own, fields)).toText());
    index.insert(rowId, own);
    return own;
}

/// Links a child to the local invoice its row names (none when that invoice is not here).
template <typename Child> void linkInvoice(Child &child, Invoice *invoice)
{
    if (child.invoice() != invoice)
        child.setInvoice(invoice);
}

/// Removes synced records no row names any more; records with changes of their own stay, and so do
/// records that came to agree with the server after the rows were read.
template <typename T> bool goes(const T &record, const QSet<QUuid> &named, const QSet<QUuid> &agreed)
{
    return record.supabaseId() && !named.contains(*record.supabaseId()) && !record.needsSync()
        && agreed.contains(*record.supabaseId());
}

template <typename T>
void removeUnnamed(
    ModelContext &context, const QList<T *> &candidates, const QSet<QUuid> &named, const QSet<QUuid> &agreed)
{
    std::vector<ModelObject *> gone;
    for (T *record : candidates) {
        if (goes(*record, named, agreed))
            gone.push_back(record);
    }
    for (ModelObject *record : gone)
        context.remove(record);
}

} // namespace

namespace InvoiceMerge {

QSet<QUuid> pendingDeletes(const ModelContext &context)
{
    QSet<QUuid> ids;
    for (const SyncTombstone *tombstone : context.fetch<SyncTombstone>()) {
        const QString &type = tombstone->entityType();
        if (!tombstone->confirmedAt()
            && (type == InvoiceTombstoneType::invoice || type == InvoiceTombstoneType::lineItem
                || type == InvoiceTombstoneType::payment))
            ids.insert(tombstone->recordId());
    }
    return ids;
}

QSet<QUuid> agreedIds(const ModelContext &context, const QUuid &workspaceId)
{
    QSet<QUuid> ids;
    const auto add = [&ids](const auto *record) {
        if (record->supabaseId() && !record->needsSync())
            ids.insert(*record->supabaseId());
    };
    for (const Invoice *invoice : context.fetch<Invoice>()) {
        if (invoice->workspaceId() != workspaceId)
            continue;
        add(invoice);
        for (const InvoiceLineItem *line : invoice->lineItems())
            add(line);
        for (const InvoicePayment *payment : invoice->payments())
            add(payment);
    }
    return ids;
}

qsizetype mergePulled(ModelContext &context, const PulledInvoices &rows, const QUuid &workspaceId,
    const QSet<QUuid> &agreedBeforeRead, const QDateTime &now, qint64 serverOffsetMs)
{
    const QSet<QUuid> deleted = pendingDeletes(context);
    QHash<QUuid, Invoice *> invoices = invoiceIndex<Invoice>(context);
    const auto &invoiceFields = InvoiceFields::invoices();
    qsizetype merged = 0;
    for (const RemoteInvoice &row : rows.invoices) {
        if (deleted.contains(row.id))
            continue;
        ++merged;
        if (Invoice *invoice = recordOfRow(context, invoices, row.id, invoiceFields)) {
            mergeRecord(*invoice, row, invoiceFields, TaxonomyRowSource::Pulled, serverOffsetMs);
            continue;
        }
        invoices.insert(row.id,
            context.insert(Invoice::make({
                .supabaseId = row.id,
                .workspaceId = row.workspaceId,
                .invoiceNumber = row.invoiceNumber,
                .status = row.status,
                .issuedAt = row.issuedAt.value_or(now),
                .dueAt = row.dueAt.value_or(now.addSecs(30 * 86400)),
                .notes = row.notes,
                .subtotal = row.subtotal,
                .taxRate = row.taxRate,
                .taxAmount = row.taxAmount,
                .total = row.total,
                .currency = row.currency,
                .invoicePrefix = row.invoicePrefix,
                .clientSupabaseId = row.clientId,
                .createdAt = row.createdAt,
                .updatedAt = row.updatedAt,
                .serverBase = baseOfRow(row, invoiceFields),
                .needsSync = false,
            })));
    }

    QHash<QUuid, InvoiceLineItem *> lines = invoiceIndex<InvoiceLineItem>(context);
    const auto &lineFields = InvoiceFields::lineItems();
    for (const RemoteInvoiceLineItem &row : rows.lines) {
        if (deleted.contains(row.id) || deleted.contains(row.invoiceId))
            continue;
        Invoice *invoice = invoices.value(row.invoiceId);
        if (InvoiceLineItem *line = recordOfRow(context, lines, row.id, lineFields)) {
            mergeRecord(*line, row, lineFields, TaxonomyRowSource::Pulled, serverOffsetMs);
            // By the row's invoice: a line made here names its invoice by the local id, which is
            // not the backend's on a device that pulled the invoice.
            linkInvoice(*line, invoice);
            continue;
        }
        context.insert(InvoiceLineItem::make({
            .supabaseId = row.id,
            .invoiceId = row.invoiceId,
            .lineItemDescription = row.description,
            .quantity = row.quantity,
            .rate = row.rate,
            .amount = row.amount,
            .timeEntrySupabaseId = row.timeEntryId,
            .projectName = row.projectName,
            .invoice = invoice,
            .updatedAt = row.updatedAt,
            .serverBase = baseOfRow(row, lineFields),
            .needsSync = false,
        }));
    }

    QHash<QUuid, InvoicePayment *> payments = invoiceIndex<InvoicePayment>(context);
    const auto &paymentFields = InvoiceFields::payments();
    for (const RemoteInvoicePayment &row : rows.payments) {
        if (deleted.contains(row.id) || deleted.contains(row.invoiceId))
            continue;
        if (InvoicePayment *payment = recordOfRow(context, payments, row.id, paymentFields)) {
            mergeRecord(*payment, row, paymentFields, TaxonomyRowSource::Pulled, serverOffsetMs);
            linkInvoice(*payment, invoices.value(row.invoiceId));
            continue;
        }
        context.insert(InvoicePayment::make({
            .supabaseId = row.id,
            .invoiceId = row.invoiceId,
            .amount = row.amount,
            .paidAt = row.paidAt,
            .paymentMethod = row.paymentMethod,
            .notes = row.notes,
            .invoice = invoices.value(row.invoiceId),
            .updatedAt = row.updatedAt,
            .serverBase = baseOfRow(row, paymentFields),
            .needsSync = false,
        }));
    }

    removeGone(context, PulledIds::of(rows), workspaceId, agreedBeforeRead);
    return merged;
}

QList<PulledInvoices> slices(PulledInvoices rows, qsizetype invoicesPerSlice)
{
    // Moved, not copied: a pull of an agency's invoices holds its rows once.
    QList<PulledInvoices> parts;
    QHash<QUuid, qsizetype> partOfInvoice;
    for (qsizetype from = 0; from < rows.invoices.size(); from += invoicesPerSlice) {
        PulledInvoices part;
        const qsizetype to = std::min(rows.invoices.size(), from + invoicesPerSlice);
        part.invoices.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            partOfInvoice.insert(rows.invoices[i].id, parts.size());
            part.invoices.append(std::move(rows.invoices[i]));
        }
        parts.append(std::move(part));
    }
    rows.invoices = {};
    if (parts.isEmpty())
        parts.append(PulledInvoices());
    // With its invoice, so the line finds it merged; a line of an invoice not pulled goes last.
    const qsizetype last = parts.size() - 1;
    for (RemoteInvoiceLineItem &line : rows.lines)
        parts[partOfInvoice.value(line.invoiceId, last)].lines.append(std::move(line));
    rows.lines = {};
    for (RemoteInvoicePayment &payment : rows.payments)
        parts[partOfInvoice.value(payment.invoiceId, last)].payments.append(std::move(payment));
    return parts;
}

PulledIds PulledIds::of(const PulledInvoices &rows)
{
    PulledIds ids;
    ids.invoices.reserve(rows.invoices.size());
    for (const RemoteInvoice &row : rows.invoices)
        ids.invoices.append(row.id);
    ids.lines.reserve(rows.lines.size());
    for (const RemoteInvoiceLineItem &row : rows.lines)
        ids.lines.append(row.id);
    ids.payments.reserve(rows.payments.size());
    for (const RemoteInvoicePayment &row : rows.payments)
        ids.payments.append(row.id);
    return ids;
}

QList<GoneCombinedLine> removeGone(ModelContext &context, const PulledIds &rows, const QUuid &workspaceId,
    const QSet<QUuid> &agreedBeforeRead)
{
    const QSet<QUuid> invoiceRows(rows.invoices.cbegin(), rows.invoices.cend());
    const QSet<QUuid> lineRows(rows.lines.cbegin(), rows.lines.cend());
    const QSet<QUuid> paymentRows(rows.payments.cbegin(), rows.payments.cend());
    // Deleted elsewhere: the invoices of this workspace, and the lines and payments of pulled invoices.
    QList<Invoice *> workspaceInvoices;
    QList<InvoiceLineItem *> pulledLines;
    QList<InvoicePayment *> pulledPayments;
    for (Invoice *invoice : context.fetch<Invoice>()) {
        if (invoice->workspaceId() != workspaceId)
            continue;
        workspaceInvoices.append(invoice);
        if (!invoice->supabaseId() || !invoiceRows.contains(*invoice->supabaseId()))
            continue;
        for (InvoiceLineItem *line : invoice->lineItems())
            pulledLines.append(line);
        for (InvoicePayment *payment : invoice->payments())
            pulledPayments.append(payment);
    }
    QList<GoneCombinedLine> combined;
    for (const InvoiceLineItem *line : std::as_const(pulledLines)) {
        if (line->timeEntrySupabaseId() || line->billedTimeEntryIds().isEmpty()
            || !goes(*line, lineRows, agreedBeforeRead))
            continue;
        combined.append({*line->supabaseId(), *line->invoice()->supabaseId(), line->billedTimeEntryIds()});
    }
    removeUnnamed(context, pulledLines, lineRows, agreedBeforeRead);
    removeUnnamed(context, pulledPayments, paymentRows, agreedBeforeRead);
    removeUnnamed(context, workspaceInvoices, invoiceRows, agreedBeforeRead);
    return combined;
}

void mergeAcknowledged(Invoice &invoice, const RemoteInvoice &row, qint64 serverOffsetMs)
{
    mergeRecord(invoice, row, InvoiceFields::invoices(), TaxonomyRowSource::Acknowledged, serverOffsetMs);
}

void mergeAcknowledged(InvoiceLineItem &line, const RemoteInvoiceLineItem &row, qint64 serverOffsetMs)
{
    mergeRecord(line, row, InvoiceFields::lineItems(), TaxonomyRowSource::Acknowledged, serverOffsetMs);
}

void mergeRead(Invoice &invoice, const RemoteInvoice &row, qint64 serverOffsetMs)
{
    mergeRecord(invoice, row, InvoiceFields::invoices(), TaxonomyRowSource::Pulled, serverOffsetMs);
}

void mergeRead(InvoiceLineItem &line, const RemoteInvoiceLineItem &row, qint64 serverOffsetMs)
{
    mergeRecord(line, row, InvoiceFields::lineItems(), TaxonomyRowSource::Pulled, serverOffsetMs);
}

void mergeAcknowledged(InvoicePayment &payment, const RemoteInvoicePayment &row, qint64 serverOffsetMs)
{
    mergeRecord(payment, row, InvoiceFields::payments(), TaxonomyRowSource::Acknowledged, serverOffsetMs);
}

} // namespace InvoiceMerge
