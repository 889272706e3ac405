#include "sync/timeentries/TimeEntryServerValues.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/store/ModelContext.h"
#include "sync/FieldChangeTimes.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using Form = TimeEntryServerForm::Value;
using TimeEntryServerForm::valueOf;
using RemoteValue = Form (*)(const RemoteTimeEntryRow &, const TaskItem *);

std::optional<QUuid> rowWorkspace(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    if (row.workspaceId)
        return row.workspaceId;
    const Project *project = task ? task->project() : nullptr;
    return project ? project->workspaceId() : std::nullopt;
}

Form endedOnly(const RemoteTimeEntryRow &row, const Form &value)
{
    return row.endedAt ? value : Form();
}

/// The row's side of every field the entry's form lists, by key.
RemoteValue remoteValueOf(const QString &key)
{
    using Row = RemoteTimeEntryRow;
    using Task = TaskItem;
    static const QHash<QString, RemoteValue> byKey {
        {u"started_at"_s, [](const Row &r, const Task *) { return valueOf(std::optional(r.startedAt)); }},
        {u"ended_at"_s, [](const Row &r, const Task *) { return valueOf(r.endedAt); }},
        {u"duration_seconds"_s,
            [](const Row &r, const Task *) { return endedOnly(r, valueOf(r.durationSeconds)); }},
        {u"rounding_minutes"_s,
            [](const Row &r, const Task *) {
                return endedOnly(r, r.roundingMinutes ? Form(double(*r.roundingMinutes)) : Form());
            }},
        {u"note"_s, [](const Row &r, const Task *) { return valueOf(r.note); }},
        {u"is_billable"_s, [](const Row &r, const Task *) { return Form(r.isBillable); }},
        {u"billing_status"_s,
            [](const Row &r, const Task *) {
                return TimeEntryServerForm::billingStatus(r.isBillable, r.billingStatus);
            }},
        {u"hourly_rate"_s, [](const Row &r, const Task *) { return valueOf(r.hourlyRate); }},
        {u"task_id"_s, [](const Row &r, const Task *) { return valueOf(r.taskId); }},
        {u"workspace_id"_s, [](const Row &r, const Task *task) { return valueOf(rowWorkspace(r, task)); }},
        {u"category_id"_s, [](const Row &r, const Task *) { return valueOf(r.categoryId); }},
        {u"category_name"_s, [](const Row &r, const Task *) { return valueOf(r.categoryName); }},
        {u"category_color_hex"_s, [](const Row &r, const Task *) { return valueOf(r.categoryColorHex); }},
        {u"category_system_key"_s, [](const Row &r, const Task *) { return valueOf(r.categorySystemKey); }},
        {u"category_confidence"_s, [](const Row &r, const Task *) { return valueOf(r.categoryConfidence); }},
        {u"category_source"_s, [](const Row &r, const Task *) { return valueOf(r.categorySource); }},
    };
    const RemoteValue remote = byKey.value(key);
    Q_ASSERT_X(remote, "TimeEntryServerValues", "every synced field has a row side");
    return remote;
}

std::vector<TimeEntryServerValues::Field> makeFields()
{
    std::vector<TimeEntryServerValues::Field> fields;
    for (const TimeEntryServerForm::LocalField &f : TimeEntryServerForm::fields()) {
        const auto local = f.value;
        const RemoteValue remote = remoteValueOf(f.key);
        const QString prefix = u",\""_s + f.key + u"\":"_s;
        fields.push_back({
            f.key,
            [local](const TimeEntry &entry) { return TimeEntryServerForm::toJson(local(entry)); },
            [remote](const RemoteTimeEntryRow &row, const TaskItem *task) {
                return TimeEntryServerForm::toJson(remote(row, task));
            },
            [local, remote](const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task) {
                return local(entry) == remote(row, task);
            },
            [remote, prefix](QString &out, const RemoteTimeEntryRow &row, const TaskItem *task) {
                const Form value = remote(row, task);
                if (std::holds_alternative<std::monostate>(value))
                    return;
                out += prefix;
                TimeEntryServerForm::appendJson(out, value);
            },
        });
    }
    return fields;
}

} // namespace

