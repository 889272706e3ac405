#include "sync/invoices/InvoiceSyncService.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/SyncTombstone.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceFields.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncLogging.h"
#include "sync/invoices/RemoteInvoice.h"

#include <QPointer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcInvoiceSync, "com.fernlake.Velto.InvoiceSync")
Q_LOGGING_CATEGORY(lcInvoiceSettingsSync, "com.fernlake.Velto.InvoiceSettingsSync")

namespace {

bool isUniqueViolation(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SupabaseError &error) {
        return error.code() == u"23505"_s;
    } catch (...) {
        return false;
    }
}

} // namespace

InvoiceSyncService::InvoiceSyncService(SupabaseClient &client, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_context(context)
    , m_clock(client)
{
    // Every save dates the fields it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(Invoice::entity(), [](ModelObject &object) {
        dateFieldChanges(static_cast<Invoice &>(object), InvoiceFields::invoices());
    });
    m_context.setBeforeSave(InvoiceLineItem::entity(), [](ModelObject &object) {
        dateFieldChanges(static_cast<InvoiceLineItem &>(object), InvoiceFields::lineItems());
    });
}

InvoiceSyncService::~InvoiceSyncService() = default;

void InvoiceSyncService::setSessionScope(SessionScope scope)
{
    m_scope = std::move(scope);
}

void InvoiceSyncService::setTimeEntryLink(InvoiceTimeEntryLink link)
{
    m_link = std::move(link);
}

void InvoiceSyncService::setClock(const Clock *clock)
{
    m_clock.setClock(clock);
}

InvoiceSyncError InvoiceSyncService::writeFailure(const QString &operation, std::exception_ptr failure)
{
    const InvoiceSyncError error = InvoiceSyncError::writeFailed(failure);
    m_pass.setError(error);
    invoiceLog() << "❌ " << operation << " failed: " << error.underlying();
    return error;
}

QCoro::Task<> InvoiceSyncService::requireSession()
{
    QPointer<InvoiceSyncService> self(this);
    bool signedIn = true;
    try {
        co_await m_client.auth().session();
    } catch (...) {
        signedIn = false;
    }
    if (!signedIn) {
        const InvoiceSyncError error = InvoiceSyncError::notAuthenticated();
        if (self)
            m_pass.setError(error);
        throw error;
    }
}

bool InvoiceSyncService::keepsScope(const SessionScope &scope, const QString &work) const
{
    if (scope.isCurrent())
        return true;
    invoiceLog() << "⚠️  " << work << " — the signed-in user or workspace changed, result dropped";
    return false;
}

QCoro::Task<QList<QJsonObject>> InvoiceSyncService::readPaged(QString table, QString column, QList<QUuid> ids)
{
    QList<QJsonObject> rows;
    co_await readPages(std::move(table), std::move(column), std::move(ids), [&rows](const QJsonArray &page) {
        for (const QJsonValue &row : page)
            rows.append(row.toObject());
    });
    co_return rows;
}

QCoro::Task<> InvoiceSyncService::readPages(QString table, QString column, QList<QUuid> ids, PageReader take)
{
    QPointer<InvoiceSyncService> self(this);
    constexpr int pageSize = 1000;
    for (qsizetype from = 0; from < ids.size(); from += idChunk) {
        QList<PostgrestValue> chunk;
        for (const QUuid &id : ids.mid(from, idChunk))
            chunk.append(PostgrestValue(id));
        for (int offset = 0;; offset += pageSize) {
            const QJsonArray page = co_await m_client.from(table)
                                        .select(u"*"_s)
                                        .in(column, chunk)
                                        .order(u"id"_s)
                                        .range(offset, offset + pageSize - 1)
                                        .executeArray();
            take(page);
            if (!self)
                co_return;
            if (page.size() < pageSize)
                break;
        }
    }
}

