// Deletes of invoices and lines, remembered by tombstones until the backend confirms them, and the
// pass that retries every write still pending.
#include "sync/invoices/InvoiceSyncService.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/InvoiceStatus.h"
#include "models/SyncTombstone.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceNumbering.h"
#include "sync/invoices/InvoiceSyncLogging.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

/// What a tombstone keeps of the time the deleted record billed (with each entry's billing state at
/// the delete and the server's stamp of the row it last agreed on; and the billing state of any entry
/// chosen here and not sent yet), and for a line its invoice's row.
QString billedText(const ModelContext &context, const QList<QUuid> &ids,
    const std::optional<QUuid> &invoiceRow = std::nullopt)
{
    QJsonArray array;
    QJsonObject states;
    QJsonObject heard;
    QJsonObject heardStates;
    for (const QUuid &id : ids) {
        array.append(UuidText::lower(id));
        const TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry)
            continue;
        states.insert(UuidText::lower(id), rawValue(entry->billingStatus()));
        if (const std::optional<QDateTime> at = TimeEntryServerForm::datePrefixOf(entry->serverBase()))
            heard.insert(UuidText::lower(id), Iso8601::withMilliseconds(*at));
        if (const std::optional<QString> agreed = InvoiceBilling::agreedBilling(*entry))
            heardStates.insert(UuidText::lower(id), *agreed);
    }
    QJsonObject chosen;
    for (const TimeEntry *entry : context.fetch<TimeEntry>()) {
        if (entry->needsSync() && InvoiceBilling::billingChosenHere(*entry))
            chosen.insert(UuidText::lower(entry->id()), rawValue(entry->billingStatus()));
    }
    QJsonObject values {{u"billed"_s, array}, {u"states"_s, states}, {u"heard"_s, heard},
        {u"heardStates"_s, heardStates}, {u"chosen"_s, chosen}};
    if (invoiceRow)
        values.insert(u"invoice"_s, UuidText::lower(*invoiceRow));
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

/// Each billed entry's billing state when the record was deleted, and what the server had told of it
/// by then; empty for a tombstone of an older store.
void readAtDelete(const SyncTombstone &tombstone, InvoiceBilling::ConfirmedDelete &confirmed)
{
    const QJsonObject values
        = QJsonDocument::fromJson(tombstone.values().value_or(QString()).toUtf8()).object();
    const QJsonObject states = values.value(u"states"_s).toObject();
    for (auto it = states.begin(); it != states.end(); ++it)
        confirmed.states.insert(QUuid(it.key()), it.value().toString());
    const QJsonObject heard = values.value(u"heard"_s).toObject();
    for (auto it = heard.begin(); it != heard.end(); ++it) {
        if (const std::optional<QDateTime> at = Iso8601::parse(it.value().toString()))
            confirmed.heardAt.insert(QUuid(it.key()), *at);
    }
    const QJsonObject heardStates = values.value(u"heardStates"_s).toObject();
    for (auto it = heardStates.begin(); it != heardStates.end(); ++it)
        confirmed.heardStates.insert(QUuid(it.key()), it.value().toString());
    const QJsonObject chosen = values.value(u"chosen"_s).toObject();
    for (auto it = chosen.begin(); it != chosen.end(); ++it)
        confirmed.chosenHere.insert(QUuid(it.key()), it.value().toString());
    confirmed.chosenAfterDelete
        = TimeEntryServerForm::billingChosenAfterDelete(tombstone.values().value_or(QString()));
}

/// The invoice row whose billing a confirmed delete frees; none for a line tombstone of an older store.
std::optional<QUuid> freedInvoiceOf(const SyncTombstone &tombstone)
{
    if (tombstone.entityType() == InvoiceTombstoneType::invoice)
        return tombstone.recordId();
    const QJsonObject values
        = QJsonDocument::fromJson(tombstone.values().value_or(QString()).toUtf8()).object();
    const QUuid row(values.value(u"invoice"_s).toString());
    return row.isNull() ? std::nullopt : std::optional(row);
}

