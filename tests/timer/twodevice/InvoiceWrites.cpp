// The invoice stream: drafts saved from the tracked time through the program's own save, pushed,
// paid, edited, trimmed by a line and deleted, on- and offline, drawn from a random stream of its own.
// A device that has pulled sees the marks another device uploaded and bills no such time again; at
// every quiet point each device holds exactly the server's invoices once, and a delete nobody raced
// stays.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "LabelOrder.h"
#include "SyncSnapshot.h"
#include "invoices/NewInvoiceSave.h"
#include "invoices/sending/StripeService.h"
#include "invoices/views/home/InvoicesHomeModel.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/SyncTombstone.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QSet>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

constexpr int invoicePercent = 20;

} // namespace

std::vector<Invoice *> TwoDeviceRun::heldInvoices(ModelContext &context)
{
    std::vector<Invoice *> invoices = context.fetch<Invoice>();
    sortByLabel(invoices, [this](const QUuid &id) { return invoiceLabel(id); });
    return invoices;
}

void TwoDeviceRun::invoiceSometimes()
{
    const DrawingFrom own(m_draws, m_invoiceRandom);
    if (!chance(invoicePercent))
        return;
    const int d = pick(SyncModel::devices);
    if (!device(d).isLaunched())
        return;
    const int op = pick(100);
    if (op < 30)
        draftInvoice(d);
    else if (op < 50)
        pushInvoice(d);
    else if (op < 60)
        payInvoice(d);
    else if (op < 70)
        editInvoice(d);
    else if (op < 78)
        removeInvoiceLine(d);
    else if (op < 88)
        deleteInvoice(d);
    else
        pullInvoices(d, u"pulls invoices"_s);
    settle();
}

void TwoDeviceRun::learnBilling(int d, const QMap<QUuid, QJsonObject> &before, const QList<QUuid> &paidVoid)
{
    const QMap<QUuid, QJsonObject> after
        = SyncSnapshot::ofStore(device(d).context()).records(SyncModel::Kind::Entry);
    // Billing time makes it billable as well.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (paidVoid.contains(it.key())
            && after.value(it.key()).value(u"billing_status"_s) == QJsonValue(u"paid"_s))
            continue;
        for (const QString &field : {u"billing_status"_s, u"is_billable"_s}) {
            const QJsonValue now = after.value(it.key()).value(field);
            if (now.isUndefined() || now == it->value(field))
                continue;
            if (SyncModel::Record *record = m_model->entry(it.key()))
                m_model->write(*record, d, field, now, *it);
        }
    }
}

void TwoDeviceRun::withdrawUnsentDraft(int d, const QUuid &invoiceId, const QMap<QUuid, QJsonObject> &before)
{
    const auto draft = m_draftBilling.constFind(invoiceId);
    if (draft == m_draftBilling.cend() || draft->device != d
        || draft->offlineSince != device(d).timesOnline())
        return;
    const size_t here = size_t(d);
    const size_t other = size_t(1 - d);
    QStringList withdrawn;
    for (auto it = draft->records.cbegin(); it != draft->records.cend(); ++it) {
        SyncModel::Record *record = m_model->entry(it.key());
        const SyncModel::Record &was = it.value();
        // Billed by the draft alone, on a billing agreed on before: anything else is freed as before.
        if (!record || before.value(it.key()).value(u"billing_status"_s) != QJsonValue(u"invoiced"_s)
            || was.writes[here].contains(u"billing_status"_s))
            continue;
        for (const QString &field : {u"billing_status"_s, u"is_billable"_s}) {
            const auto restore = [&field](auto &to, const auto &from) {
                if (from.contains(field))
                    to.insert(field, from.value(field));
                else
                    to.remove(field);
            };
            restore(record->writes[here], was.writes[here]);
            restore(record->written[here], was.written[here]);
            restore(record->writtenAt[here], was.writtenAt[here]);
            restore(record->heldBefore[here], was.heldBefore[here]);
            // A change of the other device the draft's took for seen stands again.
            if (record->superseded[other].contains(field) && !was.superseded[other].contains(field)) {
                const QJsonValue taken = record->superseded[other].take(field);
                if (!record->writes[other].contains(field))
                    record->writes[other].insert(field, taken);
            }
        }
        record->freedByDelete[here] = was.freedByDelete[here];
        withdrawn.append(record->label);
    }
    if (!withdrawn.isEmpty())
        log(d,
            u"gives up the billing of %1, drafted offline and deleted unsent"_s.arg(withdrawn.join(u", "_s)));
}

QList<QUuid> TwoDeviceRun::billedBy(const Invoice &invoice)
{
    QList<QUuid> ids;
    for (const InvoiceLineItem *line : invoice.lineItems())
        ids.append(line->billedTimeEntryIds());
    return ids;
}

