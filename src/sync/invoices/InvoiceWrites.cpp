// Uploads of new invoices, their edits and payments, and the billing of their time.
#include "sync/invoices/InvoiceSyncService.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/TaxonomyWriteSupport.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceFields.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncLogging.h"

#include <QPointer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

RemoteInvoiceLineItemInsertPayload linePayload(
    const InvoiceLineItem &line, const QUuid &invoiceRowId, const std::optional<QDateTime> &changedAt)
{
    return {line.id(), invoiceRowId, line.lineItemDescription(), line.quantity(), line.rate(), line.amount(),
        line.timeEntrySupabaseId(), line.projectName(), changedAt};
}

/// The changes to write over the record's agreed row: the columns it changed since its server base,
/// with the dates of the changes; empty when nothing the server keeps changed and no change time is
/// owed.
template <typename Local, typename Row>
QJsonObject invoiceChanges(
    QJsonObject body, const Local &record, const TaxonomyFieldList<Local, Row> &fields, qint64 serverOffsetMs)
{
    body = withFieldChangeTimes(
        TaxonomyWriteSupport::changedOnly(std::move(body), record, fields), record, fields, serverOffsetMs);
    if (body.size() == 1 && body.contains(u"changed_at"_s))
        return {};
    return body;
}

/// Marks a record about to be written as pending and saves the mark, so a failed write is retried.
template <typename T>
void markInvoiceRecordPending(
    ModelContext &context, T &record, const QString &operation, const QDateTime &now)
{
    if (record.needsSync())
        return;
    record.setNeedsSync(true);
    record.setUpdatedAt(now);
    try {
        context.save(operation + u": pending"_s);
    } catch (const StoreError &error) {
        invoiceLog() << "⚠️  " << operation << " — could not save the pending mark: " << error.message();
    }
}

} // namespace

QCoro::Task<> InvoiceSyncService::pushLocalInvoice(Invoice &invoice, std::optional<QUuid> workspaceId)
{
    if (m_pass.isSyncing()) {
        invoiceLog() << "⚠️  Sync already in progress — skipping";
        co_return;
    }
    QPointer<InvoiceSyncService> self(this);
    const QUuid invoiceId = invoice.id();
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    try {
        co_await requireSession();
        Invoice *current = m_context.find<Invoice>(invoiceId);
        if (!self || !current) {
            if (self)
                m_pass.setSyncing(false);
            co_return;
        }
        // The invoice's own workspace wins over whatever is current now.
        const std::optional<QUuid> target = current->workspaceId() ? current->workspaceId()
            : workspaceId                                          ? workspaceId
                                                                   : m_scope.workspaceId();
        if (!target) {
            const InvoiceSyncError error = InvoiceSyncError::missingWorkspaceId();
            m_pass.setError(error);
            throw error;
        }
        co_await createInvoice(*current, *target);
    } catch (...) {
        if (self)
            m_pass.setSyncing(false);
        throw;
    }
    if (self)
        m_pass.setSyncing(false);
}

