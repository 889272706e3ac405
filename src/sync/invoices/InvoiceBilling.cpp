#include "sync/invoices/InvoiceBilling.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/InvoiceStatus.h"
#include "models/SyncTombstone.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/store/ModelContext.h"
#include "sync/ChangeTime.h"
#include "sync/FieldChangeTimes.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"
#include "sync/ServerClockOffset.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString billingStatusKey = u"billing_status"_s;
const QString billableKey = u"is_billable"_s;

QJsonValue localValue(const TimeEntry &entry, const QString &key)
{
    for (const TimeEntryServerForm::LocalField &field : TimeEntryServerForm::fields()) {
        if (field.key == key)
            return TimeEntryServerForm::toJson(field.value(entry));
    }
    return {};
}

/// Whether the server's billing of the entry is the state this device chose before the delete and
/// sent since: the row holds it, this device agreed on it, and it is dated no later than the two
/// conversions to the server's clock can tell from the delete (a choice made elsewhere after the
/// delete, of the same state, lies further on).
bool sentBeforeDeleteHolds(const TimeEntry &entry, const InvoiceBilling::ConfirmedDelete &confirmed,
    const QUuid &id, const InvoiceBilling::ServerBilling &server, const QDateTime &deletedOnServer)
{
    const auto chosen = confirmed.chosenHere.constFind(id);
    if (chosen == confirmed.chosenHere.cend() || *chosen != server.status
        || rawValue(entry.billingStatus()) != server.status)
        return false;
    const std::optional<QDateTime> agreedAt = TimeEntryServerForm::datePrefixOf(entry.serverBase());
    return agreedAt && server.chosenAt <= *agreedAt
        && server.chosenAt <= deletedOnServer.addMSecs(ServerClockOffset::precisionMs)
        && InvoiceBilling::agreedBilling(entry) == server.status;
}

/// Whether time marked paid at `markedAt` was marked with a payment taken at `paidAt` (both on one
/// clock): marking follows the payment's answer within the clock's precision; a later mark was made
/// apart from it.
bool withThePayment(const QDateTime &markedAt, const QDateTime &paidAt)
{
    return markedAt <= paidAt.addMSecs(ServerClockOffset::precisionMs);
}

/// Puts back a billing state the person chose, dated `at` so it outweighs a mark that went with a
/// deleted invoice.
void chooseAgain(TimeEntry &entry, BillingStatus status, const QDateTime &at)
{
    entry.setBillingStatus(status);
    QStringList dated {billingStatusKey};
    if (status != BillingStatus::Unbilled) {
        entry.setBillable(status != BillingStatus::NonBillable);
        dated.append(billableKey);
    }
    QJsonObject values;
    for (const QString &key : std::as_const(dated))
        values.insert(key, localValue(entry, key));
    entry.setFieldChangeTimes(FieldChangeTimes::refreshed(
        FieldChangeTimes::without(entry.fieldChangeTimes(), dated), values, ServerBase(), at));
    entry.setNeedsSync(true);
    entry.setUpdatedAt(std::max(entry.updatedAt(), at));
}

} // namespace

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
        // Time not billable holds no billing to free: it stays as every device reads it.
        if (status == BillingStatus::Unbilled && entry->billingStatus() == BillingStatus::NonBillable)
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

void freeUnwritten(ModelContext &context, const QList<QUuid> &entryIds, const QDateTime &now)
{
    const QString invoiced = rawValue(BillingStatus::Invoiced);
    const QString unbilled = rawValue(BillingStatus::Unbilled);
    QList<QUuid> dated;
    for (const QUuid &id : entryIds) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry)
            continue;
        // An upload without an answer may have taken the draft's billing to the server.
        const bool sentUnanswered = !entry->lostUpload().isEmpty()
            && ServerBase::fromText(entry->lostUpload()).value(billingStatusKey) == QJsonValue(invoiced);
        const bool unsent = entry->needsSync() && !sentUnanswered && entry->billingStatusRaw() == invoiced
            && FieldChangeTimes::localTime(entry->fieldChangeTimes(), billingStatusKey, QJsonValue(invoiced));
        if (!unsent || agreedBilling(*entry) != unbilled) {
            dated.append(id);
            continue;
        }
        entry->setBillingStatus(BillingStatus::Unbilled);
        entry->setFieldChangeTimes(FieldChangeTimes::without(entry->fieldChangeTimes(), {billingStatusKey}));
    }
    markEntries(context, dated, BillingStatus::Unbilled, now);
}