QList<QUuid> TwoDeviceRun::billedWithServer(const Invoice &invoice)
{
    QList<QUuid> ids = billedBy(invoice);
    if (!invoice.supabaseId())
        return ids;
    const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                              .select(u"id,billing_status"_s)
                                              .eq(u"invoice_id"_s, *invoice.supabaseId())
                                              .executeArray());
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString status = row.value(u"billing_status"_s).toString();
        const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
        if ((status == u"invoiced"_s || status == u"paid"_s) && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QList<QUuid> TwoDeviceRun::freedByDeleting(int d, const Invoice &invoice, QList<CombinedLineGone> &elsewhere)
{
    QList<QUuid> ids = billedWithServer(invoice);
    const std::optional<QUuid> row = invoice.supabaseId();
    // Time another invoice here bills stays billed, whatever the other copy chose.
    QSet<QUuid> billedHere;
    for (const InvoiceLineItem *line : device(d).context().fetch<InvoiceLineItem>()) {
        if (line->invoice() && line->invoice()->id() != invoice.id()) {
            for (const QUuid &id : line->billedTimeEntryIds())
                billedHere.insert(id);
        }
    }
    // A billing chosen here and not sent yet goes up before the delete does. Time freed from this
    // invoice by its status alone keeps naming it there, so such a choice bills it on the invoice
    // again (its line still counts those hours), and the delete, made later, frees it.
    QList<PostgrestValue> chosenHere;
    for (const TimeEntry *entry : device(d).context().fetch<TimeEntry>()) {
        if (row && entry->needsSync() && InvoiceBilling::billingChosenHere(*entry)
            && (entry->billingStatus() == BillingStatus::Invoiced
                || entry->billingStatus() == BillingStatus::Paid)
            && !ids.contains(entry->id()) && !billedHere.contains(entry->id()))
            chosenHere.append(PostgrestValue(entry->id()));
    }
    const QJsonArray namingRows = chosenHere.isEmpty() ? QJsonArray()
                                                       : awaitBlocking(m_observer->from(u"time_entries"_s)
                                                                           .select(u"id"_s)
                                                                           .in(u"id"_s, chosenHere)
                                                                           .eq(u"invoice_id"_s, *row)
                                                                           .executeArray());
    for (const QJsonValue &value : namingRows)
        ids.append(QUuid::fromString(value.toObject().value(u"id"_s).toString()));
    for (int other = 0; row && other < SyncModel::devices; ++other) {
        if (other == d || !device(other).isLaunched())
            continue;
        ModelContext &context = device(other).context();
        for (const Invoice *copy : heldInvoices(context)) {
            if (copy->supabaseId() != row)
                continue;
            bool unwritten = false;
            for (const InvoiceLineItem *line : copy->lineItems())
                unwritten = unwritten || line->needsSync();
            // Time a line of another invoice there bills stays billed.
            QSet<QUuid> billedThere;
            for (const InvoiceLineItem *line : context.fetch<InvoiceLineItem>()) {
                if (line->invoice() && line->invoice() != copy) {
                    for (const QUuid &id : line->billedTimeEntryIds())
                        billedThere.insert(id);
                }
            }
            if (unwritten) {
                for (const QUuid &id : billedBy(*copy)) {
                    if (!ids.contains(id) && !billedThere.contains(id))
                        ids.append(id);
                }
                continue;
            }
            // A billing that device chose for time its copy still bills (a payment of the invoice made
            // there, unsent) goes with the invoice as it follows the delete, though the line was
            // removed here since; time the server bills on another invoice keeps that.
            QList<PostgrestValue> chosenThere;
            for (const QUuid &id : billedBy(*copy)) {
                const TimeEntry *entry = context.find<TimeEntry>(id);
                const SyncModel::Record *record = m_model->entry(id);
                const QJsonValue chosen
                    = record ? record->writes[size_t(other)].value(u"billing_status"_s) : QJsonValue();
                if (!ids.contains(id) && !billedThere.contains(id) && !billedHere.contains(id) && entry
                    && (entry->billingStatus() == BillingStatus::Invoiced
                        || entry->billingStatus() == BillingStatus::Paid)
                    && (chosen == QJsonValue(u"invoiced"_s) || chosen == QJsonValue(u"paid"_s)))
                    chosenThere.append(PostgrestValue(id));
            }
            const QJsonArray chosenRows = chosenThere.isEmpty()
                ? QJsonArray()
                : awaitBlocking(m_observer->from(u"time_entries"_s)
                                    .select(u"id,billing_status,invoice_id"_s)
                                    .in(u"id"_s, chosenThere)
                                    .executeArray());
            for (const QJsonValue &value : chosenRows) {
                const QJsonObject entryRow = value.toObject();
                const QString status = entryRow.value(u"billing_status"_s).toString();
                const QUuid billedOn = QUuid::fromString(entryRow.value(u"invoice_id"_s).toString());
                if ((status == u"invoiced"_s || status == u"paid"_s) && !billedOn.isNull()
                    && billedOn != *row)
                    continue;
                ids.append(QUuid::fromString(entryRow.value(u"id"_s).toString()));
            }
            // A written combined line names its time only there and through the entries' rows; a row
            // that names no invoice is freed by its maker all the same as it follows the delete.
            for (const InvoiceLineItem *line : copy->lineItems()) {
                QList<PostgrestValue> values;
                for (const QUuid &id : line->billedTimeEntryIds()) {
                    const TimeEntry *entry = context.find<TimeEntry>(id);
                    if (!ids.contains(id) && !billedThere.contains(id) && entry
                        && (entry->billingStatus() == BillingStatus::Invoiced
                            || entry->billingStatus() == BillingStatus::Paid))
                        values.append(PostgrestValue(id));
                }
                if (!line->supabaseId() || line->timeEntrySupabaseId() || values.isEmpty())
                    continue;
                const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                                          .select(u"id,billing_status,invoice_id"_s)
                                                          .in(u"id"_s, values)
                                                          .executeArray());
                CombinedLineGone gone {.maker = other,
                    .remover = d,
                    .lineRow = *line->supabaseId(),
                    .invoiceRow = *row,
                    .rowsUnnamed = true};
                for (const QJsonValue &value : rows) {
                    const QJsonObject entryRow = value.toObject();
                    const QString status = entryRow.value(u"billing_status"_s).toString();
                    if (!entryRow.value(u"invoice_id"_s).isNull()
                        || (status != u"invoiced"_s && status != u"paid"_s))
                        continue;
                    const QUuid id = QUuid::fromString(entryRow.value(u"id"_s).toString());
                    gone.entryIds.append(id);
                    ids.append(id);
                }
                if (!gone.entryIds.isEmpty())
                    elsewhere.append(gone);
            }
        }
    }
    return row ? withoutTimeBilledElsewhere(ids, *row) : ids;
}

QList<QUuid> TwoDeviceRun::withoutTimeBilledElsewhere(QList<QUuid> ids, const QUuid &invoiceRow)
{
    if (ids.isEmpty())
        return ids;
    QList<PostgrestValue> values;
    for (const QUuid &id : std::as_const(ids))
        values.append(PostgrestValue(id));
    const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                              .select(u"id,billing_status,invoice_id"_s)
                                              .in(u"id"_s, values)
                                              .executeArray());
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString status = row.value(u"billing_status"_s).toString();
        const QUuid billedOn = QUuid::fromString(row.value(u"invoice_id"_s).toString());
        if ((status == u"invoiced"_s || status == u"paid"_s) && !billedOn.isNull() && billedOn != invoiceRow)
            ids.removeAll(QUuid::fromString(row.value(u"id"_s).toString()));
    }
    return ids;
}

