#include "sync/timeentries/TimeEntryServerValues.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Text = std::optional<QString>;
using Time = std::optional<QDateTime>;
using Id = std::optional<QUuid>;
using Number = std::optional<double>;

/// Every base text this file writes starts with its date, so a stale row is seen without reading
/// the rest.
const QString updatedAtPrefix = u"{\"updated_at\":\""_s;

// Each kind of value: null or its base form, and the same written as JSON text.

QJsonValue json(const Time &at)
{
    return at ? QJsonValue(Iso8601::withMilliseconds(*at)) : QJsonValue();
}
QJsonValue json(const Id &id)
{
    return id ? QJsonValue(UuidText::lower(*id)) : QJsonValue();
}
QJsonValue json(const Text &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}
QJsonValue json(const Number &number)
{
    return number && std::isfinite(*number) ? QJsonValue(*number) : QJsonValue();
}
QJsonValue json(const std::optional<Decimal> &money)
{
    return money ? QJsonValue(money->toString()) : QJsonValue();
}
QJsonValue json(bool flag)
{
    return QJsonValue(flag);
}

void appendString(QString &out, QStringView text)
{
    out += u'"';
    const auto special = [](QChar c) { return c == u'"' || c == u'\\' || c.unicode() < 0x20; };
    if (std::none_of(text.begin(), text.end(), special)) {
        out += text;
    } else {
        for (const QChar c : text) {
            if (!special(c)) {
                out += c;
            } else if (c.unicode() < 0x20) {
                out += u"\\u00"_s;
                out += QString::number(c.unicode(), 16).rightJustified(2, u'0');
            } else {
                out += u'\\';
                out += c;
            }
        }
    }
    out += u'"';
}

bool isNull(const auto &value)
{
    return !value.has_value();
}
bool isNull(bool)
{
    return false;
}
bool isNull(const Number &number)
{
    return !number || !std::isfinite(*number);
}

void appendValue(QString &out, const Time &at)
{
    appendString(out, Iso8601::withMilliseconds(*at));
}
void appendValue(QString &out, const Id &id)
{
    appendString(out, UuidText::lower(*id));
}
void appendValue(QString &out, const Text &text)
{
    appendString(out, *text);
}
void appendValue(QString &out, const Number &number)
{
    out += QString::number(*number, 'g', QLocale::FloatingPointShortest);
}
void appendValue(QString &out, const std::optional<Decimal> &money)
{
    appendString(out, money->toString());
}
void appendValue(QString &out, bool flag)
{
    out += flag ? u"true"_s : u"false"_s;
}