QDateTime paidHere(const Invoice &invoice)
{
    QDateTime at;
    for (const InvoicePayment *payment : invoice.payments()) {
        if (payment->needsSync() || !payment->supabaseId())
            at = std::max(at, payment->updatedAt());
    }
    if (invoice.status() == rawValue(InvoiceStatus::Paid)) {
        if (const std::optional<QDateTime> marked = FieldChangeTimes::localTime(
                invoice.fieldChangeTimes(), u"status"_s, QJsonValue(invoice.status())))
            at = std::max(at, *marked);
    }
    return at;
}

std::optional<QDateTime> billingChosenHere(const TimeEntry &entry)
{
    std::optional<QDateTime> chosen;
    for (const QString &key : {billingStatusKey, billableKey}) {
        const std::optional<QDateTime> at
            = FieldChangeTimes::localTime(entry.fieldChangeTimes(), key, localValue(entry, key));
        if (at && (!chosen || *at > *chosen))
            chosen = at;
    }
    return chosen;
}

std::optional<QString> agreedBilling(const TimeEntry &entry)
{
    if (!entry.hasServerBase())
        return std::nullopt;
    // Without local changes only the date is kept: the entry's own values are the agreed ones.
    const QJsonValue agreed = entry.holdsServerValues()
        ? ServerBase::fromText(entry.serverBase()).value(billingStatusKey)
        : localValue(entry, billingStatusKey);
    return agreed.isString() ? std::optional(agreed.toString()) : std::nullopt;
}

bool heldNotBillable(const TimeEntry &entry)
{
    return !TimeEntryServerForm::isBillable(entry) && entry.billingStatus() != BillingStatus::Invoiced
        && entry.billingStatus() != BillingStatus::Paid;
}

std::optional<QDateTime> madeNotBillableAt(
    const TimeEntry &entry, const QJsonObject &row, qint64 serverOffsetMs)
{
    if (!heldNotBillable(entry))
        return std::nullopt;
    if (const std::optional<QDateTime> here
        = FieldChangeTimes::localTime(entry.fieldChangeTimes(), billableKey, localValue(entry, billableKey)))
        return changeTimeOnServer(*here, serverOffsetMs);
    if (row.isEmpty())
        return std::nullopt;
    try {
        const RemoteRowReader reader(row);
        if (reader.optionalBoolean(billableKey).value_or(true))
            return std::nullopt;
        const QDateTime at = reader.timestampsByKey(u"field_changed_at"_s).value(billableKey);
        return at.isValid() ? std::optional(at) : std::nullopt;
    } catch (const RemoteDecodingError &) {
        return std::nullopt;
    }
}

QHash<QUuid, ServerBilling> billingOnServer(const QList<QJsonObject> &rows)
{
    QHash<QUuid, ServerBilling> billing;
    for (const QJsonObject &row : rows) {
        try {
            const RemoteRowReader reader(row);
            const QHash<QString, QDateTime> fields = reader.timestampsByKey(u"field_changed_at"_s);
            QDateTime at = fields.value(billingStatusKey);
            const bool ownTime = at.isValid() || fields.value(billableKey).isValid();
            if (!at.isValid())
                at = reader.optionalTimestamp(u"changed_at"_s).value_or(reader.timestamp(u"updated_at"_s));
            // The flag dates the choice only by a time of its own: the row's would date it by any
            // later change of the entry.
            at = std::max(at, fields.value(billableKey));
            billing.insert(reader.uuid(u"id"_s),
                {reader.optionalText(billingStatusKey).value_or(QString()), at, ownTime,
                    reader.optionalUuid(u"invoice_id"_s)});
        } catch (const RemoteDecodingError &) {
            // A row not read dates nothing: the entry's own state decides.
        }
    }
    return billing;
}