QCoro::Task<> InvoiceSyncService::createInvoice(Invoice &invoice, QUuid workspaceId)
{
    QPointer<InvoiceSyncService> self(this);
    const QUuid invoiceId = invoice.id();
    const SessionScope scope = m_scope;
    if (!invoice.clientSupabaseId()) {
        invoiceLog() << "⚠️  createInvoice — no clientSupabaseId, invoice stored locally only";
        m_context.save(u"createInvoice: stored locally"_s);
        co_return;
    }
    if (!invoice.workspaceId())
        invoice.setWorkspaceId(workspaceId);

    qsizetype lineCount = 0;
    qsizetype billingMissing = 0;
    std::optional<QUuid> rowId = invoice.supabaseId();
    const bool rowWritten = rowId.has_value();
    // Written, the invoice takes its row's creation time: the draft's own is kept for its lines.
    const std::optional<QDateTime> draftedAt = rowWritten ? std::nullopt : std::optional(invoice.createdAt());
    std::exception_ptr failure;
    try {
        // Dated on the server's clock, which this client may not have heard yet.
        co_await m_clock.measured();
        const bool linesGone = co_await followLineDeletesMadeElsewhere(invoiceId);
        if (!self || !keepsScope(scope, u"createInvoice"_s))
            co_return;
        // A row written before the upload stopped may have been deleted elsewhere since: its lines
        // can never go up, and the delete stands here too.
        if (rowWritten && co_await followDeleteMadeElsewhere(invoiceId))
            co_return;
        if (!self || !keepsScope(scope, u"createInvoice"_s))
            co_return;
        if (!rowId) {
            // The entries' billing marks reach the backend before the invoice does.
            co_await uploadEntries();
            Invoice *current = self ? m_context.find<Invoice>(invoiceId) : nullptr;
            if (!current || !keepsScope(scope, u"createInvoice"_s))
                co_return;
            if (co_await followDeleteMadeElsewhere(invoiceId))
                co_return;
            if (!self || !keepsScope(scope, u"createInvoice"_s))
                co_return;
            co_await dropTimeBilledElsewhere(invoiceId, invoiceId);
            current = self ? m_context.find<Invoice>(invoiceId) : nullptr;
            if (!current || !keepsScope(scope, u"createInvoice"_s))
                co_return;
            const RemoteInvoiceInsertPayload payload {current->id(),
                current->workspaceId().value_or(workspaceId), *current->clientSupabaseId(),
                current->invoiceNumber(), current->status(), current->issuedAt(), current->dueAt(),
                current->notes(), current->subtotal(), current->taxRate(), current->taxAmount(),
                current->total(), current->currency(), current->invoicePrefix(),
                madeOnServer(current->updatedAt())};
            // What goes up is the base the answer merges against: a row already there (written before
            // this store was put back from a backup, or by an attempt whose answer was lost) may hold
            // changes made elsewhere since, and a change made here during the call stays.
            const QString sentBase
                = ServerBase(TaxonomyFields::localValues(*current, InvoiceFields::invoices())).toText();
            const RemoteInvoice row = RemoteInvoice::fromJson(co_await insertOwnRow(u"invoices"_s,
                withFieldChangeTimes(payload.toJson(), *current, InvoiceFields::invoices(), serverOffsetMs()),
                invoiceId));
            if (!self)
                co_return;
            current = m_context.find<Invoice>(invoiceId);
            if (!current) {
                // Deleted here while its row was being written: the row goes too, or a later fetch
                // would bring the invoice back.
                invoiceLog() << "⚠️  createInvoice — invoice deleted meanwhile, removing its new row";
                co_await m_client.from(u"invoices"_s).remove().eq(u"id"_s, row.id).execute();
                co_return;
            }
            if (!keepsScope(scope, u"createInvoice"_s))
                co_return;
            current->setSupabaseId(row.id);
            current->setCreatedAt(row.createdAt);
            current->setServerBase(sentBase);
            InvoiceMerge::mergeAcknowledged(*current, row, serverOffsetMs());
            m_context.save(u"createInvoice: invoice row"_s);
            rowId = row.id;
        }
        Invoice *current = m_context.find<Invoice>(invoiceId);
        if (!current)
            co_return;
        QList<QUuid> lineIds;
        for (const InvoiceLineItem *line : current->lineItems())
            lineIds.append(line->id());
        lineCount = lineIds.size();
        const LinesWritten lines = co_await writeLines(*current, lineIds, *rowId, scope, true, draftedAt);
        billingMissing = lines.billingMissing;
        // The row's totals were written with a line that is gone now, or the row found under the
        // invoice's id held changes of another device: what differs here goes over it.
        Invoice *changed = self ? m_context.find<Invoice>(invoiceId) : nullptr;
        if (changed && (lines.gaveWay || (linesGone && rowWritten) || changed->needsSync()))
            co_await updateInvoice(*changed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        throw writeFailure(u"createInvoice"_s, failure);
    if (billingMissing > 0) {
        invoiceLog() << "⚠️  createInvoice — invoice " << UuidText::upper(*rowId) << ": the billing of "
                     << billingMissing << " lines did not reach the server; kept pending";
        co_return;
    }
    invoiceLog() << "✅ createInvoice — invoice " << UuidText::upper(*rowId) << " written with " << lineCount
                 << " line items";
}

QCoro::Task<InvoiceSyncService::LinesWritten> InvoiceSyncService::writeLines(Invoice &invoice,
    QList<QUuid> lineIds, QUuid invoiceRowId, SessionScope scope, bool billAll,
    std::optional<QDateTime> draftedAt)
{
    QPointer<InvoiceSyncService> self(this);
    const QUuid invoiceId = invoice.id();
    QList<QUuid> billed;
    QList<QUuid> inserted;
    // Each row is saved as it is written, so a rerun after a failure goes on where this one stopped.
    for (const QUuid &lineId : lineIds) {
        InvoiceLineItem *line = m_context.find<InvoiceLineItem>(lineId);
        if (!line)
            continue;
        if (billAll || !line->supabaseId() || line->needsSync())
            billed.append(line->billedTimeEntryIds());
        if (line->supabaseId() && !line->needsSync())
            continue;
        if (line->supabaseId()) {
            co_await ConditionalRowWrite::writeOver(
                m_client, lineWrite(lineId, *line->supabaseId(), invoiceRowId, scope));
            if (!self || !keepsScope(scope, u"updateInvoice"_s))
                co_return {};
            continue;
        }
        line->setInvoiceId(invoiceRowId);
        const RemoteInvoiceLineItem row = RemoteInvoiceLineItem::fromJson(co_await insertOwnRow(
            u"invoice_line_items"_s,
            withFieldChangeTimes(linePayload(*line, invoiceRowId, madeOnServer(line->updatedAt())).toJson(),
                *line, InvoiceFields::lineItems(), serverOffsetMs()),
            lineId));
        if (!self || !keepsScope(scope, u"createInvoice"_s))
            co_return {};
        line = m_context.find<InvoiceLineItem>(lineId);
        if (!line)
            continue;
        line->setSupabaseId(row.id);
        InvoiceMerge::mergeAcknowledged(*line, row, serverOffsetMs());
        m_context.save(u"createInvoice: line"_s);
        inserted.append(lineId);
    }
    QSet<QUuid> givenAway;
    if (!inserted.isEmpty()) {
        givenAway = co_await giveWayToEarlierLines(invoiceId, invoiceRowId, inserted, scope);
        if (!self || !keepsScope(scope, u"createInvoice"_s))
            co_return {};
        billed.removeIf([&givenAway](const QUuid &id) { return givenAway.contains(id); });
    }
    LinesWritten written {.gaveWay = !givenAway.isEmpty()};
    if (!m_context.find<Invoice>(invoiceId))
        co_return written;
    const QSet<QUuid> keptNotBillable = co_await madeNotBillableSince(billed, draftedAt);
    if (!self || !keepsScope(scope, u"createInvoice"_s))
        co_return written;
    billed.removeIf([&keptNotBillable](const QUuid &id) { return keptNotBillable.contains(id); });
    QSet<QUuid> missing = co_await billTime(billed, u"invoiced"_s, invoiceRowId);
    if (!self || missing.isEmpty())
        co_return written;
    // Billed first on another invoice that stands, whose combined line names no entry (both passed the
    // check before either wrote), or paid there: billing it here too would ask for that time twice.
    const QSet<QUuid> billedElsewhere = co_await billedOnAnotherInvoice(missing, invoiceRowId, false);
    if (!self || !keepsScope(scope, u"createInvoice"_s))
        co_return written;
    if (!billedElsewhere.isEmpty()) {
        co_await leaveTimeBilledElsewhere(invoiceId, billedElsewhere, scope);
        if (!self)
            co_return written;
        missing.subtract(billedElsewhere);
        written.gaveWay = true;
    }
    if (missing.isEmpty() || !m_context.find<Invoice>(invoiceId))
        co_return written;
    // Not written while its time is unbilled there: the line stays pending and is billed again.
    for (const QUuid &lineId : lineIds) {
        InvoiceLineItem *line = m_context.find<InvoiceLineItem>(lineId);
        if (!line)
            continue;
        const QList<QUuid> billedHere = line->billedTimeEntryIds();
        if (std::any_of(billedHere.cbegin(), billedHere.cend(),
                [&](const QUuid &id) { return missing.contains(id); })) {
            line->setNeedsSync(true);
            ++written.billingMissing;
        }
    }
    m_context.save(u"writeLines: billing kept pending"_s);
    co_return written;
}

QCoro::Task<QSet<QUuid>> InvoiceSyncService::madeNotBillableSince(
    QList<QUuid> entryIds, std::optional<QDateTime> draftedAt)
{
    QPointer<InvoiceSyncService> self(this);
    QList<QUuid> unbilled;
    for (const QUuid &id : entryIds) {
        const TimeEntry *entry = m_context.find<TimeEntry>(id);
        if (entry && InvoiceBilling::heldNotBillable(*entry) && !unbilled.contains(id))
            unbilled.append(id);
    }
    QSet<QUuid> kept;
    if (unbilled.isEmpty())
        co_return kept;
    // This device's choice, once agreed, is dated by its row only.
    QHash<QUuid, QJsonObject> rows;
    for (const QJsonObject &row : co_await readPaged(u"time_entries"_s, u"id"_s, unbilled))
        rows.insert(QUuid(row.value(u"id"_s).toString()), row);
    if (!self)
        co_return kept;
    // The time was billable when drafted, so "not billable" on it now was chosen since: on this device
    // over the draft, or on the other over the time it saw billed. Only a choice older than the draft,
    // taken from the server after it (a store put back from a backup), gives way to the line.
    const std::optional<QDateTime> draftedOnServer = draftedAt ? madeOnServer(*draftedAt) : std::nullopt;
    for (const QUuid &id : std::as_const(unbilled)) {
        const TimeEntry *entry = m_context.find<TimeEntry>(id);
        if (!entry)
            continue;
        const std::optional<QDateTime> chosen
            = InvoiceBilling::madeNotBillableAt(*entry, rows.value(id), serverOffsetMs());
        if (draftedOnServer && (!chosen || *chosen <= *draftedOnServer))
            continue;
        kept.insert(id);
        invoiceLog() << "⚠️  Time entry " << UuidText::upper(id)
                     << " was made not billable after its invoice line was drafted; left not billable";
    }
    co_return kept;
}

template <typename T, typename Row>
ConditionalRowWrite::RecordWrite InvoiceSyncService::recordWrite(QString table, QUuid localId, QUuid rowId,
    std::function<QJsonObject(const T &)> payload, const TaxonomyFieldList<T, Row> &fields,
    SessionScope scope)
{
    const QPointer<InvoiceSyncService> self(this);
    // What went up is the base the answer merges against: a change made here during the call stays.
    const auto sentBase = std::make_shared<QString>();
    return {.table = table,
        .id = rowId,
        .changes =
            [this, self, localId, payload, &fields, sentBase] {
                const T *current = self ? m_context.find<T>(localId) : nullptr;
                const QJsonObject body = current ? payload(*current) : QJsonObject();
                if (body.isEmpty())
                    return body;
                *sentBase = ServerBase(TaxonomyFields::localValues(*current, fields)).toText();
                return invoiceChanges(body, *current, fields, serverOffsetMs());
            },
        .agreedAt =
            [this, self, localId] {
                const T *current = self ? m_context.find<T>(localId) : nullptr;
                return current ? ServerBase::fromText(current->serverBase()).updatedAt() : std::nullopt;
            },
        .merge =
            [this, self, localId, sentBase, scope, table](const QJsonObject &json, bool acknowledged) {
                T *current = self && keepsScope(scope, table) ? m_context.find<T>(localId) : nullptr;
                if (!current)
                    return false;
                const Row row = Row::fromJson(json);
                if (acknowledged) {
                    current->setServerBase(*sentBase);
                    InvoiceMerge::mergeAcknowledged(*current, row, serverOffsetMs());
                } else {
                    InvoiceMerge::mergeRead(*current, row, serverOffsetMs());
                }
                m_context.save(table + u": written over"_s);
                return current->needsSync();
            },
        .gone =
            [this, self, localId, rowId, table] {
                T *current = self ? m_context.find<T>(localId) : nullptr;
                if (!current)
                    return;
                // Deleted elsewhere meanwhile: that delete stands here too.
                invoiceLog() << "⚠️  " << table << " row " << UuidText::upper(rowId)
                             << " is no longer on the server, removed here";
                m_context.remove(current);
                m_context.save(table + u": deleted elsewhere"_s);
            }};
}

ConditionalRowWrite::RecordWrite InvoiceSyncService::invoiceWrite(
    QUuid invoiceId, QUuid rowId, SessionScope scope)
{
    return recordWrite<Invoice, RemoteInvoice>(
        u"invoices"_s, invoiceId, rowId,
        [this](const Invoice &current) {
            if (!current.clientSupabaseId())
                return QJsonObject();
            return RemoteInvoiceUpdatePayload {*current.clientSupabaseId(), current.invoiceNumber(),
                current.status(), current.issuedAt(), current.dueAt(), current.notes(), current.subtotal(),
                current.taxRate(), current.taxAmount(), current.total(), current.currency(),
                current.invoicePrefix(), madeOnServer(current.updatedAt())}
                .toJson();
        },
        InvoiceFields::invoices(), scope);
}

ConditionalRowWrite::RecordWrite InvoiceSyncService::lineWrite(
    QUuid lineId, QUuid lineRowId, QUuid invoiceRowId, SessionScope scope)
{
    return recordWrite<InvoiceLineItem, RemoteInvoiceLineItem>(
        u"invoice_line_items"_s, lineId, lineRowId,
        [this, invoiceRowId](const InvoiceLineItem &current) {
            QJsonObject body = linePayload(current, invoiceRowId, madeOnServer(current.updatedAt())).toJson();
            body.remove(u"id"_s);
            return body;
        },
        InvoiceFields::lineItems(), scope);
}

QCoro::Task<> InvoiceSyncService::updateInvoice(Invoice &invoice)
{
    if (!invoice.supabaseId()) {
        const InvoiceSyncError error = InvoiceSyncError::missingSupabaseId();
        m_pass.setError(error);
        throw error;
    }
    QPointer<InvoiceSyncService> self(this);
    const QUuid invoiceId = invoice.id();
    const QUuid rowId = *invoice.supabaseId();
    const SessionScope scope = m_scope;
    co_await requireSession();
    Invoice *current = self ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!current)
        co_return;
    if (!current->clientSupabaseId()) {
        invoiceLog() << "⚠️  updateInvoice — no clientSupabaseId, update stored locally only";
        co_return;
    }
    markInvoiceRecordPending(m_context, *current, u"updateInvoice"_s, now());

    std::exception_ptr failure;
    try {
        co_await followLineDeletesMadeElsewhere(invoiceId);
        current
            = self && keepsScope(scope, u"updateInvoice"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
        if (!current)
            co_return;
        // A line that gave way to time billed elsewhere changed the totals and maybe another line:
        // those go up in this pass too.
        for (int round = 0; round < 2; ++round) {
            // A row gone is a delete made elsewhere: the invoice goes here too, and the time it billed
            // is freed as that delete frees it, or it would stay billed on no invoice.
            ConditionalRowWrite::RecordWrite write = invoiceWrite(invoiceId, rowId, scope);
            const auto gone = std::make_shared<bool>(false);
            write.gone = [gone] { *gone = true; };
            co_await ConditionalRowWrite::writeOver(m_client, std::move(write));
            if (*gone) {
                if (self && keepsScope(scope, u"updateInvoice"_s))
                    co_await followDeleteMadeElsewhere(invoiceId, true);
                co_return;
            }
            current = self && keepsScope(scope, u"updateInvoice"_s) ? m_context.find<Invoice>(invoiceId)
                                                                    : nullptr;
            if (!current)
                co_return;
            // Lines added or changed since: without them a later fetch would bring the old ones back.
            QList<QUuid> lineIds;
            for (const InvoiceLineItem *line : current->lineItems())
                lineIds.append(line->id());
            const LinesWritten lines
                = co_await writeLines(*current, lineIds, rowId, scope, false, std::nullopt);
            if (!self || !lines.gaveWay || !m_context.find<Invoice>(invoiceId))
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        throw writeFailure(u"updateInvoice"_s, failure);
    invoiceLog() << "✅ updateInvoice — invoice " << UuidText::upper(rowId) << " updated remotely";
}

QCoro::Task<> InvoiceSyncService::recordPayment(InvoicePayment &payment, Invoice &invoice)
{
    QPointer<InvoiceSyncService> self(this);
    const QUuid paymentId = payment.id();
    const std::optional<QUuid> invoiceRowId = invoice.supabaseId();
    const SessionScope scope = m_scope;
    if (!payment.invoice())
        payment.setInvoice(&invoice);
    if (!payment.supabaseId())
        payment.setNeedsSync(true);
    if (!invoiceRowId) {
        m_context.save(u"recordPayment: stored locally"_s);
        invoiceLog() << "⚠️  recordPayment — invoice has no supabaseId, payment stored locally only";
        co_return;
    }
    const auto keepStored = [this] {
        try {
            m_context.save(u"recordPayment: pending"_s);
        } catch (const StoreError &) {
        }
    };
    try {
        co_await requireSession();
    } catch (...) {
        if (self)
            keepStored();
        throw;
    }
    std::exception_ptr failure;
    try {
        co_await m_clock.measured();
        InvoicePayment *current = self ? m_context.find<InvoicePayment>(paymentId) : nullptr;
        if (!current)
            co_return;
        const RemoteInvoicePaymentInsertPayload payload {current->id(), *invoiceRowId, current->amount(),
            current->paidAt(), current->paymentMethod(), current->notes(),
            madeOnServer(current->updatedAt())};
        const RemoteInvoicePayment row = RemoteInvoicePayment::fromJson(
            co_await insertOwnRow(u"invoice_payments"_s, payload.toJson(), paymentId));
        if (!self || !keepsScope(scope, u"recordPayment"_s))
            co_return;
        current = m_context.find<InvoicePayment>(paymentId);
        if (!current)
            co_return;
        current->setSupabaseId(row.id);
        InvoiceMerge::mergeAcknowledged(*current, row, serverOffsetMs());
        m_context.save(u"recordPayment"_s);
        invoiceLog() << "✅ recordPayment — payment " << UuidText::upper(row.id) << " recorded for invoice "
                     << UuidText::upper(*invoiceRowId);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    keepStored();
    throw writeFailure(u"recordPayment"_s, failure);
}

QCoro::Task<QList<QUuid>> InvoiceSyncService::billedEntries(const Invoice &invoice)
{
    QList<QUuid> ids;
    bool namesAll = true;
    for (const InvoiceLineItem *line : invoice.lineItems()) {
        const QList<QUuid> billed = line->billedTimeEntryIds();
        namesAll = namesAll && !billed.isEmpty();
        ids.append(billed);
    }
    const std::optional<QUuid> rowId = invoice.supabaseId();
    if (namesAll || !rowId)
        co_return ids;
    // A line made elsewhere may bill time it does not name (a combined line): the backend knows the
    // entries by their invoice id.
    try {
        for (const QUuid &id : co_await entriesBilledOnRow(*rowId)) {
            if (!ids.contains(id))
                ids.append(id);
        }
    } catch (...) {
        invoiceLog() << "⚠️  Could not read the entries billed on invoice " << UuidText::upper(*rowId)
                     << ": " << CarriedError::from(std::current_exception()).description;
    }
    co_return ids;
}

QCoro::Task<QList<QUuid>> InvoiceSyncService::entriesBilledOnRow(QUuid invoiceRowId)
{
    // Time freed from the invoice keeps its invoice id (an update to unbilled carries the status
    // alone): only the status tells whether the invoice still bills it.
    const QJsonArray rows = co_await m_client.from(u"time_entries"_s)
                                .select(u"id,billing_status"_s)
                                .eq(u"invoice_id"_s, invoiceRowId)
                                .executeArray();
    QList<QUuid> ids;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString status = row.value(u"billing_status"_s).toString();
        const QUuid id(row.value(u"id"_s).toString());
        if (!id.isNull() && (status == u"invoiced"_s || status == u"paid"_s))
            ids.append(id);
    }
    co_return ids;
}

QCoro::Task<> InvoiceSyncService::markTimeEntriesPaid(Invoice &invoice)
{
    QPointer<InvoiceSyncService> self(this);
    const std::optional<QUuid> rowId = invoice.supabaseId();
    const QList<QUuid> ids = co_await billedEntries(invoice);
    if (!self)
        co_return;
    InvoiceBilling::markEntries(m_context, ids, BillingStatus::Paid, now());
    try {
        m_context.save(u"markTimeEntriesPaid"_s);
    } catch (const StoreError &error) {
        invoiceLog() << "⚠️  markTimeEntriesPaid — could not save: " << error.message();
    }
    co_await billTime(ids, u"paid"_s, rowId);
}