QList<QUuid> TwoDeviceRun::freedByRemoving(
    int d, const InvoiceLineItem &line, QList<CombinedLineGone> &elsewhere)
{
    QList<QUuid> ids = line.billedTimeEntryIds();
    const std::optional<QUuid> lineRow = line.supabaseId();
    const std::optional<QUuid> invoiceRow = line.invoice() ? line.invoice()->supabaseId() : std::nullopt;
    for (int other = 0; lineRow && invoiceRow && other < SyncModel::devices; ++other) {
        if (other == d || !device(other).isLaunched())
            continue;
        const std::vector<InvoiceLineItem *> lines = device(other).context().fetch<InvoiceLineItem>();
        const auto copy = std::ranges::find_if(
            lines, [&](const InvoiceLineItem *held) { return held->supabaseId() == lineRow; });
        // Only a combined line's copy knows time its row does not name; one with a change of its own
        // stays there.
        if (copy == lines.end() || (*copy)->timeEntrySupabaseId() || (*copy)->needsSync())
            continue;
        const QList<QUuid> covered = (*copy)->billedTimeEntryIds();
        if (covered.isEmpty())
            continue;
        QSet<QUuid> billedThere;
        for (const InvoiceLineItem *held : lines) {
            if (held != *copy) {
                for (const QUuid &id : held->billedTimeEntryIds())
                    billedThere.insert(id);
            }
        }
        // Its pull frees only time the server still bills on that invoice that no other line there bills.
        QList<PostgrestValue> values;
        for (const QUuid &id : covered)
            values.append(PostgrestValue(id));
        const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                                  .select(u"id,billing_status,invoice_id"_s)
                                                  .in(u"id"_s, values)
                                                  .executeArray());
        CombinedLineGone gone {.maker = other, .remover = d, .lineRow = *lineRow, .invoiceRow = *invoiceRow};
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
            const QString status = row.value(u"billing_status"_s).toString();
            if (billedThere.contains(id)
                || QUuid::fromString(row.value(u"invoice_id"_s).toString()) != *invoiceRow
                || (status != u"invoiced"_s && status != u"paid"_s))
                continue;
            gone.entryIds.append(id);
            if (!ids.contains(id))
                ids.append(id);
        }
        if (!gone.entryIds.isEmpty())
            elsewhere.append(gone);
    }
    return ids;
}

QHash<QUuid, QList<QUuid>> TwoDeviceRun::combinedLinesHeld(int d)
{
    QHash<QUuid, QList<QUuid>> held;
    for (const InvoiceLineItem *line : device(d).context().fetch<InvoiceLineItem>()) {
        if (line->supabaseId() && !line->timeEntrySupabaseId() && !line->billedTimeEntryIds().isEmpty())
            held.insert(*line->supabaseId(), line->billedTimeEntryIds());
    }
    return held;
}

void TwoDeviceRun::giveUpCombinedLinesGone(int d, const QHash<QUuid, QList<QUuid>> &freedLater)
{
    for (auto it = m_combinedLinesGone.begin(); it != m_combinedLinesGone.end();) {
        if (it->maker != d) {
            ++it;
            continue;
        }
        QList<PostgrestValue> values;
        for (const QUuid &id : std::as_const(it->entryIds))
            values.append(PostgrestValue(id));
        const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                                  .select(u"id,billing_status,invoice_id"_s)
                                                  .in(u"id"_s, values)
                                                  .executeArray());
        QList<QUuid> kept;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
            const QJsonValue status = row.value(u"billing_status"_s);
            const bool named = it->rowsUnnamed
                ? row.value(u"invoice_id"_s).isNull()
                : QUuid::fromString(row.value(u"invoice_id"_s).toString()) == it->invoiceRow;
            const bool stillBilled
                = named && (status == QJsonValue(u"invoiced"_s) || status == QJsonValue(u"paid"_s));
            if (!stillBilled || freedLater.value(it->lineRow).contains(id)) {
                kept.append(id);
                continue;
            }
            // Nothing frees it now: the remover's billing is the one it chose before the removal, and a
            // choice of this device the removal overtook stands again; a later choice of the remover
            // stays. The server's billing is no change of the remover's, nor dated by the removal.
            SyncModel::Record *record = m_model->entry(id);
            const size_t remover = size_t(it->remover);
            if (record && record->freedByDelete[remover]
                && record->writes[remover].value(u"billing_status"_s) == QJsonValue(u"unbilled"_s)) {
                m_model->takeBackFree(*record, it->remover);
                log(d,
                    u"gives up freeing %1 of a line removed on %2 with its store"_s.arg(
                        record->label, device(it->remover).name()));
            }
        }
        it->entryIds = kept;
        it = kept.isEmpty() ? m_combinedLinesGone.erase(it) : it + 1;
    }
}

QSet<QUuid> TwoDeviceRun::billedOnServerBy(const std::optional<QUuid> &invoiceRow, const QList<QUuid> &ids)
{
    if (!invoiceRow || ids.isEmpty())
        return {};
    QList<PostgrestValue> values;
    for (const QUuid &id : ids)
        values.append(PostgrestValue(id));
    const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                              .select(u"id,billing_status,invoice_id"_s)
                                              .in(u"id"_s, values)
                                              .executeArray());
    QSet<QUuid> billed;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QJsonValue status = row.value(u"billing_status"_s);
        const QJsonValue named = row.value(u"invoice_id"_s);
        if ((status == QJsonValue(u"invoiced"_s) || status == QJsonValue(u"paid"_s))
            && (named.isNull() || QUuid::fromString(named.toString()) == *invoiceRow))
            billed.insert(QUuid::fromString(row.value(u"id"_s).toString()));
    }
    return billed;
}