QList<QUuid> billedOf(const SyncTombstone &tombstone)
{
    QList<QUuid> ids;
    const QJsonObject values
        = QJsonDocument::fromJson(tombstone.values().value_or(QString()).toUtf8()).object();
    for (const QJsonValue &id : values.value(u"billed"_s).toArray())
        ids.append(QUuid(id.toString()));
    return ids;
}

QString tableOf(const QString &entityType)
{
    if (entityType == InvoiceTombstoneType::invoice)
        return u"invoices"_s;
    if (entityType == InvoiceTombstoneType::lineItem)
        return u"invoice_line_items"_s;
    return u"invoice_payments"_s;
}

QString invoiceRecordName(const QString &entityType)
{
    return entityType == InvoiceTombstoneType::invoice ? u"invoice"_s : u"line item"_s;
}

} // namespace

QCoro::Task<> InvoiceSyncService::deleteInvoice(Invoice &invoice)
{
    QPointer<InvoiceSyncService> self(this);
    const QUuid localId = invoice.id();
    const std::optional<QUuid> rowId = invoice.supabaseId();
    const std::optional<QUuid> workspaceId = invoice.workspaceId();
    const QList<QUuid> billed = co_await billedEntries(invoice);
    Invoice *current = self ? m_context.find<Invoice>(localId) : nullptr;
    if (!current)
        co_return;
    if (!rowId) {
        m_context.remove(current);
        InvoiceBilling::freeUnwritten(m_context, billed, now());
        m_context.save(u"deleteInvoice"_s);
        invoiceLog() << "✅ deleteInvoice — invoice deleted locally";
        co_await uploadEntries();
        co_return;
    }
    // Gone here at once; its time stays billed until the backend has let the invoice go too.
    m_context.insert(SyncTombstone::make({.recordId = *rowId,
        .entityType = InvoiceTombstoneType::invoice,
        .userId = m_scope.userId(),
        .workspaceId = workspaceId,
        .createdAt = now(),
        .values = billedText(m_context, billed)}));
    m_context.remove(current);
    m_context.save(u"deleteInvoice"_s);
    invoiceLog() << "✅ deleteInvoice — invoice deleted locally";
    co_await confirmDelete(*rowId, u"deleteInvoice"_s);
}

QCoro::Task<bool> InvoiceSyncService::followDeleteMadeElsewhere(QUuid invoiceId, bool rowGone)
{
    QPointer<InvoiceSyncService> self(this);
    const Invoice *held = m_context.find<Invoice>(invoiceId);
    if (!held)
        co_return false;
    // A pulled invoice keeps its own id beside its row's.
    const QUuid rowId = held->supabaseId().value_or(invoiceId);
    const QJsonArray deleted = co_await m_client.from(u"deleted_invoices"_s)
                                   .select(u"id,deleted_at"_s)
                                   .eq(u"id"_s, rowId)
                                   .executeArray();
    Invoice *invoice = self && (rowGone || !deleted.isEmpty()) ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!invoice)
        co_return false;
    const QList<QUuid> billed = co_await billedEntries(*invoice);
    // When each entry's billing was last chosen there: time billed again since the delete (on another
    // invoice, unknown here yet) keeps that billing.
    QList<QJsonObject> rows;
    if (!billed.isEmpty())
        rows = co_await readPaged(u"time_entries"_s, u"id"_s, billed);
    invoice = self ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!invoice)
        co_return true;
    // Time a line of another invoice here bills stays billed: freed by the delete, it was drafted again.
    QSet<QUuid> billedElsewhere;
    for (const InvoiceLineItem *line : m_context.fetch<InvoiceLineItem>()) {
        if (line->invoice() && line->invoice()->id() != invoiceId) {
            for (const QUuid &entryId : line->billedTimeEntryIds())
                billedElsewhere.insert(entryId);
        }
    }
    InvoiceBilling::ConfirmedDelete followed {.invoiceRow = rowId,
        .serverOffsetMs = serverOffsetMs(),
        .deletedElsewhere = true,
        .paidHereAt = InvoiceBilling::paidHere(*invoice)};
    m_context.remove(invoice);
    for (const QUuid &entryId : billed) {
        if (!billedElsewhere.contains(entryId))
            followed.entryIds.append(entryId);
    }
    followed.onServer = InvoiceBilling::billingOnServer(rows);
    followed.goneFromServer = InvoiceBilling::absentFrom(rows, billed);
    // Freed as of the delete on the server, on this device's clock; now when the server kept no date.
    const std::optional<QDateTime> deletedAt = deleted.isEmpty()
        ? std::nullopt
        : Iso8601::parse(deleted.first().toObject().value(u"deleted_at"_s).toString());
    if (deletedAt)
        followed.deletedAt = deletedAt->addMSecs(-serverOffsetMs());
    InvoiceBilling::freeEntries(m_context, followed, now());
    m_context.save(u"invoice deleted elsewhere"_s);
    invoiceLog() << "🗑️ invoice " << UuidText::upper(invoiceId)
                 << " was deleted on the server; removed here";
    co_await uploadEntries();
    co_return true;
}