QCoro::Task<QJsonObject> InvoiceSyncService::insertOwnRow(QString table, QJsonObject body, QUuid id)
{
    std::exception_ptr failure;
    try {
        co_return co_await m_client.from(table).insert(body).select(u"*"_s).single().executeObject();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isUniqueViolation(failure))
        std::rethrow_exception(failure);
    // Written by an earlier attempt whose answer was lost: that row is this record's. The backend may
    // name another unique key the row holds (an invoice's own number) instead of its id.
    const std::optional<QJsonObject> stored
        = co_await m_client.from(table).select(u"*"_s).eq(u"id"_s, id).maybeSingle().executeMaybe();
    if (!stored)
        std::rethrow_exception(failure);
    invoiceLog() << "ℹ️  " << table << " row " << UuidText::upper(id) << " is already on the server";
    co_return *stored;
}

QCoro::Task<> InvoiceSyncService::uploadEntries()
{
    if (!m_link.uploadPendingEntries)
        co_return;
    try {
        co_await m_link.uploadPendingEntries();
    } catch (const std::exception &error) {
        invoiceLog() << "⚠️  Time entry upload failed: " << error.what();
    }
}

QCoro::Task<bool> InvoiceSyncService::updateTimeEntryBillingStatus(
    QUuid timeEntryId, QString status, std::optional<QUuid> invoiceId)
{
    QPointer<InvoiceSyncService> self(this);
    const RemoteTimeEntryBillingUpdatePayload payload {status, invoiceId};
    const bool claims = status == u"invoiced"_s && invoiceId;
    try {
        // The status itself travels with the entry's own upload; this writes the invoice id only where
        // the row holds that status, so a person's later change of the status is never taken back.
        // The server stamps updated_at: an entry upload that read the row before now is refused and
        // merges this first.
        const auto write = [&](std::optional<QUuid> heldBy) -> QCoro::Task<std::optional<QJsonObject>> {
            PostgrestQuery query = m_client.from(u"time_entries"_s)
                                       .update(payload.toJson())
                                       .eq(u"id"_s, timeEntryId)
                                       .eq(u"billing_status"_s, status);
            // Invoiced time goes to one invoice: the first to name it, or this one again. Two devices
            // whose invoices passed the check at one moment both get here; the later gives way.
            if (claims && heldBy)
                query = query.eq(u"invoice_id"_s, *heldBy);
            else if (claims)
                query = query.orWhere({PostgrestCondition::is(
                                           u"invoice_id"_s, PostgrestCondition::IsValue::Null),
                    PostgrestCondition::make(u"invoice_id"_s, PostgrestCondition::Operator::Eq, *invoiceId)});
            co_return co_await query.select(u"*"_s).maybeSingle().executeMaybe();
        };
        std::optional<QJsonObject> row = co_await write(std::nullopt);
        if (self && !row && claims) {
            // Named by an invoice that no longer stands (deleted before freed time lost its id): the
            // time is free to take, while the row still names that invoice.
            const FreeTime time = co_await timeFreeFor(timeEntryId, status, *invoiceId);
            if (self && time.left)
                row = co_await write(time.left);
        }
        if (!self)
            co_return false;
        if (!row) {
            invoiceLog() << "⚠️  Failed to update time entry billing status: no row "
                         << UuidText::upper(timeEntryId) << " with billing_status=" << status
                         << (claims ? u" free for this invoice"_s : QString());
            co_return false;
        }
        if (m_link.mergeEntryRow)
            co_await m_link.mergeEntryRow(*row);
        invoiceLog() << "✅ Updated time entry " << UuidText::upper(timeEntryId)
                     << " billing_status=" << status
                     << ", invoice_id=" << (invoiceId ? UuidText::upper(*invoiceId) : u"nil"_s);
        co_return true;
    } catch (...) {
        invoiceLog() << "⚠️  Failed to update time entry billing status: "
                     << CarriedError::from(std::current_exception()).description;
    }
    co_return false;
}

