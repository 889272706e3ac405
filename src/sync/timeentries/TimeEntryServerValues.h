#pragma once

#include "sync/ServerBase.h"

#include <QDateTime>
#include <QJsonObject>

#include <functional>
#include <vector>

class TaskItem;
class TimeEntry;
struct RemoteTimeEntryRow;

/// A time entry's synced fields beside a received row's, in the form TimeEntryServerForm gives them, so
/// the two compare field by field. A row without a workspace takes that of its task's project, as the
/// entry it lands in does.
namespace TimeEntryServerValues {

/// One synced field and its value on each side.
struct Field {
    QString key;
    std::function<QJsonValue(const TimeEntry &)> local;
    std::function<QJsonValue(const RemoteTimeEntryRow &, const TaskItem *)> remote;
    /// Whether the two values are equal, without building them.
    std::function<bool(const TimeEntry &, const RemoteTimeEntryRow &, const TaskItem *)> same;
    /// Appends `,"key":value` for a value that is not null.
    std::function<void(QString &, const RemoteTimeEntryRow &, const TaskItem *)> appendRemote;
};

/// Every field merged one by one.
const std::vector<Field> &fields();

/// The values without null fields, as a base holds them.
QJsonObject ofEntry(const TimeEntry &entry);
QJsonObject ofRow(const RemoteTimeEntryRow &row, const TaskItem *task = nullptr);
/// Whether the entry holds every value of the row.
bool sameValues(const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task);
/// Whether the entry holds every value of the base text, whenever they were agreed.
bool holdsBase(const TimeEntry &entry, const QString &baseText);
/// Whether the entry holds a change the server has not seen. Pending alone is no change: an entry is
/// also marked to send again what the server was told, or to have a guessed end checked first; and
/// an end this device guessed for a stale copy is no change of the person's either.
bool changedHere(const TimeEntry &entry);

/// The row as the text of the base it becomes once merged, written directly: a pull writes one per
/// row. It reads back as `ofRow` with "updated_at".
QString baseTextOf(const RemoteTimeEntryRow &row, const TaskItem *task = nullptr);
/// What an upload sent, dated when it was sent: the server stamps the row at or after that moment,
/// so an older row read before the upload counts as stale. `withTask` false for the upload that
/// left the task out.
QString acknowledgedText(const TimeEntry &entry, const QDateTime &sentAt, bool withTask = true);
/// When a base text was agreed on, read from its start; nothing for no base.
std::optional<QDateTime> agreedAt(const QString &baseText);

/// A field's value in a stored base: a base holds no key for a null field, so a missing key reads
/// null; nothing when no base is stored.
std::optional<QJsonValue> baseValue(const ServerBase &base, const QString &field);

/// The entry's synced values by column, as its field change times date them.
QJsonObject localValues(const TimeEntry &entry);
/// Keeps the entry's field change times in step before a save (FieldChangeTimes::refreshed against
/// its base): a field changed here is dated at its `updatedAt`; an entry with nothing to send has none.
void dateFieldChanges(TimeEntry &entry);

/// When this device chose the entry's billing status it has not sent yet; none when it did not.
std::optional<QDateTime> billingStatusChosenAt(const TimeEntry &entry);
/// Keeps with each delete of an invoice or line held here that billed the entry the billing state
/// `status` chosen here at `at`, after that delete, as the entry's sync settles the choice (an
/// upload's answer, a merge): the delete's confirmation still weighs it against marks made since.
void keepBillingChosenAfterDeletes(const TimeEntry &entry, const QString &status, const QDateTime &at);

} // namespace TimeEntryServerValues