QCoro::Task<bool> InvoiceSyncService::followLineDeletesMadeElsewhere(QUuid invoiceId)
{
    QPointer<InvoiceSyncService> self(this);
    const Invoice *invoice = m_context.find<Invoice>(invoiceId);
    if (!invoice)
        co_return false;
    QList<QUuid> unwritten;
    for (const InvoiceLineItem *line : invoice->lineItems()) {
        if (!line->supabaseId())
            unwritten.append(line->id());
    }
    if (unwritten.isEmpty())
        co_return false;
    const QList<QJsonObject> rows = co_await readPaged(u"deleted_invoice_line_items"_s, u"id"_s, unwritten);
    Invoice *current = self && !rows.isEmpty() ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!current)
        co_return false;
    int removed = 0;
    for (const QJsonObject &row : rows) {
        const QUuid lineId(row.value(u"id"_s).toString());
        InvoiceLineItem *line = m_context.find<InvoiceLineItem>(lineId);
        if (!line || line->supabaseId() || line->invoice() != current)
            continue;
        // The time it billed is left as the server has it: the entry's own sync brings that.
        m_context.remove(line);
        ++removed;
        invoiceLog() << "🗑️ invoice line " << UuidText::upper(lineId)
                     << " was deleted on the server; removed here";
    }
    if (removed == 0)
        co_return false;
    InvoiceBilling::recalculateTotals(*current);
    current->setUpdatedAt(now());
    m_context.save(u"invoice lines deleted elsewhere"_s);
    co_return true;
}