QCoro::Task<InvoiceSyncService::FreeTime> InvoiceSyncService::timeFreeFor(
    QUuid timeEntryId, QString status, QUuid invoiceId)
{
    QPointer<InvoiceSyncService> self(this);
    const std::optional<QJsonObject> row = co_await m_client.from(u"time_entries"_s)
                                               .select(u"billing_status,invoice_id"_s)
                                               .eq(u"id"_s, timeEntryId)
                                               .maybeSingle()
                                               .executeMaybe();
    if (!self || !row || row->value(u"billing_status"_s).toString() != status)
        co_return {};
    const QUuid held = QUuid::fromString(row->value(u"invoice_id"_s).toString());
    if (held.isNull() || held == invoiceId)
        co_return {.free = true};
    // An invoice id left from one deleted since bills nothing.
    if (!InvoiceMerge::pendingDeletes(m_context).contains(held)) {
        const QJsonArray standing
            = co_await m_client.from(u"invoices"_s).select(u"id"_s).eq(u"id"_s, held).executeArray();
        if (!self || !standing.isEmpty())
            co_return {};
    }
    co_return {.free = true, .left = held};
}

QList<RemoteInvoiceLineItem> InvoiceSyncService::linesStillBilling(const QList<QJsonObject> &rows) const
{
    const QSet<QUuid> deletedHere = InvoiceMerge::pendingDeletes(m_context);
    QList<RemoteInvoiceLineItem> lines;
    for (const QJsonObject &row : rows) {
        RemoteInvoiceLineItem line = RemoteInvoiceLineItem::fromJson(row);
        if (line.timeEntryId && !deletedHere.contains(line.id) && !deletedHere.contains(line.invoiceId))
            lines.append(std::move(line));
    }
    return lines;
}

QCoro::Task<> InvoiceSyncService::dropTimeBilledElsewhere(QUuid invoiceId, QUuid rowId)
{
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    const Invoice *invoice = m_context.find<Invoice>(invoiceId);
    if (!invoice)
        co_return;
    QList<QUuid> unwritten;
    for (const InvoiceLineItem *line : invoice->lineItems()) {
        if (!line->supabaseId())
            unwritten.append(line->billedTimeEntryIds());
    }
    if (unwritten.isEmpty())
        co_return;
    // A combined line's row names no entry: such time is known only to the device that billed it.
    const QList<QJsonObject> rows
        = co_await readPaged(u"invoice_line_items"_s, u"time_entry_id"_s, unwritten);
    Invoice *current
        = self && keepsScope(scope, u"createInvoice"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!current)
        co_return;
    QSet<QUuid> billedElsewhere;
    for (const RemoteInvoiceLineItem &line : linesStillBilling(rows)) {
        if (line.invoiceId != rowId)
            billedElsewhere.insert(*line.timeEntryId);
    }
    // A combined line's row names no entry: the time's own row names the invoice that bills it.
    billedElsewhere.unite(
        co_await billedOnAnotherInvoice(QSet<QUuid>(unwritten.cbegin(), unwritten.cend()), rowId, false));
    if (!self || billedElsewhere.isEmpty())
        co_return;
    co_await takeBillingThere(billedElsewhere);
    current = self && keepsScope(scope, u"createInvoice"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!current)
        co_return;
    InvoiceBilling::dropEntries(m_context, *current, billedElsewhere, now());
    m_context.save(u"createInvoice: time billed elsewhere"_s);
    for (const QUuid &id : std::as_const(billedElsewhere))
        invoiceLog() << "⚠️  createInvoice — time entry " << UuidText::upper(id)
                     << " is billed on another invoice already; taken off invoice "
                     << UuidText::upper(invoiceId);
}