QSet<QUuid> absentFrom(const QList<QJsonObject> &rows, const QList<QUuid> &ids)
{
    QSet<QUuid> absent(ids.cbegin(), ids.cend());
    for (const QJsonObject &row : rows)
        absent.remove(QUuid(row.value(u"id"_s).toString()));
    return absent;
}

QList<QUuid> freeEntries(ModelContext &context, const ConfirmedDelete &confirmed, const QDateTime &now)
{
    const QDateTime deletedAt = confirmed.deletedAt.isValid() ? confirmed.deletedAt : now;
    const QDateTime deletedOnServer = changeTimeOnServer(deletedAt, confirmed.serverOffsetMs);
    const bool paidSince = confirmed.paidAt > deletedOnServer;
    QList<QUuid> freed;
    for (const QUuid &id : confirmed.entryIds) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry)
            continue;
        const auto server = confirmed.onServer.constFind(id);
        // Time unbilled or not billable here (a choice that stood under the line) holds no billing to
        // free, unless the server bills it on the deleted record: billed there again (a payment's mark)
        // after this device set it so, unheard here yet.
        const bool billedHere = entry->billingStatus() == BillingStatus::Invoiced
            || entry->billingStatus() == BillingStatus::Paid;
        if (!billedHere
            && (server == confirmed.onServer.cend()
                || !TimeEntryServerForm::isBilledStatus(QJsonValue(server->status))
                || !(server->invoiceRow ? server->invoiceRow == confirmed.invoiceRow
                                        : confirmed.billedOnRow.contains(id))))
            continue;
        // Its delete reaches this copy with the next catch-up; only a change of its own brings it back,
        // and that change goes up with the time freed.
        if (confirmed.goneFromServer.contains(id) && entry->hasServerBase() && !entry->holdsServerValues())
            continue;
        const QDateTime before = std::max(deletedOnServer, confirmed.heardAt.value(id));
        const std::optional<QDateTime> chosen = billingChosenHere(*entry);
        const auto afterTheDelete
            = [&](const QDateTime &at) { return changeTimeOnServer(at, confirmed.serverOffsetMs) > before; };
        // Marked paid along with the invoice's own payment, made here since: it goes with the invoice.
        // A mark made a while after that payment is a person's choice of its own, and stands. A payment
        // dated at the delete itself goes too: made before it, its mark would be the invoice's own.
        const bool paidWithItHere = entry->billingStatus() == BillingStatus::Paid
            && confirmed.paidHereAt.isValid()
            && changeTimeOnServer(confirmed.paidHereAt, confirmed.serverOffsetMs) >= before
            && (!chosen || withThePayment(*chosen, confirmed.paidHereAt));
        const bool itsOwnBilling = confirmed.deletedElsewhere
            && (entry->billingStatus() == BillingStatus::Invoiced
                || entry->billingStatus() == BillingStatus::Paid)
            && (!chosen || !afterTheDelete(*chosen) || paidWithItHere);
        const std::optional<QDateTime> here = itsOwnBilling ? std::nullopt : chosen;
        const bool laterHere = here && afterTheDelete(*here);
        // Billed there by another invoice, which took it after it left this one: a copy here that
        // still held the line it left names time the deleted record no longer bills.
        if (server != confirmed.onServer.cend() && confirmed.invoiceRow && server->invoiceRow
            && *server->invoiceRow != *confirmed.invoiceRow
            && TimeEntryServerForm::isBilledStatus(QJsonValue(server->status)))
            continue;
        // A row brought back by an edit made after the delete (or edited since in another field) still
        // holds the state heard before it, dated only by that later write: nobody chose it since.
        const auto heard = confirmed.heardStates.constFind(id);
        const bool carried = server != confirmed.onServer.cend() && !server->ownTime
            && heard != confirmed.heardStates.cend() && *heard == server->status;
        // The choice made here before the delete, sent since: dated through the offset measured then,
        // it may come out just after the delete dated through today's. This device's clock orders the
        // two.
        const bool sentFromHere = !here && server != confirmed.onServer.cend()
            && sentBeforeDeleteHolds(*entry, confirmed, id, *server, deletedOnServer);
        // Followed here, the delete's own freeing there may be dated just after it: time left free
        // there is free.
        const bool laterThere = server != confirmed.onServer.cend() && server->chosenAt > before && !carried
            && !sentFromHere && !(itsOwnBilling && server->status == rawValue(BillingStatus::Unbilled));
        // Paid there after the delete, as the deleted invoice took a payment or was marked paid since;
        // a mark dated a while after that is a person's choice of its own, and stands.
        const bool paidThere = laterThere && server->status == rawValue(BillingStatus::Paid);
        // The mark made here with this invoice's unsent payment, which the entry upload took to the
        // server before this pass heard of the delete: it goes with the invoice as it would unsent.
        // A mark dated well before that payment is another choice (one made elsewhere), and stands.
        // Where the upload kept the mark's own date, the two are compared on this device's clock: the
        // offset may have moved since the mark went up (a clock set meanwhile) by more than a second.
        const QDateTime paidHereOnServer = changeTimeOnServer(confirmed.paidHereAt, confirmed.serverOffsetMs);
        const std::optional<TimeEntryServerForm::BillingSent> sent
            = TimeEntryServerForm::billingSentOf(entry->billingSent());
        const auto markedWithThePayment = [&] {
            if (sent && sent->status == server->status && server->chosenAt <= sent->agreedAt)
                return withThePayment(sent->chosenAt, confirmed.paidHereAt)
                    && sent->chosenAt >= confirmed.paidHereAt.addMSecs(-ServerClockOffset::precisionMs);
            return withThePayment(server->chosenAt, paidHereOnServer)
                && server->chosenAt >= paidHereOnServer.addMSecs(-ServerClockOffset::precisionMs);
        };
        const bool sentWithItHere = paidThere && paidWithItHere && !chosen && server->ownTime
            && agreedBilling(*entry) == server->status && markedWithThePayment();
        const bool paidWithTheInvoice = paidThere
            && ((paidSince && (!server->ownTime || withThePayment(server->chosenAt, confirmed.paidAt)))
                || sentWithItHere);
        // A mark that went with the invoice was no choice: the person's own made here after the delete
        // (unsent, or settled since by its upload or a merge) stands, also where that mark came later.
        if (paidWithTheInvoice) {
            std::optional<TimeEntryServerForm::BillingChosenAfterDelete> choice;
            const auto kept = confirmed.chosenAfterDelete.constFind(id);
            if (laterHere)
                choice
                    = TimeEntryServerForm::BillingChosenAfterDelete {rawValue(entry->billingStatus()), *here};
            else if (kept != confirmed.chosenAfterDelete.cend() && afterTheDelete(kept->at))
                choice = *kept;
            const std::optional<BillingStatus> status
                = choice ? billingStatusFromRaw(choice->status) : std::nullopt;
            if (status) {
                if (changeTimeOnServer(choice->at, confirmed.serverOffsetMs) <= server->chosenAt
                    && (*status != entry->billingStatus() || choice->status != server->status))
                    chooseAgain(*entry, *status,
                        std::max({now, deletedAt, server->chosenAt.addMSecs(1 - confirmed.serverOffsetMs)}));
                continue;
            }
        }
        if (laterHere || (laterThere && !paidWithTheInvoice))
            continue;
        if (!here && server == confirmed.onServer.cend()) {
            const auto held = confirmed.states.constFind(id);
            if (held != confirmed.states.cend() && *held != rawValue(entry->billingStatus()))
                continue;
        }
        // Dated when the person deleted, so a change made elsewhere since outweighs it; a paid mark
        // that went with the invoice is outweighed now, and at least just after it.
        const QDateTime at = paidWithTheInvoice
            ? std::max({now, deletedAt, server->chosenAt.addMSecs(1 - confirmed.serverOffsetMs)})
            : deletedAt;
        // Not billable here when the person deleted: the billing the server holds (heard here since, or
        // not yet) is the deleted invoice's, and made the time billable only as billed time. It goes
        // with the invoice, and the choice stands, dated so it outweighs that billing.
        const bool notBillable = entry->billingStatus() == BillingStatus::NonBillable
            || confirmed.states.value(id) == rawValue(BillingStatus::NonBillable);
        entry->setBillingStatus(notBillable ? BillingStatus::NonBillable : BillingStatus::Unbilled);
        QString times = entry->fieldChangeTimes();
        QJsonObject changed {{billingStatusKey, localValue(*entry, billingStatusKey)}};
        if (notBillable) {
            entry->setBillable(false);
            changed.insert(billableKey, localValue(*entry, billableKey));
            times = FieldChangeTimes::without(times, changed.keys());
        }
        entry->setNeedsSync(true);
        entry->setFieldChangeTimes(FieldChangeTimes::refreshed(times, changed, ServerBase(), at));
        entry->setUpdatedAt(std::max(entry->updatedAt(), at));
        freed.append(id);
    }
    return freed;
}