QCoro::Task<> InvoiceSyncService::freeTimeOfCombinedLinesGone(QList<InvoiceMerge::GoneCombinedLine> lines)
{
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    QList<QUuid> lineRows;
    QList<QUuid> entries;
    for (const InvoiceMerge::GoneCombinedLine &line : std::as_const(lines)) {
        lineRows.append(line.lineRowId);
        entries.append(line.entryIds);
    }
    QList<QJsonObject> deleted;
    QList<QJsonObject> rows;
    try {
        deleted = co_await readPaged(u"deleted_invoice_line_items"_s, u"id"_s, lineRows);
        if (self)
            rows = co_await readPaged(u"time_entries"_s, u"id"_s, entries);
    } catch (...) {
        // The next pull finds nothing to remove: the line is gone here, its time stays as the server has it.
        invoiceLog() << "⚠️  Could not read the time of " << lines.size() << " lines deleted elsewhere: "
                     << CarriedError::from(std::current_exception()).description;
        co_return;
    }
    if (!self || !keepsScope(scope, u"fetchInvoices"_s))
        co_return;
    QHash<QUuid, QDateTime> deletedAt;
    for (const QJsonObject &row : std::as_const(deleted)) {
        if (const std::optional<QDateTime> at = Iso8601::parse(row.value(u"deleted_at"_s).toString()))
            deletedAt.insert(QUuid(row.value(u"id"_s).toString()), at->addMSecs(-serverOffsetMs()));
    }
    QHash<QUuid, QJsonObject> rowOf;
    for (const QJsonObject &row : std::as_const(rows))
        rowOf.insert(QUuid(row.value(u"id"_s).toString()), row);
    QSet<QUuid> billedHere;
    for (const InvoiceLineItem *line : m_context.fetch<InvoiceLineItem>()) {
        for (const QUuid &id : line->billedTimeEntryIds())
            billedHere.insert(id);
    }
    // One walk over the invoices for the few whose lines went.
    QHash<QUuid, QDateTime> paidHereOn;
    for (const InvoiceMerge::GoneCombinedLine &line : std::as_const(lines))
        paidHereOn.insert(line.invoiceRowId, QDateTime());
    for (const Invoice *invoice : m_context.fetch<Invoice>()) {
        if (invoice->supabaseId() && paidHereOn.contains(*invoice->supabaseId()))
            paidHereOn.insert(*invoice->supabaseId(), InvoiceBilling::paidHere(*invoice));
    }
    QList<QUuid> freedAll;
    QList<QPair<QUuid, QList<QUuid>>> unnamed;
    for (const InvoiceMerge::GoneCombinedLine &line : std::as_const(lines)) {
        // Only time the server still bills on that invoice: billed again since, or freed, it stays so.
        InvoiceBilling::ConfirmedDelete followed {
            .serverOffsetMs = serverOffsetMs(), .deletedElsewhere = true};
        for (const QUuid &id : line.entryIds) {
            const QJsonObject row = rowOf.value(id);
            const QString status = row.value(u"billing_status"_s).toString();
            if (!billedHere.contains(id) && QUuid(row.value(u"invoice_id"_s).toString()) == line.invoiceRowId
                && (status == u"invoiced"_s || status == u"paid"_s))
                followed.entryIds.append(id);
        }
        if (followed.entryIds.isEmpty())
            continue;
        QList<QJsonObject> held;
        for (const QUuid &id : std::as_const(followed.entryIds))
            held.append(rowOf.value(id));
        followed.onServer = InvoiceBilling::billingOnServer(held);
        followed.deletedAt = deletedAt.value(line.lineRowId);
        followed.paidHereAt = paidHereOn.value(line.invoiceRowId);
        const QList<QUuid> freed = InvoiceBilling::freeEntries(m_context, followed, now());
        freedAll.append(freed);
        if (!freed.isEmpty())
            unnamed.append({line.invoiceRowId, freed});
    }
    if (freedAll.isEmpty())
        co_return;
    try {
        m_context.save(u"invoice lines deleted elsewhere: their time"_s);
    } catch (const StoreError &error) {
        invoiceLog() << "⚠️  Could not save the time of lines deleted elsewhere: " << error.message();
        co_return;
    }
    invoiceLog() << "🗑️ " << freedAll.size()
                 << " time entries of combined lines deleted elsewhere are unbilled";
    for (const auto &[invoiceRow, freed] : std::as_const(unnamed)) {
        co_await letGoOfInvoiceId(freed, invoiceRow);
        if (!self)
            co_return;
    }
    if (keepsScope(scope, u"fetchInvoices"_s))
        co_await uploadEntries();
}