QCoro::Task<QSet<QUuid>> InvoiceSyncService::giveWayToEarlierLines(
    QUuid invoiceId, QUuid rowId, QList<QUuid> lineIds, SessionScope scope)
{
    QPointer<InvoiceSyncService> self(this);
    QList<QUuid> entries;
    for (const QUuid &id : lineIds) {
        const InvoiceLineItem *line = m_context.find<InvoiceLineItem>(id);
        if (line && line->supabaseId() && line->timeEntrySupabaseId())
            entries.append(*line->timeEntrySupabaseId());
    }
    if (entries.isEmpty())
        co_return {};
    // Two devices may pass the check before either writes: the line the server took first stands.
    const QList<QJsonObject> rows = co_await readPaged(u"invoice_line_items"_s, u"time_entry_id"_s, entries);
    if (!self || !keepsScope(scope, u"createInvoice"_s))
        co_return {};
    QHash<QUuid, RemoteInvoiceLineItem> first;
    for (const RemoteInvoiceLineItem &line : linesStillBilling(rows)) {
        const auto earliest = first.constFind(*line.timeEntryId);
        if (earliest == first.cend()
            || std::tie(line.createdAt, line.id) < std::tie(earliest->createdAt, earliest->id))
            first.insert(*line.timeEntryId, line);
    }
    QSet<QUuid> givenAway;
    QList<QUuid> leaving;
    for (const QUuid &id : lineIds) {
        const InvoiceLineItem *line = m_context.find<InvoiceLineItem>(id);
        if (!line || !line->supabaseId() || !line->timeEntrySupabaseId())
            continue;
        const auto earliest = first.constFind(*line->timeEntrySupabaseId());
        if (earliest == first.cend() || earliest->id == *line->supabaseId() || earliest->invoiceId == rowId)
            continue;
        givenAway.insert(*line->timeEntrySupabaseId());
        leaving.append(id);
    }
    if (leaving.isEmpty())
        co_return {};
    co_await takeBillingThere(givenAway);
    if (!self || !keepsScope(scope, u"createInvoice"_s))
        co_return {};
    QList<QUuid> gone;
    for (const QUuid &id : std::as_const(leaving)) {
        if (InvoiceLineItem *line = m_context.find<InvoiceLineItem>(id); line && line->supabaseId()) {
            gone.append(*line->supabaseId());
            leaveLine(*line, scope);
        }
    }
    if (gone.isEmpty())
        co_return {};
    if (Invoice *invoice = m_context.find<Invoice>(invoiceId)) {
        InvoiceBilling::recalculateTotals(*invoice);
        invoice->setNeedsSync(true);
        invoice->setUpdatedAt(now());
    }
    m_context.save(u"createInvoice: time billed elsewhere first"_s);
    for (const QUuid &id : std::as_const(givenAway))
        invoiceLog() << "⚠️  createInvoice — time entry " << UuidText::upper(id)
                     << " was billed on another invoice first; its line leaves invoice "
                     << UuidText::upper(invoiceId);
    co_await confirmLinesGone(gone);
    co_return givenAway;
}