namespace TimeEntryServerValues {

const std::vector<Field> &fields()
{
    static const std::vector<Field> all = makeFields();
    return all;
}

QJsonObject ofEntry(const TimeEntry &entry)
{
    QJsonObject values;
    for (const Field &f : fields()) {
        if (const QJsonValue value = f.local(entry); !value.isNull())
            values.insert(f.key, value);
    }
    return values;
}

QJsonObject ofRow(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    QJsonObject values;
    for (const Field &f : fields()) {
        if (const QJsonValue value = f.remote(row, task); !value.isNull())
            values.insert(f.key, value);
    }
    return values;
}

bool sameValues(const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task)
{
    for (const Field &f : fields()) {
        if (!f.same(entry, row, task))
            return false;
    }
    return true;
}

namespace {

/// Whether the entry holds every value of the base text, leaving out the fields `ignored` names.
bool holdsBaseBut(const TimeEntry &entry, const QString &baseText, const QStringList &ignored)
{
    QJsonObject base = ServerBase::fromText(baseText).values();
    base.remove(u"updated_at"_s);
    if (base.isEmpty())
        return false;
    QJsonObject mine = ofEntry(entry);
    for (const QString &key : ignored) {
        base.remove(key);
        mine.remove(key);
    }
    return mine == base;
}

} // namespace

bool holdsBase(const TimeEntry &entry, const QString &baseText)
{
    return holdsBaseBut(entry, baseText, {});
}

bool changedHere(const TimeEntry &entry)
{
    // An end guessed for a stale copy, and the length and rounding that came with it, are no change.
    static const QStringList guessedStop {u"ended_at"_s, u"duration_seconds"_s, u"rounding_minutes"_s};
    const bool guessed = entry.guessedEndedAt() && entry.guessedEndedAt() == entry.endedAt();
    return entry.needsSync()
        && !holdsBaseBut(entry, entry.serverBase(), guessed ? guessedStop : QStringList());
}

QString baseTextOf(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    QString text;
    text.reserve(640);
    text += TimeEntryServerForm::datedText(row.updatedAt);
    text.chop(1);
    for (const Field &f : fields())
        f.appendRemote(text, row, task);
    text += u'}';
    // Held until the entry is agreed or saved: without the spare room reserved above.
    text.squeeze();
    return text;
}

QString acknowledgedText(const TimeEntry &entry, const QDateTime &sentAt, bool withTask)
{
    return TimeEntryServerForm::baseText(entry, sentAt, withTask);
}

std::optional<QDateTime> agreedAt(const QString &baseText)
{
    if (const std::optional<QDateTime> at = TimeEntryServerForm::datePrefixOf(baseText))
        return at;
    return ServerBase::fromText(baseText).updatedAt();
}

std::optional<QJsonValue> baseValue(const ServerBase &base, const QString &field)
{
    if (base.isEmpty())
        return std::nullopt;
    const QJsonValue value = base.value(field);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

} // namespace TimeEntryServerValues

namespace TimeEntryServerValues {

QJsonObject localValues(const TimeEntry &entry)
{
    QJsonObject values;
    for (const Field &field : fields())
        values.insert(field.key, field.local(entry));
    return values;
}

void dateFieldChanges(TimeEntry &entry)
{
    // Only an agreed entry lets its dates go. One rescued from a broken store is held unmarked until
    // its tasks arrive, its agreed values kept apart: a save meanwhile must not date its changes anew.
    if (!entry.needsSync() && !entry.holdsServerValues()) {
        entry.setFieldChangeTimes(QString());
        return;
    }
    const ServerBase stored = ServerBase::fromText(entry.serverBase());
    QJsonObject base;
    if (!stored.isEmpty()) {
        for (const Field &field : fields())
            base.insert(field.key, baseValue(stored, field.key).value_or(QJsonValue()));
    }
    entry.setFieldChangeTimes(FieldChangeTimes::refreshed(
        entry.fieldChangeTimes(), localValues(entry), ServerBase(base), entry.updatedAt()));
}

std::optional<QDateTime> billingStatusChosenAt(const TimeEntry &entry)
{
    const QString key = u"billing_status"_s;
    for (const Field &field : fields()) {
        if (field.key == key)
            return FieldChangeTimes::localTime(entry.fieldChangeTimes(), key, field.local(entry));
    }
    return std::nullopt;
}

void keepBillingChosenAfterDeletes(const TimeEntry &entry, const QString &status, const QDateTime &at)
{
    ModelContext *context = entry.context();
    if (!context)
        return;
    for (SyncTombstone *tombstone : context->fetch<SyncTombstone>()) {
        if (!tombstone->values() || tombstone->createdAt() >= at)
            continue;
        if (const std::optional<QString> kept = TimeEntryServerForm::withBillingChosenAfterDelete(
                *tombstone->values(), entry.id(), {status, at}))
            tombstone->setValues(*kept);
    }
}

} // namespace TimeEntryServerValues