QCoro::Task<> InvoiceSyncService::removeLineItem(InvoiceLineItem &line)
{
    const QUuid localId = line.id();
    const std::optional<QUuid> rowId = line.supabaseId();
    const QList<QUuid> billed = line.billedTimeEntryIds();
    const std::optional<QUuid> workspaceId
        = line.invoice() ? line.invoice()->workspaceId() : m_scope.workspaceId();
    if (!rowId) {
        m_context.remove(&line);
        InvoiceBilling::freeUnwritten(m_context, billed, now());
        m_context.save(u"removeLineItem"_s);
        invoiceLog() << "✅ removeLineItem — line item deleted locally";
        co_await uploadEntries();
        co_return;
    }
    const std::optional<QUuid> invoiceRow = line.invoice() ? line.invoice()->supabaseId() : std::nullopt;
    m_context.insert(SyncTombstone::make({.recordId = *rowId,
        .entityType = InvoiceTombstoneType::lineItem,
        .userId = m_scope.userId(),
        .workspaceId = workspaceId,
        .createdAt = now(),
        .values = billedText(m_context, billed, invoiceRow)}));
    m_context.remove(&line);
    m_context.save(u"removeLineItem"_s);
    invoiceLog() << "✅ removeLineItem — line item deleted locally";
    Q_UNUSED(localId);
    co_await confirmDelete(*rowId, u"removeLineItem"_s);
}