QCoro::Task<QSet<QUuid>> InvoiceSyncService::billedOnAnotherInvoice(
    QSet<QUuid> entryIds, QUuid invoiceRowId, bool paidOnly)
{
    QPointer<InvoiceSyncService> self(this);
    QHash<QUuid, QUuid> paidOn;
    try {
        QList<QUuid> ids(entryIds.cbegin(), entryIds.cend());
        for (const QJsonObject &row : co_await readPaged(u"time_entries"_s, u"id"_s, ids)) {
            const QUuid invoice = QUuid::fromString(row.value(u"invoice_id"_s).toString());
            const QString status = row.value(u"billing_status"_s).toString();
            const bool billed = status == u"paid"_s || (!paidOnly && status == u"invoiced"_s);
            if (billed && !invoice.isNull() && invoice != invoiceRowId)
                paidOn.insert(QUuid::fromString(row.value(u"id"_s).toString()), invoice);
        }
        if (!self || paidOn.isEmpty())
            co_return {};
        const QSet<QUuid> invoices(paidOn.cbegin(), paidOn.cend());
        const QList<QJsonObject> standing
            = co_await readPaged(u"invoices"_s, u"id"_s, QList<QUuid>(invoices.cbegin(), invoices.cend()));
        if (!self)
            co_return {};
        // An invoice deleted here, or one the server deleted (its id stays on the time), bills nothing.
        const QSet<QUuid> deletedHere = InvoiceMerge::pendingDeletes(m_context);
        QSet<QUuid> stands;
        for (const QJsonObject &row : standing) {
            const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
            if (!deletedHere.contains(id))
                stands.insert(id);
        }
        QSet<QUuid> paid;
        for (auto it = paidOn.cbegin(); it != paidOn.cend(); ++it) {
            if (stands.contains(it.value()))
                paid.insert(it.key());
        }
        co_return paid;
    } catch (...) {
        invoiceLog() << "⚠️  Could not read the billing of " << entryIds.size()
                     << " time entries: " << CarriedError::from(std::current_exception()).description;
    }
    co_return {};
}

