#pragma once

#include "models/BillingStatus.h"
#include "models/TimeEntryServerForm.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

class Invoice;
class InvoiceLineItem;
class ModelContext;
class TimeEntry;

/// The billing state of time entries, changed here: each change dates the entry and marks it for
/// upload, so a pull does not take it back and the time-entry upload carries it to other devices.
namespace InvoiceBilling {

/// Sets the status of the stored entries with these ids (ids not stored are skipped); returns how
/// many changed. Invoiced and paid also make the time billable; unbilled leaves time not billable
/// alone. Does not save.
int markEntries(
    ModelContext &context, const QList<QUuid> &entryIds, BillingStatus status, const QDateTime &now);

/// Frees the time of an invoice or line deleted before it was ever written. Time whose invoiced state
/// went no further than this device (chosen here, not sent, no upload of it without an answer) and
/// that this device agreed on as unbilled goes back to that agreement, undated: the deleted draft
/// billed nothing anyone heard of, so what the server holds of the time since (another invoice's
/// billing) stands. Other time becomes unbilled as markEntries does. Does not save.
void freeUnwritten(ModelContext &context, const QList<QUuid> &entryIds, const QDateTime &now);

/// An entry's billing state as its server row holds it, and when it was last chosen there.
struct ServerBilling {
    QString status;
    /// On the server's clock.
    QDateTime chosenAt;
    /// Dated by a change time of its own (the status's or the flag's); otherwise by the row's last
    /// write, which any change of another field, or a write bringing the row back, moves later.
    bool ownTime = false;
    /// The invoice the row names; while the row is billed, the one that bills it.
    std::optional<QUuid> invoiceRow;
};

/// What a delete confirmed now decides about the time it billed.
struct ConfirmedDelete {
    QList<QUuid> entryIds;
    /// Each entry's billing state at the delete; empty for a tombstone of an older store.
    QHash<QUuid, QString> states;
    /// Each entry's billing state as the server holds it (billingOnServer).
    QHash<QUuid, ServerBilling> onServer;
    /// When the deleted invoice was last paid, on the server's clock: its latest payment taken or its
    /// status marked paid (lastPaidOn); none for a line or an invoice never paid.
    QDateTime paidAt;
    /// The stamp of each entry's server row this device had agreed on at the delete: a billing
    /// chosen no later was heard of before the delete, whatever the two clocks say.
    QHash<QUuid, QDateTime> heardAt;
    /// Each entry's billing state in the server values this device had agreed on at the delete: a
    /// row that still holds it, dated by no time of its own, carries that state rather than choosing it.
    QHash<QUuid, QString> heardStates;
    /// The billing state of each entry chosen here and not sent yet at the delete (any entry: a line
    /// made elsewhere may bill time it does not name): a row that holds it since this device agreed on
    /// it holds that choice, made before the delete, however its two conversions to the server's clock
    /// came out.
    QHash<QUuid, QString> chosenHere;
    /// The billing state chosen here after the delete for each entry whose choice its sync settled (an
    /// upload's answer, a merge) before the confirmation (TimeEntryServerForm::billingChosenAfterDelete).
    QHash<QUuid, TimeEntryServerForm::BillingChosenAfterDelete> chosenAfterDelete;
    /// When the person deleted, on this device's clock.
    QDateTime deletedAt;
    /// The server row of the deleted invoice, or of the deleted line's invoice; none when unknown.
    std::optional<QUuid> invoiceRow;
    /// Entries whose rows the server no longer held when read (absentFrom).
    QSet<QUuid> goneFromServer;
    /// Entries the server billed on the deleted invoice just before the delete, which took their
    /// invoice id with it (entriesBilledOnRow); empty for a line or a delete followed from elsewhere.
    QSet<QUuid> billedOnRow;
    /// The server's clock minus this device's.
    qint64 serverOffsetMs = 0;
    /// Deleted elsewhere while the invoice still stood here: an invoiced or paid state chosen here
    /// before the delete was its own billing (its draft, its payment), and goes with it; one chosen
    /// after it is a later change and stands, but for time marked paid along with a payment of the
    /// invoice made here since (paidHereAt).
    bool deletedElsewhere = false;
    /// For a delete followed here: when the invoice took a payment or was marked paid here, not sent
    /// yet, on this device's clock (paidHere).
    QDateTime paidHereAt;
};

/// When the invoice last took a payment or was marked paid here, not sent yet, on this device's clock;
/// none when it holds no such change.
QDateTime paidHere(const Invoice &invoice);

/// The entry's billing state in the server values this device last agreed on; none without them.
std::optional<QString> agreedBilling(const TimeEntry &entry);

/// When this device chose the entry's billing state it has not sent yet (either of its two fields);
/// none when it sent it or never chose it.
std::optional<QDateTime> billingChosenHere(const TimeEntry &entry);

/// Whether this entry is held not billable and billed by no state here (neither invoiced nor paid).
bool heldNotBillable(const TimeEntry &entry);

/// When a person made this entry, billed by no state here, not billable, on the server's clock: by this
/// device's choice while its change time holds it, else by the time `row` (the entry's `time_entries`
/// row, empty when not read) keeps for its flag, when that flag is false; none for billable time or a
/// choice neither dates.
std::optional<QDateTime> madeNotBillableAt(
    const TimeEntry &entry, const QJsonObject &row, qint64 serverOffsetMs);

/// The billing state of each of these `time_entries` rows, chosen when its billing status last
/// changed (its own change time, else the row's) or, later, its billable flag.
QHash<QUuid, ServerBilling> billingOnServer(const QList<QJsonObject> &rows);

/// The ids among `ids` that none of these rows has.
QSet<QUuid> absentFrom(const QList<QJsonObject> &rows, const QList<QUuid> &ids);

/// Frees the time of a confirmed delete (time not billable or unbilled here holds none to free, unless the
/// server bills it on the deleted record): of the delete and the latest choice of an entry's billing
/// state (made here and not yet sent, or held on the server), the later stands. An entry chosen no later than
/// the delete (or heard of before it) becomes unbilled, dated at the delete; one chosen after it keeps its
/// state, but for time paid on the server after the delete as the deleted invoice took a payment since: that
/// payment goes with the invoice, and so does the paid mark, freed now; where this device chose the billing
/// after the delete and before that mark, the choice stands again instead. An entry neither side dates is
/// freed while still in the state it had at the delete (every billed one where the delete kept none). An
/// entry deleted on the server, unchanged here, is left alone: freeing it would be a change that brings it
/// back. Time held not billable here, now or at this device's delete, is freed to not billable, not
/// unbilled: the deleted record's billing made it billable only as billed time.
/// Returns the entries freed. Does not save.
QList<QUuid> freeEntries(ModelContext &context, const ConfirmedDelete &confirmed, const QDateTime &now);

/// Marks the time of a confirmed delete that this device had deleted before (held as its tombstone,
/// billed then) as freed at the delete: brought back by another device's change, it comes back
/// unbilled unless its billing was chosen there after the delete. Returns how many were marked. Does
/// not save.
int freeDeletedEntries(ModelContext &context, const ConfirmedDelete &confirmed, const QDateTime &now);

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