QCoro::Task<> InvoiceSyncService::confirmDelete(QUuid tombstoneId, QString operation)
{
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    const SyncTombstone *tombstone = m_context.find<SyncTombstone>(tombstoneId);
    if (!tombstone)
        co_return;
    const QString entityType = tombstone->entityType();
    QList<QUuid> billed = billedOf(*tombstone);
    const std::optional<QUuid> freedInvoice = freedInvoiceOf(*tombstone);
    InvoiceBilling::ConfirmedDelete confirmed {
        .deletedAt = tombstone->createdAt(), .invoiceRow = freedInvoice};
    readAtDelete(*tombstone, confirmed);
    const auto recordFailure = [this, tombstoneId](const QString &text) {
        if (SyncTombstone *kept = m_context.find<SyncTombstone>(tombstoneId)) {
            kept->setAttempts(kept->attempts() + 1);
            kept->setLastError(text);
            try {
                m_context.save(u"invoice delete: failed attempt"_s);
            } catch (const StoreError &) {
            }
        }
    };
    try {
        co_await requireSession();
    } catch (const InvoiceSyncError &error) {
        if (self)
            recordFailure(error.message());
        throw;
    }
    std::exception_ptr failure;
    try {
        // Deleted offline, the invoice could not ask which time its lines bill without naming it (a
        // combined line made elsewhere); the backend still knows it by the invoice's id.
        if (entityType == InvoiceTombstoneType::invoice) {
            for (const QUuid &id : co_await entriesBilledOnRow(tombstoneId)) {
                confirmed.billedOnRow.insert(id);
                if (!billed.contains(id))
                    billed.append(id);
            }
            // Its payments and its paid status go with it: read while they stand.
            confirmed.paidAt = co_await lastPaidOn(tombstoneId);
        }
        // A row already gone counts as deleted. An invoice's delete names when the person made it: a
        // device that follows it orders it by that against the changes made meanwhile.
        if (entityType == InvoiceTombstoneType::invoice) {
            co_await m_clock.measured();
            const QDateTime madeAt = confirmed.deletedAt.isValid() ? confirmed.deletedAt : now();
            const QJsonObject parameters {{u"p_invoice_id"_s, UuidText::lower(tombstoneId)},
                {u"p_deleted_at"_s, Iso8601::withMilliseconds(*madeOnServer(madeAt))}};
            co_await m_client.rpc(u"delete_invoice"_s, parameters);
        } else {
            co_await m_client.from(tableOf(entityType)).remove().eq(u"id"_s, tombstoneId).execute();
        }
        // Whether the time's billing was chosen again since the delete, here or elsewhere, is read
        // from its rows once nothing bills it there any more.
        if (!billed.isEmpty()) {
            const QList<QJsonObject> rows = co_await readPaged(u"time_entries"_s, u"id"_s, billed);
            confirmed.onServer = InvoiceBilling::billingOnServer(rows);
            confirmed.goneFromServer = InvoiceBilling::absentFrom(rows, billed);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const InvoiceSyncError error = writeFailure(operation, failure);
        recordFailure(error.message());
        throw error;
    }
    invoiceLog() << "✅ " << operation << " — " << invoiceRecordName(entityType) << " "
                 << UuidText::upper(tombstoneId)
                 << (entityType == InvoiceTombstoneType::invoice ? u" deleted from Supabase"_s
                                                                 : u" removed from Supabase"_s);
    if (SyncTombstone *done = m_context.find<SyncTombstone>(tombstoneId))
        m_context.remove(done);
    // The invoice (or line) is gone on both sides now: its time is unbilled again, as of the delete. A
    // billing state chosen since (here, or heard from elsewhere) is a later change and stays. The
    // delete's answers measured the server's clock, which a first request after a launch had not.
    confirmed.entryIds = billed;
    confirmed.serverOffsetMs = serverOffsetMs();
    const QList<QUuid> freed = InvoiceBilling::freeEntries(m_context, confirmed, now());
    // Time deleted here before it: its row is gone, so only another device's change brings it back.
    InvoiceBilling::freeDeletedEntries(m_context, confirmed, now());
    m_context.save(operation + u": confirmed"_s);
    // A line's invoice still stands: time it keeps billing (paid on it since) keeps naming it.
    const QList<QUuid> &unnamed = entityType == InvoiceTombstoneType::invoice ? billed : freed;
    if (freedInvoice && !unnamed.isEmpty()) {
        co_await letGoOfInvoiceId(unnamed, *freedInvoice);
        if (!self)
            co_return;
    }
    if (!keepsScope(scope, operation))
        co_return;
    co_await billTime(billed, u"unbilled"_s, std::nullopt);
}

QCoro::Task<QDateTime> InvoiceSyncService::lastPaidOn(QUuid invoiceRowId)
{
    // When the server took it: a payment made offline before the delete and taken after it marked
    // its time paid before the delete, which frees it anyway.
    const QJsonArray rows = co_await m_client.from(u"invoice_payments"_s)
                                .select(u"created_at"_s)
                                .eq(u"invoice_id"_s, invoiceRowId)
                                .executeArray();
    QDateTime last;
    for (const QJsonValue &value : rows) {
        try {
            last = std::max(last, RemoteRowReader(value).timestamp(u"created_at"_s));
        } catch (const RemoteDecodingError &) {
        }
    }
    // Marked paid without a payment taken since: the time marked with it goes with the invoice as
    // well, and a mark of the person's own made a while later stands.
    const std::optional<QJsonObject> invoice = co_await m_client.from(u"invoices"_s)
                                                   .select(u"status,field_changed_at"_s)
                                                   .eq(u"id"_s, invoiceRowId)
                                                   .maybeSingle()
                                                   .executeMaybe();
    if (invoice && invoice->value(u"status"_s).toString() == rawValue(InvoiceStatus::Paid)) {
        try {
            last = std::max(
                last, RemoteRowReader(*invoice).timestampsByKey(u"field_changed_at"_s).value(u"status"_s));
        } catch (const RemoteDecodingError &) {
        }
    }
    co_return last;
}

QCoro::Task<> InvoiceSyncService::letGoOfInvoiceId(QList<QUuid> entryIds, QUuid invoiceRowId)
{
    QList<PostgrestValue> ids;
    for (const QUuid &id : entryIds)
        ids.append(PostgrestValue(id));
    QJsonObject cleared;
    cleared.insert(u"invoice_id"_s, QJsonValue::Null);
    try {
        // Only where the time still names that invoice: another invoice that took it since keeps it.
        co_await m_client.from(u"time_entries"_s)
            .update(cleared)
            .in(u"id"_s, ids)
            .eq(u"invoice_id"_s, invoiceRowId)
            .execute();
    } catch (...) {
        // The id left on the time names an invoice that bills it no more: a later billing of that time
        // takes it over once that invoice is gone, and gives way while it stands.
        invoiceLog() << "⚠️  Could not clear invoice " << UuidText::upper(invoiceRowId) << " from "
                     << entryIds.size()
                     << " time entries: " << CarriedError::from(std::current_exception()).description;
    }
}

QCoro::Task<QSet<QString>> InvoiceSyncService::numbersGivenOnServer(QUuid workspaceId)
{
    const QJsonArray rows = co_await workspaceInvoiceRows(workspaceId, u"invoice_prefix,invoice_number"_s);
    QSet<QString> given;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString number = row.value(u"invoice_number"_s).toString();
        if (!number.isEmpty())
            given.insert(row.value(u"invoice_prefix"_s).toString() + number);
    }
    co_return given;
}