int freeDeletedEntries(ModelContext &context, const ConfirmedDelete &confirmed, const QDateTime &now)
{
    const QDateTime deletedAt = confirmed.deletedAt.isValid() ? confirmed.deletedAt : now;
    int marked = 0;
    for (const QUuid &id : confirmed.entryIds) {
        if (context.find<TimeEntry>(id))
            continue;
        SyncTombstone *tombstone = context.find<SyncTombstone>(id);
        if (!tombstone || tombstone->entityType() != TimeEntry::entity().name() || !tombstone->values())
            continue;
        if (!TimeEntryServerForm::isBilledStatus(
                ServerBase::fromText(*tombstone->values()).value(billingStatusKey)))
            continue;
        tombstone->setValues(TimeEntryServerForm::withBillingFreed(*tombstone->values(), deletedAt));
        ++marked;
    }
    return marked;
}

int dropEntries(ModelContext &context, Invoice &invoice, const QSet<QUuid> &entryIds, const QDateTime &now,
    std::vector<InvoiceLineItem *> *writtenEmptied)
{
    std::vector<InvoiceLineItem *> gone;
    int changed = 0;
    for (InvoiceLineItem *line : invoice.lineItems()) {
        const bool written = line->supabaseId().has_value();
        if (written && !writtenEmptied)
            continue;
        const QList<QUuid> billed = line->billedTimeEntryIds();
        QList<QUuid> kept;
        for (const QUuid &id : billed) {
            if (!entryIds.contains(id))
                kept.append(id);
        }
        if (kept.size() == billed.size())
            continue;
        ++changed;
        if (kept.isEmpty()) {
            (written ? *writtenEmptied : gone).push_back(line);
            continue;
        }
        // A combined line: the dropped entries' hours as the draft counted them, else an even share.
        Decimal hours;
        for (const QUuid &id : billed) {
            if (kept.contains(id))
                continue;
            const TimeEntry *entry = context.find<TimeEntry>(id);
            hours += entry
                ? Decimal::fromJson(QJsonValue(entry->effectiveDuration(now) / 3600.0)).value_or(Decimal())
                : line->quantity() / Decimal(billed.size());
        }
        line->setCoveredTimeEntryIds(kept);
        line->setQuantity(line->quantity() - hours);
        line->setAmount(line->amount() - hours * line->rate());
        line->setUpdatedAt(now);
        // The row names none of its entries: its hours and amount are what it bills there.
        if (written)
            line->setNeedsSync(true);
    }
    for (InvoiceLineItem *line : gone)
        context.remove(line);
    if (changed > 0) {
        recalculateTotals(invoice);
        invoice.setUpdatedAt(now);
    }
    return changed;
}

void recalculateTotals(Invoice &invoice)
{
    Decimal subtotal;
    for (const InvoiceLineItem *line : invoice.lineItems())
        subtotal += line->amount();
    const Decimal tax = subtotal * invoice.taxRate();
    invoice.setSubtotal(subtotal);
    invoice.setTaxAmount(tax);
    invoice.setTotal(subtotal + tax);
}

} // namespace InvoiceBilling