/// The empty text counts as none: an upload leaves empty texts out.
Text text(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

/// Only "invoiced" and "paid" are kept apart from "unbilled", and a non-billable entry is
/// "unbilled" whatever it says: the server knows no other states.
Text serverBillingStatus(bool billable, const std::optional<QString> &status)
{
    if (billable && (status == rawValue(BillingStatus::Invoiced) || status == rawValue(BillingStatus::Paid)))
        return status;
    return rawValue(BillingStatus::Unbilled);
}

std::optional<QUuid> rowWorkspace(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    if (row.workspaceId)
        return row.workspaceId;
    const Project *project = task ? task->project() : nullptr;
    return project ? project->workspaceId() : std::nullopt;
}

template <typename V, typename Local, typename Remote>
TimeEntryServerValues::Field field(QString key, Local local, Remote remote)
{
    const QString prefix = u",\""_s + key + u"\":"_s;
    return {
        key,
        [local](const TimeEntry &entry) { return json(V(local(entry))); },
        [remote](const RemoteTimeEntryRow &row, const TaskItem *task) { return json(V(remote(row, task))); },
        [local, remote](const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task) {
            return V(local(entry)) == V(remote(row, task));
        },
        [remote, prefix](QString &out, const RemoteTimeEntryRow &row, const TaskItem *task) {
            const V value = remote(row, task);
            if (isNull(value))
                return;
            out += prefix;
            appendValue(out, value);
        },
    };
}

std::vector<TimeEntryServerValues::Field> makeFields()
{
    using Row = RemoteTimeEntryRow;
    using Task = TaskItem;
    std::vector<TimeEntryServerValues::Field> f;
    f.push_back(field<Time>(
        u"started_at"_s, [](const TimeEntry &e) { return e.startedAt(); },
        [](const Row &r, const Task *) { return r.startedAt; }));
    f.push_back(field<Time>(
        u"ended_at"_s, [](const TimeEntry &e) { return e.endedAt(); },
        [](const Row &r, const Task *) { return r.endedAt; }));
    f.push_back(field<Number>(
        u"duration_seconds"_s,
        [](const TimeEntry &e) { return e.endedAt() ? e.durationSeconds() : std::nullopt; },
        [](const Row &r, const Task *) { return r.endedAt ? r.durationSeconds : std::nullopt; }));
    f.push_back(field<Number>(
        u"rounding_minutes"_s,
        [](const TimeEntry &e) {
            return e.endedAt() && e.roundingMinutes() ? Number(*e.roundingMinutes()) : std::nullopt;
        },
        [](const Row &r, const Task *) {
            return r.endedAt && r.roundingMinutes ? Number(*r.roundingMinutes) : std::nullopt;
        }));
    f.push_back(field<Text>(
        u"note"_s, [](const TimeEntry &e) { return text(e.note()); },
        [](const Row &r, const Task *) { return text(r.note); }));
    f.push_back(field<bool>(
        u"is_billable"_s,
        [](const TimeEntry &e) { return TimeEntryUpsertParameters::isBillableForServer(e); },
        [](const Row &r, const Task *) { return r.isBillable; }));
    f.push_back(field<Text>(
        u"billing_status"_s,
        [](const TimeEntry &e) {
            return serverBillingStatus(
                TimeEntryUpsertParameters::isBillableForServer(e), e.billingStatusRaw());
        },
        [](const Row &r, const Task *) { return serverBillingStatus(r.isBillable, r.billingStatus); }));
    f.push_back(field<std::optional<Decimal>>(
        u"hourly_rate"_s, [](const TimeEntry &e) { return e.hourlyRate(); },
        [](const Row &r, const Task *) { return r.hourlyRate; }));
    // An entry whose task is not here yet still stands for the task of its row.
    f.push_back(field<Id>(
        u"task_id"_s,
        [](const TimeEntry &e) { return e.task() ? e.task()->supabaseId() : e.taskSupabaseId(); },
        [](const Row &r, const Task *) { return r.taskId; }));
    f.push_back(field<Id>(
        u"workspace_id"_s, [](const TimeEntry &e) { return TimeEntryUpsertParameters::workspaceId(e); },
        [](const Row &r, const Task *task) { return rowWorkspace(r, task); }));
    f.push_back(field<Id>(
        u"category_id"_s, [](const TimeEntry &e) { return e.categoryId(); },
        [](const Row &r, const Task *) { return r.categoryId; }));
    f.push_back(field<Text>(
        u"category_name"_s, [](const TimeEntry &e) { return text(e.categoryName()); },
        [](const Row &r, const Task *) { return text(r.categoryName); }));
    f.push_back(field<Text>(
        u"category_color_hex"_s, [](const TimeEntry &e) { return text(e.categoryColorHex()); },
        [](const Row &r, const Task *) { return text(r.categoryColorHex); }));
    f.push_back(field<Text>(
        u"category_system_key"_s, [](const TimeEntry &e) { return text(e.categorySystemKeyRaw()); },
        [](const Row &r, const Task *) { return text(r.categorySystemKey); }));
    f.push_back(field<Number>(
        u"category_confidence"_s, [](const TimeEntry &e) { return e.categoryConfidence(); },
        [](const Row &r, const Task *) { return r.categoryConfidence; }));
    f.push_back(field<Text>(
        u"category_source"_s, [](const TimeEntry &e) { return text(e.categorySource()); },
        [](const Row &r, const Task *) { return text(r.categorySource); }));
    return f;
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

QString baseTextOf(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    QString text;
    text.reserve(640);
    text += updatedAtPrefix;
    text += Iso8601::withMilliseconds(row.updatedAt);
    text += u'"';
    for (const Field &f : fields())
        f.appendRemote(text, row, task);
    text += u'}';
    // Kept on every entry: without the spare room reserved above.
    text.squeeze();
    return text;
}

QString acknowledgedText(const TimeEntry &entry, const QDateTime &sentAt, bool withTask)
{
    QJsonObject values = ofEntry(entry);
    if (!withTask)
        values.remove(u"task_id"_s);
    QString text = updatedAtPrefix + Iso8601::withMilliseconds(sentAt) + u'"';
    if (!values.isEmpty())
        text += u',' + QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact).mid(1));
    else
        text += u'}';
    return text;
}

std::optional<QDateTime> agreedAt(const QString &baseText)
{
    if (baseText.startsWith(updatedAtPrefix)) {
        const qsizetype stamp = QStringLiteral("2026-01-02T03:04:05.678Z").size();
        if (const std::optional<QDateTime> at
            = Iso8601::parse(QStringView(baseText).mid(updatedAtPrefix.size(), stamp)))
            return at;
    }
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