QCoro::Task<> InvoiceSyncService::leaveTimeBilledElsewhere(
    QUuid invoiceId, QSet<QUuid> entryIds, SessionScope scope)
{
    QPointer<InvoiceSyncService> self(this);
    co_await takeBillingThere(entryIds);
    Invoice *invoice
        = self && keepsScope(scope, u"createInvoice"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
    if (!invoice)
        co_return;
    // A written line left with none of its time goes from the server too; a combined one that keeps
    // other time writes its smaller hours and amount over its row.
    std::vector<InvoiceLineItem *> emptied;
    const int changed = InvoiceBilling::dropEntries(m_context, *invoice, entryIds, now(), &emptied);
    QList<QUuid> gone;
    for (InvoiceLineItem *line : emptied) {
        gone.append(*line->supabaseId());
        leaveLine(*line, scope);
    }
    if (changed == 0)
        co_return;
    InvoiceBilling::recalculateTotals(*invoice);
    invoice->setNeedsSync(true);
    invoice->setUpdatedAt(now());
    m_context.save(u"createInvoice: time billed elsewhere"_s);
    for (const QUuid &id : std::as_const(entryIds))
        invoiceLog() << "⚠️  createInvoice — time entry " << UuidText::upper(id)
                     << " is billed on another invoice first; taken off invoice "
                     << UuidText::upper(invoiceId);
    co_await confirmLinesGone(gone);
}

QCoro::Task<> InvoiceSyncService::takeBillingThere(QSet<QUuid> entryIds)
{
    if (!m_link.mergeEntryRow || entryIds.isEmpty())
        co_return;
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    try {
        const QList<QJsonObject> rows = co_await readPaged(
            u"time_entries"_s, u"id"_s, QList<QUuid>(entryIds.cbegin(), entryIds.cend()));
        for (const QJsonObject &row : rows) {
            if (!self || !keepsScope(scope, u"createInvoice"_s))
                co_return;
            co_await m_link.mergeEntryRow(row);
        }
    } catch (...) {
        invoiceLog() << "⚠️  Could not read the billing of " << entryIds.size()
                     << " time entries given up: "
                     << CarriedError::from(std::current_exception()).description;
    }
}

void InvoiceSyncService::leaveLine(InvoiceLineItem &line, const SessionScope &scope)
{
    m_context.insert(SyncTombstone::make({.recordId = *line.supabaseId(),
        .entityType = InvoiceTombstoneType::lineItem,
        .userId = scope.userId(),
        .workspaceId = scope.workspaceId(),
        .createdAt = now()}));
    m_context.remove(&line);
}

QCoro::Task<> InvoiceSyncService::confirmLinesGone(QList<QUuid> lineRowIds)
{
    QPointer<InvoiceSyncService> self(this);
    for (const QUuid &id : std::as_const(lineRowIds)) {
        try {
            co_await confirmDelete(id, u"removeLineItem"_s);
        } catch (...) {
            // The tombstone stays for the next pass.
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<QSet<QUuid>> InvoiceSyncService::billTime(
    QList<QUuid> entryIds, QString status, std::optional<QUuid> invoiceId)
{
    QPointer<InvoiceSyncService> self(this);
    QSet<QUuid> missing;
    if (status == u"invoiced"_s) {
        // A line that stands bills its time, and only a line's or an invoice's delete frees it: an
        // entry this store holds as not billed is billed again, or the server would keep calling it
        // unbilled under this invoice. A store put back from a backup took the server's unbilled
        // state after another invoice that billed it went; another device, not yet told of this
        // invoice, marked it unbilled in an editor, which keeps an invoiced entry's status. Time made
        // not billable since the draft is left out by the caller (madeNotBillableSince).
        QList<QUuid> freed;
        for (const QUuid &id : entryIds) {
            const TimeEntry *entry = m_context.find<TimeEntry>(id);
            if (entry && entry->billingStatus() != BillingStatus::Invoiced
                && entry->billingStatus() != BillingStatus::Paid)
                freed.append(id);
        }
        if (InvoiceBilling::markEntries(m_context, freed, BillingStatus::Invoiced, now()) > 0) {
            m_context.save(u"billTime: billed again"_s);
            for (const QUuid &id : std::as_const(freed))
                invoiceLog() << "⚠️  Time entry " << UuidText::upper(id)
                             << " was marked unbilled while invoice "
                             << (invoiceId ? UuidText::upper(*invoiceId) : u"nil"_s)
                             << " billed it; billed on it again";
        }
    }
    // The marks go up with the entries first, so no other device bills the time meanwhile.
    co_await uploadEntries();
    for (const QUuid &id : entryIds) {
        if (!self)
            co_return missing;
        if (co_await updateTimeEntryBillingStatus(id, status, invoiceId) || !invoiceId || !self)
            continue;
        // Time this store no longer holds (deleted on the server, or another person's) has nothing
        // of this device's to bill.
        if (!m_context.find<TimeEntry>(id))
            continue;
        if (status == u"invoiced"_s) {
            const bool paidHere = co_await billPaidTime(id, *invoiceId);
            if (paidHere || !self)
                continue;
        }
        const bool holds = co_await billingHolds(id, status, *invoiceId);
        if (!holds)
            missing.insert(id);
    }
    co_return missing;
}

QCoro::Task<bool> InvoiceSyncService::billingHolds(QUuid timeEntryId, QString status, QUuid invoiceId)
{
    try {
        const std::optional<QJsonObject> row = co_await m_client.from(u"time_entries"_s)
                                                   .select(u"billing_status,invoice_id"_s)
                                                   .eq(u"id"_s, timeEntryId)
                                                   .maybeSingle()
                                                   .executeMaybe();
        if (!row)
            co_return false;
        const QString held = row->value(u"billing_status"_s).toString();
        co_return QUuid::fromString(row->value(u"invoice_id"_s).toString()) == invoiceId
            && (held == status || (status == u"invoiced"_s && held == u"paid"_s));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> InvoiceSyncService::billPaidTime(QUuid timeEntryId, QUuid invoiceId)
{
    QPointer<InvoiceSyncService> self(this);
    const TimeEntry *entry = m_context.find<TimeEntry>(timeEntryId);
    if (!entry || entry->billingStatus() != BillingStatus::Paid)
        co_return false;
    // Paid on another invoice that stands is time billed twice, which the lines settle.
    try {
        const FreeTime time = co_await timeFreeFor(timeEntryId, u"paid"_s, invoiceId);
        if (!self || !time.free)
            co_return false;
    } catch (...) {
        co_return false;
    }
    co_return co_await updateTimeEntryBillingStatus(timeEntryId, u"paid"_s, invoiceId);
}