QList<QUuid> TwoDeviceRun::billedWhenDeletedElsewhere(int d, const std::optional<QUuid> &invoiceRow)
{
    if (!invoiceRow)
        return {};
    const QJsonArray rows = awaitBlocking(m_observer->from(u"deleted_time_entries"_s)
                                              .select(u"id,billing_status"_s)
                                              .eq(u"invoice_id"_s, *invoiceRow)
                                              .executeArray());
    QList<QUuid> ids;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QJsonValue status = row.value(u"billing_status"_s);
        const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
        const SyncModel::Record *record = m_model->entry(id);
        if ((status == QJsonValue(u"invoiced"_s) || status == QJsonValue(u"paid"_s)) && record
            && record->deletedBy[size_t(1 - d)] && device(d).context().find<TimeEntry>(id))
            ids.append(id);
    }
    return ids;
}

void TwoDeviceRun::learnFreed(
    int d, const QList<QUuid> &ids, const QMap<QUuid, QJsonObject> &before, const QSet<QUuid> &billedThere)
{
    // The person freed the time as they deleted the invoice or its line, whenever the server hears;
    // an entry this device deleted first stays deleted, and comes back freed if the other brings it back.
    for (const QUuid &id : ids) {
        SyncModel::Record *record = m_model->entry(id);
        if (record && before.contains(id))
            m_model->freeByDelete(*record, d, before.value(id), billedThere.contains(id));
        else if (record && record->deletedBy[size_t(d)])
            m_model->freeDeleted(*record, d);
    }
}

std::optional<int> TwoDeviceRun::deleteUnheardOf(int d, const std::optional<QUuid> &row)
{
    const auto deleter = row ? m_invoiceDeleters.constFind(*row) : m_invoiceDeleters.cend();
    if (deleter == m_invoiceDeleters.cend() || *deleter == d)
        return std::nullopt;
    // Once the server holds the delete, a paid mark finds no invoice to mark and the deleter frees
    // nothing more.
    const QJsonArray rows
        = awaitBlocking(m_observer->from(u"invoices"_s).select(u"id"_s).eq(u"id"_s, *row).executeArray());
    return rows.isEmpty() ? std::nullopt : std::optional<int>(*deleter);
}

QList<QUuid> TwoDeviceRun::paidMarksVoid(
    int d, const std::optional<QUuid> &row, const std::optional<int> &unheardBy, const QList<QUuid> &billed)
{
    const auto deleter = row ? m_invoiceDeleters.constFind(*row) : m_invoiceDeleters.cend();
    if (unheardBy || deleter == m_invoiceDeleters.cend() || *deleter == d)
        return {};
    return billed;
}

QHash<QUuid, SyncModel::Record> TwoDeviceRun::modelRecords(const QList<QUuid> &ids)
{
    QHash<QUuid, SyncModel::Record> records;
    for (const QUuid &id : ids) {
        if (const SyncModel::Record *record = m_model->entry(id))
            records.insert(id, *record);
    }
    return records;
}

void TwoDeviceRun::voidPaidMarks(
    SyncModel::Record &record, int payer, const SyncModel::Record &was, const QUuid &row)
{
    const size_t here = size_t(payer);
    const size_t other = size_t(1 - payer);
    for (const QString &field : {u"billing_status"_s, u"is_billable"_s}) {
        const qsizetype writesBefore = was.written[here].value(field).size();
        if (record.written[here].value(field).size() == writesBefore)
            continue;
        const QJsonValue held = record.heldBefore[here].value(field);
        m_voidPaidMarks[row].append({.entry = record.localId,
            .payer = payer,
            .field = field,
            .value = record.writes[here].value(field),
            .written = record.written[here].value(field),
            .at = record.writtenAt[here].value(field),
            .heldBefore = record.heldBefore[here].contains(field) ? std::optional(held) : std::nullopt,
            .writesBefore = writesBefore});
        const auto restore = [&field](auto &to, const auto &from) {
            if (from.contains(field))
                to.insert(field, from.value(field));
            else
                to.remove(field);
        };
        record.superseded[here].insert(field, record.writes[here].value(field));
        restore(record.writes[here], was.writes[here]);
        restore(record.written[here], was.written[here]);
        restore(record.writtenAt[here], was.writtenAt[here]);
        restore(record.heldBefore[here], was.heldBefore[here]);
        // A change of the other device the mark took for seen stands again.
        if (record.superseded[other].contains(field) && !was.superseded[other].contains(field)) {
            const QJsonValue taken = record.superseded[other].take(field);
            if (!record.writes[other].contains(field))
                record.writes[other].insert(field, taken);
        }
        if (field == u"billing_status"_s)
            record.freedByDelete[here] = was.freedByDelete[here];
    }
}

void TwoDeviceRun::learnPaidOnADeletedInvoice(const std::optional<int> &deleter,
    const std::optional<QUuid> &row, const QList<QUuid> &ids, int payer,
    const QMap<QUuid, QJsonObject> &beforeThePayment, const QHash<QUuid, SyncModel::Record> &beforeTheMarks)
{
    if (!deleter || !device(*deleter).isLaunched())
        return;
    const QMap<QUuid, QJsonObject> seen = entriesSeen(*deleter);
    const QMap<QUuid, QJsonObject> paid = entriesSeen(payer);
    const QList<QUuid> freedByIt = row ? m_freedByDelete.value(*row) : QList<QUuid>();
    for (const QUuid &id : ids) {
        SyncModel::Record *record = m_model->entry(id);
        if (!record || !seen.contains(id))
            continue;
        // The marks were no person's choice: once the delete arrives the payer's billing is the one it
        // had, and the deleter's choice (a not billable one included) is not outweighed by them.
        if (row && beforeTheMarks.contains(id))
            voidPaidMarks(*record, payer, beforeTheMarks.value(id), *row);
        // Time the delete freed and the deleter chose the billing of again since: the payment's mark goes
        // with the invoice and the deleter's later choice stands, put back past a mark that changed it.
        const size_t by = size_t(*deleter);
        const QString status = u"billing_status"_s;
        const bool choseSince
            = freedByIt.contains(id) && record->writes[by].contains(status) && !record->freedByDelete[by];
        if (choseSince) {
            if (paid.value(id).value(status) != beforeThePayment.value(id).value(status))
                m_model->write(*record, *deleter, status, record->writes[by].value(status), seen.value(id));
            continue;
        }
        m_model->freeByDelete(*record, *deleter, seen.value(id));
    }
}