QCoro::Task<> InvoiceSyncService::createNumbered(QUuid invoiceId, QUuid workspaceId, SessionScope scope)
{
    constexpr int attempts = 3;
    QPointer<InvoiceSyncService> self(this);
    QSet<QString> refused;
    for (int attempt = 1;; ++attempt) {
        Invoice *invoice = m_context.find<Invoice>(invoiceId);
        if (!invoice)
            co_return;
        try {
            co_await createInvoice(*invoice, workspaceId);
            co_return;
        } catch (const InvoiceSyncError &error) {
            if (!self || !error.isNumberTaken() || attempt == attempts)
                throw;
        }
        invoice = keepsScope(scope, u"createInvoice"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
        if (!invoice || invoice->supabaseId())
            co_return;
        refused.insert(invoice->invoiceNumber());
        // This store may lag several numbers behind: the next try skips all the server gave.
        std::exception_ptr failure;
        try {
            refused.unite(co_await numbersGivenOnServer(workspaceId));
        } catch (...) {
            failure = std::current_exception();
        }
        if (self && failure)
            throw writeFailure(u"createInvoice"_s, failure);
        invoice
            = self && keepsScope(scope, u"createInvoice"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
        if (!invoice || invoice->supabaseId())
            co_return;
        const QString taken = invoice->invoicePrefix() + invoice->invoiceNumber();
        if (!InvoiceNumbering::renumber(m_context, *invoice, refused))
            co_return;
        invoice->setUpdatedAt(now());
        m_context.save(u"createInvoice: number taken"_s);
        invoiceLog() << "🔢 createInvoice — " << taken << " was given to another invoice first; "
                     << UuidText::upper(invoiceId) << " is now " << invoice->invoicePrefix()
                     << invoice->invoiceNumber();
    }
}

bool InvoiceSyncService::hasPendingChanges(const Invoice &invoice) const
{
    if (!invoice.supabaseId())
        return invoice.clientSupabaseId().has_value();
    if (invoice.needsSync())
        return true;
    for (const InvoiceLineItem *line : invoice.lineItems()) {
        if (line->needsSync())
            return true;
    }
    for (const InvoicePayment *payment : invoice.payments()) {
        if (payment->needsSync() && !payment->supabaseId())
            return true;
    }
    return false;
}

InvoiceSyncService::PendingWork InvoiceSyncService::pendingWork(const QUuid &workspaceId) const
{
    const auto inWorkspace = [&](const std::optional<QUuid> &id) { return !id || id == workspaceId; };
    PendingWork work;
    const QSet<QUuid> pendingDeletes = InvoiceMerge::pendingDeletes(m_context);
    for (const QUuid &id : pendingDeletes) {
        if (const SyncTombstone *t = m_context.find<SyncTombstone>(id); t && inWorkspace(t->workspaceId()))
            work.tombstones.append(id);
    }
    QList<QUuid> firstUploads;
    for (const Invoice *invoice : m_context.fetch<Invoice>()) {
        if (!invoice->supabaseId() && invoice->workspaceId() == workspaceId && invoice->clientSupabaseId()) {
            // Made here (a draft offline, one whose upload was skipped): it goes up now. One whose
            // client is not on the server cannot yet.
            firstUploads.append(invoice->id());
            continue;
        }
        if (!invoice->supabaseId() || invoice->workspaceId() != workspaceId)
            continue;
        bool linesPending = false;
        for (const InvoiceLineItem *line : invoice->lineItems())
            linesPending = linesPending || line->needsSync();
        if (invoice->needsSync())
            work.edited.append(invoice->id());
        else if (linesPending)
            work.unfinished.append(invoice->id());
    }
    for (const InvoicePayment *payment : m_context.fetch<InvoicePayment>()) {
        const Invoice *invoice = payment->invoice();
        if (payment->needsSync() && !payment->supabaseId() && invoice && invoice->supabaseId()
            && invoice->workspaceId() == workspaceId)
            work.payments.append(payment->id());
    }
    work.unfinished.append(firstUploads);
    return work;
}

qsizetype InvoiceSyncService::pendingCount() const
{
    const std::optional<QUuid> workspaceId = m_scope.workspaceId();
    if (!workspaceId || !m_scope.userId())
        return 0;
    const PendingWork work = pendingWork(*workspaceId);
    return work.tombstones.size() + work.edited.size() + work.unfinished.size() + work.payments.size();
}

QCoro::Task<> InvoiceSyncService::pushPending()
{
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    const std::optional<QUuid> workspaceId = scope.workspaceId();
    if (!workspaceId || m_pass.isSyncing())
        co_return;
    const PendingWork work = pendingWork(*workspaceId);
    const QList<QUuid> &tombstones = work.tombstones;
    const QList<QUuid> &edited = work.edited;
    const QList<QUuid> &unfinished = work.unfinished;
    const QList<QUuid> &payments = work.payments;
    if (tombstones.isEmpty() && edited.isEmpty() && unfinished.isEmpty() && payments.isEmpty())
        co_return;
    invoiceLog() << "⬆️  Writing "
                 << tombstones.size() + edited.size() + unfinished.size() + payments.size()
                 << " pending invoice changes";

    // Every failure has been recorded and stays pending; the others still go.
    for (const QUuid &id : tombstones) {
        if (!self || !keepsScope(scope, u"pushPending"_s))
            co_return;
        try {
            co_await confirmDelete(id,
                m_context.find<SyncTombstone>(id)
                        && m_context.find<SyncTombstone>(id)->entityType() == InvoiceTombstoneType::lineItem
                    ? u"removeLineItem"_s
                    : u"deleteInvoice"_s);
        } catch (...) {
        }
    }
    for (const QUuid &id : edited) {
        Invoice *invoice
            = self && keepsScope(scope, u"pushPending"_s) ? m_context.find<Invoice>(id) : nullptr;
        if (!invoice)
            continue;
        try {
            co_await updateInvoice(*invoice);
        } catch (...) {
        }
    }
    for (const QUuid &id : unfinished) {
        if (!self || !keepsScope(scope, u"pushPending"_s))
            co_return;
        try {
            co_await createNumbered(id, *workspaceId, scope);
        } catch (...) {
        }
    }
    for (const QUuid &id : payments) {
        InvoicePayment *payment
            = self && keepsScope(scope, u"pushPending"_s) ? m_context.find<InvoicePayment>(id) : nullptr;
        if (!payment || !payment->invoice())
            continue;
        try {
            // Another device deleted the invoice meanwhile: its row can take no payment, and that
            // delete stands here too.
            if (co_await followDeleteMadeElsewhere(payment->invoice()->id()))
                continue;
            payment
                = self && keepsScope(scope, u"pushPending"_s) ? m_context.find<InvoicePayment>(id) : nullptr;
            if (payment && payment->invoice())
                co_await recordPayment(*payment, *payment->invoice());
        } catch (...) {
        }
    }
}
