#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

class TimeEntry;

/// A time entry's synced fields as its server row holds them, so a local entry and a received row
/// compare field by field: snake_case keys, uuids in lower case, times in UTC with milliseconds,
/// money as plain decimal text, billing as the server keeps it, and a field without a value (or
/// with the empty text) null. The length and rounding count only once the entry has ended, as an
/// upload sends them. Kept with the model so an entry can write down the values it agreed on at
/// the moment it is first edited.
namespace TimeEntryServerForm {

/// One field's value; none (monostate) is null. Rounding minutes are held as a number.
using Value = std::variant<std::monostate, QDateTime, QUuid, QString, double, Decimal, bool>;

/// One synced field and the entry's value of it.
struct LocalField {
    QString key;
    Value (*value)(const TimeEntry &);
};

/// Every synced field, in the order a base text lists them.
const std::vector<LocalField> &fields();

/// The value of a time, id, text, number or amount that may be absent, as this form holds it: the
/// empty text and a number that is not finite are none.
Value valueOf(const std::optional<QDateTime> &at);
Value valueOf(const std::optional<QUuid> &id);
Value valueOf(const std::optional<QString> &text);
Value valueOf(const std::optional<double> &number);
Value valueOf(const std::optional<Decimal> &money);

QJsonValue toJson(const Value &value);
/// Appends the JSON text of a value that is not none.
void appendJson(QString &out, const Value &value);

/// Only "invoiced" and "paid" are kept apart from "unbilled", and a non-billable entry is
/// "unbilled" whatever it says: the server knows no other states.
Value billingStatus(bool billable, const std::optional<QString> &status);
/// A non-billable billing state counts as not billable whatever the flag says.
bool isBillable(const TimeEntry &entry);
/// The entry's own workspace, else its task's project's.
std::optional<QUuid> workspaceId(const TimeEntry &entry);

/// The base text of the entry's values agreed at `agreedAt`: it starts with the date, so a stale
/// row is seen without reading the rest. `withTask` false leaves the task out.
QString baseText(const TimeEntry &entry, const QDateTime &agreedAt, bool withTask = true);
/// The base text that holds only the date of an agreement.
QString datedText(const QDateTime &agreedAt);
/// The synced fields of a base text (a mark of this device's own left out), as baseText writes them,
/// dated `agreedAt`. `withTask` false leaves the task out.
QString syncedText(const QString &text, const QDateTime &agreedAt, bool withTask = true);
/// Whether a billing status as this form and the server row write it is invoiced or paid.
bool isBilledStatus(const QJsonValue &status);
/// The values a deleted entry's tombstone keeps: its base text dated at its last change, marked
/// when its end is one a device guessed for a copy it saw running, which is no stop the person made.
QString deletedValuesText(const TimeEntry &entry);
/// A deleted entry's values (a base text) marked as freed from their invoice at `at`, on this
/// device's clock, as the invoice went after the entry; a text marked already keeps its first mark.
QString withBillingFreed(const QString &text, const QDateTime &at);
/// When the values were marked freed from their invoice; none when they were not.
std::optional<QDateTime> billingFreedAt(const QString &text);
/// A billing state this device chose for an entry after the delete of an invoice (or line) that billed
/// it, kept with that delete until the server confirms it.
struct BillingChosenAfterDelete {
    QString status;
    /// On this device's clock.
    QDateTime at;
};
/// The values a delete of an invoice or line keeps (naming the time it billed) with `choice` of the
/// entry `entryId`, made after the delete at `at`; none when they name no such time.
std::optional<QString> withBillingChosenAfterDelete(
    const QString &text, const QUuid &entryId, const BillingChosenAfterDelete &choice);
/// Each entry's billing state chosen after the delete, as withBillingChosenAfterDelete keeps it.
QHash<QUuid, BillingChosenAfterDelete> billingChosenAfterDelete(const QString &text);
/// The date a base text starts with; nothing for a text written otherwise.
std::optional<QDateTime> datePrefixOf(QStringView text);
/// A base text written by baseText, dated `agreedAt` instead.
QString redated(QStringView text, const QDateTime &agreedAt);
/// Whether the text holds the date and nothing else.
bool isOnlyDated(QStringView text);
/// The date of a text that holds the date and nothing else; nothing for any other text.
std::optional<QDateTime> onlyDateOf(QStringView text);

/// A billing state this device chose and its upload took to the server (TimeEntry::billingSent).
struct BillingSent {
    QString status;
    /// When it was chosen, on this device's clock.
    QDateTime chosenAt;
    /// The server's stamp of the write that took it there.
    QDateTime agreedAt;
};
QString billingSentText(const BillingSent &sent);
/// None for an empty or unreadable text.
std::optional<BillingSent> billingSentOf(const QString &text);

} // namespace TimeEntryServerForm