void TwoDeviceRun::learnInvoiceDeleted(int d, const QUuid &row, const QList<QUuid> &billed)
{
    m_deletedInvoices.insert(row);
    m_invoiceDeleters.insert(row, d);
    m_freedByDelete.insert(row, billed);
}

QMap<QUuid, QJsonObject> TwoDeviceRun::entriesSeen(int d)
{
    return SyncSnapshot::ofStore(device(d).context()).records(SyncModel::Kind::Entry);
}

void TwoDeviceRun::readTimeToInvoice(int d)
{
    if (device(d).isOnline())
        awaitBlocking(
            device(d).engine().fetchAndUpsertRecentEntries(m_scope.userId, m_scope.workspaceId, 500));
}

void TwoDeviceRun::draftInvoice(int d, bool readFirst)
{
    ModelContext &context = device(d).context();
    if (readFirst)
        readTimeToInvoice(d);
    std::vector<TimeEntry *> unbilled;
    for (TimeEntry *entry : ordered<TimeEntry>(d)) {
        if (!entry->isRunning() && entry->isBillable() && entry->billingStatus() == BillingStatus::Unbilled
            && entry->isInScope(m_scope.workspaceId, m_scope.userId) && !m_handBilled.contains(entry->id()))
            unbilled.push_back(entry);
    }
    if (unbilled.empty())
        return log(d, u"has no unbilled time to invoice"_s);
    NewInvoiceDraft draft;
    draft.workspaceId = m_scope.workspaceId;
    draft.clientSupabaseId = QUuid::createUuid();
    draft.invoicePrefix = u"INV-"_s;
    draft.issuedAt = deviceNow(d);
    draft.dueAt = deviceNow(d).addDays(30);
    draft.currency = u"USD"_s;
    draft.combine = chance(30);
    const int count = 1 + pick(std::min(3, int(unbilled.size())));
    QStringList labels;
    QList<QUuid> synced;
    for (int i = 0; i < count; ++i) {
        TimeEntry *entry = unbilled[size_t(pick(int(unbilled.size())))];
        if (draft.timeEntryIds.contains(entry->id()))
            continue;
        draft.timeEntryIds.append(entry->id());
        labels.append(label(entry));
        if (!entry->needsSync())
            synced.append(entry->id());
    }
    if (chance(40))
        draft.manualLines.append({QUuid::createUuid(), u"Hosting"_s, Decimal(1), Decimal(20)});
    // Pulled online and agreed with the server: time another device billed shows as billed here.
    if (device(d).isOnline() && !synced.isEmpty()) {
        QList<PostgrestValue> ids;
        for (const QUuid &id : synced)
            ids.append(PostgrestValue(id));
        const QJsonArray rows = awaitBlocking(m_observer->from(u"time_entries"_s)
                                                  .select(u"id,billing_status"_s)
                                                  .in(u"id"_s, ids)
                                                  .executeArray());
        for (const QJsonValue &row : rows) {
            if (row.toObject().value(u"billing_status"_s).toString() != u"unbilled"_s)
                return fail({{u"time billed twice"_s,
                    device(d).name() + u" bills "_s + row.toObject().value(u"id"_s).toString()
                        + u", billed on the server already"_s}});
        }
    }
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    QHash<QUuid, SyncModel::Record> records;
    for (const QUuid &id : std::as_const(draft.timeEntryIds)) {
        if (const SyncModel::Record *record = m_model->entry(id))
            records.insert(id, *record);
    }
    Invoice *invoice = nullptr;
    try {
        invoice = NewInvoiceSave::save(context, device(d).fixture().settings, draft, deviceNow(d));
    } catch (const std::exception &error) {
        return log(d, u"cannot save an invoice: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    learnBilling(d, before);
    const QMap<QUuid, QJsonObject> after = entriesSeen(d);
    DraftBilling &chosen = m_draftBilling[invoice->id()];
    chosen.device = d;
    chosen.records = std::move(records);
    if (!device(d).isOnline())
        chosen.offlineSince = device(d).timesOnline();
    for (const QUuid &id : std::as_const(draft.timeEntryIds)) {
        QJsonObject fields;
        for (const QString &field : {u"billing_status"_s, u"is_billable"_s}) {
            if (after.value(id).value(field) != before.value(id).value(field))
                fields.insert(field, after.value(id).value(field));
        }
        // Billing time chooses it billable, also where it was already: a "not billable" made earlier on
        // the other device, unheard here, is the earlier change.
        SyncModel::Record *record = m_model->entry(id);
        if (record && !fields.contains(u"is_billable"_s) && before.contains(id)) {
            m_model->write(*record, d, u"is_billable"_s, true, before.value(id));
            fields.insert(u"is_billable"_s, true);
        }
        chosen.chosen.insert(id, fields);
        if (record) {
            for (const QString &field : fields.keys())
                chosen.marks[id].insert(field, draftMark(*record, d, field));
        }
    }
    log(d,
        u"drafts invoice %1 of %2%3"_s.arg(
            invoiceLabel(invoice->id()), labels.join(u", "_s), draft.combine ? u", combined"_s : QString()));
    uploadSoon(d);
}

void TwoDeviceRun::pushInvoice(int d)
{
    for (Invoice *invoice : heldInvoices(device(d).context())) {
        if (invoice->supabaseId())
            continue;
        const QString name = invoiceLabel(invoice->id());
        const QMap<QUuid, QJsonObject> before = entriesSeen(d);
        try {
            awaitBlocking(device(d).invoices().pushLocalInvoice(*invoice));
        } catch (const std::exception &error) {
            learnBilling(d, before);
            return log(d, u"cannot push invoice %1: %2"_s.arg(name, QString::fromUtf8(error.what())));
        }
        learnBilling(d, before);
        return log(d, u"pushes invoice %1"_s.arg(name));
    }
    log(d, u"has no draft to push"_s);
}

Invoice *TwoDeviceRun::syncedInvoice(int d)
{
    std::vector<Invoice *> synced;
    for (Invoice *invoice : heldInvoices(device(d).context())) {
        if (invoice->supabaseId())
            synced.push_back(invoice);
    }
    return synced.empty() ? nullptr : synced[size_t(pick(int(synced.size())))];
}

void TwoDeviceRun::payInvoice(int d)
{
    Invoice *invoice = syncedInvoice(d);
    if (!invoice)
        return log(d, u"has no invoice to pay"_s);
    const QString name = invoiceLabel(invoice->supabaseId().value_or(invoice->id()));
    InvoicePayment *payment = device(d).context().insert(InvoicePayment::make(
        {.invoiceId = invoice->id(), .amount = Decimal(10), .paidAt = deviceNow(d), .invoice = invoice}));
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    const QList<QUuid> billed = billedWithServer(*invoice);
    const std::optional<QUuid> row = invoice->supabaseId();
    const std::optional<int> deleter = deleteUnheardOf(d, row);
    const QList<QUuid> paidVoid = paidMarksVoid(d, row, deleter, billed);
    const QHash<QUuid, SyncModel::Record> beforeTheMarks = modelRecords(billed);
    try {
        awaitBlocking(device(d).invoices().recordPayment(*payment, *invoice));
        if (Invoice *paid = device(d).context().find<Invoice>(invoice->id()))
            awaitBlocking(device(d).invoices().markTimeEntriesPaid(*paid));
    } catch (const std::exception &error) {
        learnBilling(d, before, paidVoid);
        return log(d, u"records a payment of %1, kept here: %2"_s.arg(name, QString::fromUtf8(error.what())));
    }
    learnBilling(d, before, paidVoid);
    learnPaidOnADeletedInvoice(deleter, row, billed, d, before, beforeTheMarks);
    log(d, u"records a payment of %1 and marks its time paid"_s.arg(name));
}

void TwoDeviceRun::editInvoice(int d)
{
    Invoice *invoice = syncedInvoice(d);
    if (!invoice)
        return log(d, u"has no invoice to edit"_s);
    const QUuid row = *invoice->supabaseId();
    const QString name = invoiceLabel(row);
    QString field;
    QJsonValue value;
    if (chance(60)) {
        field = u"notes"_s;
        value = u"n%1 on %2"_s.arg(m_step).arg(device(d).name());
        invoice->setNotes(value.toString());
    } else {
        // Due some days from now on this device's clock: the day a person picks.
        field = u"due_at"_s;
        const QDateTime due
            = QDateTime(deviceNow(d).date().addDays(7 + pick(50)), QTime(12, 0), QTimeZone::utc());
        value = Iso8601::withMilliseconds(due);
        invoice->setDueAt(due);
    }
    invoice->setNeedsSync(true);
    invoice->setUpdatedAt(deviceNow(d));
    device(d).context().save(u"edit invoice"_s);
    m_invoiceEdits[row][field][size_t(d)] = InvoiceEdit {value, m_now};
    const QString what = u"%1 %2"_s.arg(field, value.toString());
    try {
        awaitBlocking(device(d).invoices().updateInvoice(*invoice));
    } catch (const std::exception &error) {
        return log(
            d, u"edits invoice %1: %2, kept pending: %3"_s.arg(name, what, QString::fromUtf8(error.what())));
    }
    log(d, u"edits invoice %1: %2"_s.arg(name, what));
}

void TwoDeviceRun::deleteInvoice(int d)
{
    const std::vector<Invoice *> invoices = heldInvoices(device(d).context());
    if (invoices.empty())
        return log(d, u"has no invoice to delete"_s);
    Invoice *invoice = invoices[size_t(pick(int(invoices.size())))];
    const std::optional<QUuid> row = invoice->supabaseId();
    const QString name = invoiceLabel(row.value_or(invoice->id()));
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    QList<CombinedLineGone> elsewhere;
    const QList<QUuid> billed = freedByDeleting(d, *invoice, elsewhere);
    const QSet<QUuid> billedThere = billedOnServerBy(row, billed);
    const QList<QUuid> deletedElsewhere = billedWhenDeletedElsewhere(d, row);
    const QUuid localId = invoice->id();
    try {
        awaitBlocking(device(d).invoices().deleteInvoice(*invoice));
    } catch (const std::exception &error) {
        log(d, u"deletes invoice %1, confirmed later: %2"_s.arg(name, QString::fromUtf8(error.what())));
    }
    learnBilling(d, before);
    learnFreed(d, billed, before, billedThere);
    learnFreedWhenBack(d, deletedElsewhere);
    m_combinedLinesGone.append(elsewhere);
    if (!row)
        withdrawUnsentDraft(d, localId, before);
    if (row)
        learnInvoiceDeleted(d, *row, billed);
    log(d, u"deletes invoice %1"_s.arg(name));
}

void TwoDeviceRun::pullInvoices(int d, const QString &what)
{
    try {
        awaitBlocking(device(d).invoices().fetchInvoices(m_scope.workspaceId));
        log(d, what);
    } catch (const std::exception &error) {
        log(d, what + u" (pull failed: %1)"_s.arg(QString::fromUtf8(error.what())));
    }
}

void TwoDeviceRun::giveUpInvoiceDeletes(int d)
{
    const QSet<QUuid> pending = InvoiceMerge::pendingDeletes(device(d).context());
    for (const QUuid &id : pending) {
        m_invoiceDeleters.remove(id);
        if (m_deletedInvoices.remove(id))
            log(d, u"gives up deleting invoice %1 with its store"_s.arg(invoiceLabel(id)));
    }
    // The time such a delete was to free keeps the billing chosen before it, here or on the other
    // device (a line removed there, still unsent, frees it all the same); a billing the person chose
    // here since goes up with the rescued entry like any other edit.
    QList<QUuid> freed;
    for (const QUuid &id : pending)
        freed.append(m_freedByDelete.take(id));
    for (const QUuid &id : std::as_const(freed)) {
        SyncModel::Record *record = m_model->entry(id);
        if (record && record->freedByDelete[size_t(d)]
            && record->writes[size_t(d)].value(u"billing_status"_s) == QJsonValue(u"unbilled"_s))
            m_model->takeBackFree(*record, d);
    }
    for (const QUuid &id : std::as_const(freed)) {
        if (SyncModel::Record *record = m_model->entry(id)) {
            record->freedWhileDeleted[size_t(d)].reset();
            record->freedByDelete[size_t(d)] = false;
        }
    }
    // A paid mark made meanwhile on the other device stands with the invoice, unless its payer chose
    // that billing again since.
    for (const QUuid &id : pending) {
        for (const VoidPaidMark &mark : m_voidPaidMarks.take(id)) {
            SyncModel::Record *record = m_model->entry(mark.entry);
            const size_t payer = size_t(mark.payer);
            if (!record || record->written[payer].value(mark.field).size() != mark.writesBefore)
                continue;
            // Set aside still, or taken since for seen by a change of the deleter, which then stands
            // by its date.
            if (record->superseded[payer].value(mark.field) == mark.value)
                record->superseded[payer].remove(mark.field);
            record->writes[payer].insert(mark.field, mark.value);
            record->written[payer].insert(mark.field, mark.written);
            record->writtenAt[payer].insert(mark.field, mark.at);
            if (mark.heldBefore)
                record->heldBefore[payer].insert(mark.field, *mark.heldBefore);
            if (mark.field == u"billing_status"_s)
                record->freedByDelete[payer] = false;
            log(d,
                u"leaves %1 %2 as %3 marked it with invoice %4"_s.arg(
                    record->label, mark.field, device(mark.payer).name(), invoiceLabel(id)));
        }
    }
    // An invoice deleted here is held only as its tombstone, and an edit of a held one still waiting
    // to be sent goes with the store; either stays if the server took it already (a write whose
    // answer was lost).
    QList<QUuid> waiting;
    for (const QUuid &id : pending) {
        if (m_invoiceEdits.contains(id))
            waiting.append(id);
    }
    for (Invoice *invoice : heldInvoices(device(d).context())) {
        const std::optional<QUuid> row = invoice->supabaseId();
        if (row && invoice->needsSync() && m_invoiceEdits.contains(*row) && !waiting.contains(*row))
            waiting.append(*row);
    }
    if (waiting.isEmpty())
        return;
    QList<PostgrestValue> ids;
    for (const QUuid &id : std::as_const(waiting))
        ids.append(PostgrestValue(id));
    QHash<QUuid, QJsonObject> server;
    for (const QJsonValue &value : awaitBlocking(
             m_observer->from(u"invoices"_s).select(u"id,notes,due_at"_s).in(u"id"_s, ids).executeArray())) {
        const QJsonObject row = value.toObject();
        server.insert(QUuid::fromString(row.value(u"id"_s).toString()), row);
    }
    for (const QUuid &id : std::as_const(waiting)) {
        const QJsonObject row = server.value(id);
        bool gaveUp = false;
        for (auto field = m_invoiceEdits[id].begin(); field != m_invoiceEdits[id].end(); ++field) {
            std::optional<InvoiceEdit> &edit = field.value()[size_t(d)];
            if (edit && !holdsInvoiceEdit(field.key(), edit->value, row.value(field.key()))) {
                edit.reset();
                gaveUp = true;
            }
        }
        if (gaveUp)
            log(d,
                (pending.contains(id) ? u"gives up its edits of deleted invoice %1 with its store"_s
                                      : u"gives up its edits of invoice %1 with its store"_s)
                    .arg(invoiceLabel(id)));
    }
}

bool TwoDeviceRun::holdsInvoiceEdit(const QString &field, const QJsonValue &edited, const QJsonValue &held)
{
    return field == u"notes"_s ? edited == held
                               : Iso8601::parse(edited.toString()) == Iso8601::parse(held.toString());
}

QString TwoDeviceRun::invoiceLabel(const QUuid &id)
{
    if (!m_invoiceLabels.contains(id))
        m_invoiceLabels.insert(id, u"I%1"_s.arg(m_invoiceLabels.size() + 1));
    return m_invoiceLabels.value(id);
}

void TwoDeviceRun::lookAtInvoices(int d)
{
    StripeService stripe(device(d).client());
    InvoicesHomeModel::Dependencies deps;
    deps.context = &device(d).context();
    deps.invoiceSync = &device(d).invoices();
    deps.settingsSync = &device(d).invoiceSettings();
    deps.stripe = &stripe;
    deps.scope = [this] { return SessionScope(m_scope.userId, m_scope.workspaceId); };
    InvoicesHomeModel screen(std::move(deps));
    QSignalSpy read(&screen, &InvoicesHomeModel::invoicesSynced);
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    screen.appeared();
    if (read.isEmpty() && !read.wait(30000))
        log(d, u"opens the Invoices screen, whose read never ends"_s);
    learnBilling(d, before);
}

void TwoDeviceRun::withdrawGivenWayBilling()
{
    for (auto it = m_draftBilling.begin(); it != m_draftBilling.end();) {
        const int d = it->device;
        // A draft deleted since freed its time by that delete; one not written yet gives way later.
        const Invoice *invoice = device(d).context().find<Invoice>(it.key());
        if (invoice && !invoice->supabaseId()) {
            ++it;
            continue;
        }
        if (!invoice) {
            it = m_draftBilling.erase(it);
            continue;
        }
        const QList<QUuid> billed = billedBy(*invoice);
        for (auto entry = it->chosen.cbegin(); entry != it->chosen.cend(); ++entry) {
            SyncModel::Record *record = m_model->entry(entry.key());
            // Still on the draft, or billed otherwise here since (a line removed by the person
            // unbilled it, which is a change of its own; so is a write since of the same value, as
            // the person billing that time by hand again).
            const QHash<QString, std::pair<qsizetype, QDateTime>> marks = it->marks.value(entry.key());
            const auto draftsStill = [&](const QString &field) {
                return record->writes[size_t(d)].value(field) == entry->value(field) && marks.contains(field)
                    && draftMark(*record, d, field) == marks.value(field);
            };
            const QJsonValue status = entry->value(u"billing_status"_s);
            if (!record || billed.contains(entry.key()) || status.isUndefined()
                || !draftsStill(u"billing_status"_s))
                continue;
            for (const QString &field : entry->keys()) {
                if (draftsStill(field)) {
                    record->writes[size_t(d)].remove(field);
                    record->writtenAt[size_t(d)].remove(field);
                }
            }
            log(d,
                u"takes %1 off invoice %2: its billing there was void"_s.arg(
                    record->label, invoiceLabel(invoice->supabaseId().value_or(invoice->id()))));
        }
        it = m_draftBilling.erase(it);
    }
}

std::pair<qsizetype, QDateTime> TwoDeviceRun::draftMark(
    const SyncModel::Record &record, int d, const QString &field)
{
    return {record.written[size_t(d)].value(field).size(), record.writtenAt[size_t(d)].value(field)};
}

void TwoDeviceRun::learnLineTime(int d, const std::optional<QSet<QUuid>> &standingLines)
{
    for (const InvoiceLineItem *line : device(d).context().fetch<InvoiceLineItem>()) {
        const std::optional<QUuid> row = line->supabaseId();
        if (!row || (standingLines && !standingLines->contains(*row)))
            continue;
        const auto known = m_lineTime.constFind(*row);
        const bool sameCopy
            = known != m_lineTime.cend() && known->device == d && known->localId == line->id();
        const bool copyHeld = known != m_lineTime.cend()
            && device(known->device).context().find<InvoiceLineItem>(known->localId);
        if (sameCopy || (!copyHeld && !line->billedTimeEntryIds().isEmpty()))
            m_lineTime.insert(*row, {d, line->id(), line->billedTimeEntryIds()});
    }
}

void TwoDeviceRun::settleInvoices(QList<SyncViolation> &violations)
{
    withdrawGivenWayBilling();
    // Every pull is in: the makers of lines removed elsewhere have freed their time, and every delete
    // has arrived.
    m_combinedLinesGone.clear();
    m_voidPaidMarks.clear();
    const QJsonArray invoices = awaitBlocking(m_observer->from(u"invoices"_s)
                                                  .select(u"id"_s)
                                                  .eq(u"workspace_id"_s, m_scope.workspaceId)
                                                  .executeArray());
    QSet<QUuid> live;
    for (const QJsonValue &row : invoices)
        live.insert(QUuid::fromString(row.toObject().value(u"id"_s).toString()));
    for (const QUuid &id : std::as_const(m_deletedInvoices)) {
        if (live.contains(id))
            violations.append({u"invoice delete lost"_s, invoiceLabel(id) + u" is live on the server"_s});
    }
    QHash<QUuid, int> serverLines;
    QSet<QUuid> standingLines;
    QHash<QString, QString> billedOn;
    if (!live.isEmpty()) {
        QList<PostgrestValue> ids;
        for (const QUuid &id : std::as_const(live))
            ids.append(PostgrestValue(id));
        const QJsonArray lines = awaitBlocking(m_observer->from(u"invoice_line_items"_s)
                                                   .select(u"id,invoice_id,time_entry_id"_s)
                                                   .in(u"invoice_id"_s, ids)
                                                   .executeArray());
        for (const QJsonValue &value : lines) {
            const QJsonObject line = value.toObject();
            const QUuid invoice = QUuid::fromString(line.value(u"invoice_id"_s).toString());
            standingLines.insert(QUuid::fromString(line.value(u"id"_s).toString()));
            serverLines[invoice] += 1;
            const QString entry = line.value(u"time_entry_id"_s).toString().toLower();
            if (entry.isEmpty())
                continue;
            if (billedOn.contains(entry) && billedOn.value(entry) != invoiceLabel(invoice))
                violations.append({u"time billed twice"_s,
                    entry + u" is on "_s + billedOn.value(entry) + u" and "_s + invoiceLabel(invoice)});
            billedOn.insert(entry, invoiceLabel(invoice));
        }
    }
    QSet<QUuid> billed;
    for (auto it = billedOn.cbegin(); it != billedOn.cend(); ++it)
        billed.insert(QUuid::fromString(it.key()));
    // A combined line's row names none of its time: the device that made it knows what it bills. A
    // fresh store of that device pulls the line again, naming none: what its copy last named stands
    // with the line.
    m_lineTime.removeIf([&standingLines](const auto &it) { return !standingLines.contains(it.key()); });
    for (int d = 0; d < SyncModel::devices; ++d) {
        for (const InvoiceLineItem *line : device(d).context().fetch<InvoiceLineItem>()) {
            if (line->supabaseId() && standingLines.contains(*line->supabaseId())) {
                for (const QUuid &id : line->billedTimeEntryIds())
                    billed.insert(id);
            }
        }
        learnLineTime(d, standingLines);
    }
    for (const LineTime &line : std::as_const(m_lineTime)) {
        if (!device(line.device).context().find<InvoiceLineItem>(line.localId)) {
            for (const QUuid &id : line.entries)
                billed.insert(id);
        }
    }
    m_model->setBilledOnStandingLines(std::move(billed));
    for (int d = 0; d < SyncModel::devices; ++d) {
        QSet<QUuid> held;
        for (const Invoice *invoice : heldInvoices(device(d).context())) {
            if (!invoice->supabaseId())
                continue;
            const QUuid id = *invoice->supabaseId();
            if (held.contains(id))
                violations.append(
                    {u"invoice doubled"_s, device(d).name() + u" holds "_s + invoiceLabel(id) + u" twice"_s});
            held.insert(id);
            if (!live.contains(id))
                violations.append(
                    {u"deleted invoice remains"_s, device(d).name() + u" holds "_s + invoiceLabel(id)});
            else if (invoice->lineItems().size() != serverLines.value(id))
                violations.append({u"invoice lines differ"_s,
                    device(d).name()
                        + u" holds %1 lines of %2, the server %3"_s.arg(invoice->lineItems().size())
                              .arg(invoiceLabel(id))
                              .arg(serverLines.value(id))});
        }
        for (const QUuid &id : std::as_const(live)) {
            if (!held.contains(id))
                violations.append({u"invoice missing"_s, device(d).name() + u" lacks "_s + invoiceLabel(id)});
        }
        for (const QUuid &id : InvoiceMerge::pendingDeletes(device(d).context()))
            violations.append({u"invoice delete pending"_s,
                device(d).name() + u" still has to delete "_s + invoiceLabel(id)});
    }
}
