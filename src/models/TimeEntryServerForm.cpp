#include "models/TimeEntryServerForm.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString updatedAtPrefix = u"{\"updated_at\":\""_s;
// Not columns: they stay out of every comparison with a row.
const QString billingFreedKey = u"billing_freed_at"_s;
const QString endGuessedKey = u"end_guessed"_s;
// In the values an invoice's or line's delete keeps: the time it billed, and choices made since.
const QString billedKey = u"billed"_s;
const QString chosenAfterDeleteKey = u"chosenAfterDelete"_s;
// Every date this form writes has this width.
constexpr qsizetype stampSize = 24; // "2026-01-02T03:04:05.678Z"

using TimeEntryServerForm::Value;
using TimeEntryServerForm::valueOf;

/// The text with `"key":json` added at the end, so it still starts with its date.
QString withMark(const QString &text, const QString &key, const QString &json)
{
    if (!text.endsWith(u'}') || !text.startsWith(u'{'))
        return text;
    QString out = text.chopped(1);
    if (out.size() > 1)
        out += u',';
    out += u"\""_s + key + u"\":"_s + json + u'}';
    return out;
}

Value endedOnly(const TimeEntry &e, const Value &value)
{
    return e.endedAt() ? value : Value();
}

std::vector<TimeEntryServerForm::LocalField> makeFields()
{
    using E = TimeEntry;
    return {
        {u"started_at"_s, [](const E &e) { return valueOf(std::optional(e.startedAt())); }},
        {u"ended_at"_s, [](const E &e) { return valueOf(e.endedAt()); }},
        {u"duration_seconds"_s, [](const E &e) { return endedOnly(e, valueOf(e.durationSeconds())); }},
        {u"rounding_minutes"_s,
            [](const E &e) {
                const std::optional<int> &minutes = e.roundingMinutes();
                return endedOnly(e, minutes ? Value(double(*minutes)) : Value());
            }},
        {u"note"_s, [](const E &e) { return valueOf(std::optional(e.note())); }},
        {u"is_billable"_s, [](const E &e) { return Value(TimeEntryServerForm::isBillable(e)); }},
        {u"billing_status"_s,
            [](const E &e) {
                return TimeEntryServerForm::billingStatus(
                    TimeEntryServerForm::isBillable(e), e.billingStatusRaw());
            }},
        {u"hourly_rate"_s, [](const E &e) { return valueOf(e.hourlyRate()); }},
        // An entry whose task is not here yet still stands for the task of its row.
        {u"task_id"_s,
            [](const E &e) { return valueOf(e.task() ? e.task()->supabaseId() : e.taskSupabaseId()); }},
        {u"workspace_id"_s, [](const E &e) { return valueOf(TimeEntryServerForm::workspaceId(e)); }},
        {u"category_id"_s, [](const E &e) { return valueOf(e.categoryId()); }},
        {u"category_name"_s, [](const E &e) { return valueOf(e.categoryName()); }},
        {u"category_color_hex"_s, [](const E &e) { return valueOf(e.categoryColorHex()); }},
        {u"category_system_key"_s, [](const E &e) { return valueOf(e.categorySystemKeyRaw()); }},
        {u"category_confidence"_s, [](const E &e) { return valueOf(e.categoryConfidence()); }},
        {u"category_source"_s, [](const E &e) { return valueOf(e.categorySource()); }},
    };
}

} // namespace

namespace TimeEntryServerForm {

const std::vector<LocalField> &fields()
{
    static const std::vector<LocalField> all = makeFields();
    return all;
}

Value valueOf(const std::optional<QDateTime> &at)
{
    return at ? Value(*at) : Value();
}

Value valueOf(const std::optional<QUuid> &id)
{
    return id ? Value(*id) : Value();
}

Value valueOf(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? Value(*text) : Value();
}

Value valueOf(const std::optional<double> &number)
{
    return number && std::isfinite(*number) ? Value(*number) : Value();
}

Value valueOf(const std::optional<Decimal> &money)
{
    return money ? Value(*money) : Value();
}

QJsonValue toJson(const Value &value)
{
    struct Visitor {
        QJsonValue operator()(std::monostate) const { return QJsonValue(); }
        QJsonValue operator()(const QDateTime &at) const { return Iso8601::withMilliseconds(at); }
        QJsonValue operator()(const QUuid &id) const { return UuidText::lower(id); }
        QJsonValue operator()(const QString &text) const { return text; }
        QJsonValue operator()(double number) const { return number; }
        QJsonValue operator()(const Decimal &money) const { return money.toString(); }
        QJsonValue operator()(bool flag) const { return flag; }
    };
    return std::visit(Visitor(), value);
}

void appendJson(QString &out, const Value &value)
{
    struct Visitor {
        QString &out;
        void operator()(std::monostate) const { out += u"null"_s; }
        void operator()(const QDateTime &at) const
        {
            JsonText::appendString(out, Iso8601::withMilliseconds(at));
        }
        void operator()(const QUuid &id) const { JsonText::appendString(out, UuidText::lower(id)); }
        void operator()(const QString &text) const { JsonText::appendString(out, text); }
        void operator()(double number) const
        {
            out += QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
        void operator()(const Decimal &money) const { JsonText::appendString(out, money.toString()); }
        void operator()(bool flag) const { out += flag ? u"true"_s : u"false"_s; }
    };
    std::visit(Visitor {out}, value);
}

Value billingStatus(bool billable, const std::optional<QString> &status)
{
    if (billable && (status == rawValue(BillingStatus::Invoiced) || status == rawValue(BillingStatus::Paid)))
        return *status;
    return rawValue(BillingStatus::Unbilled);
}

bool isBillable(const TimeEntry &entry)
{
    return entry.isBillable() && entry.billingStatusRaw() != rawValue(BillingStatus::NonBillable);
}

std::optional<QUuid> workspaceId(const TimeEntry &entry)
{
    if (entry.workspaceId())
        return entry.workspaceId();
    if (const TaskItem *task = entry.task(); task && task->project())
        return task->project()->workspaceId();
    return std::nullopt;
}

QString baseText(const TimeEntry &entry, const QDateTime &agreedAt, bool withTask)
{
    QString text;
    text.reserve(640);
    text += updatedAtPrefix;
    text += Iso8601::withMilliseconds(agreedAt);
    text += u'"';
    for (const LocalField &f : fields()) {
        if (!withTask && f.key == u"task_id")
            continue;
        const Value value = f.value(entry);
        if (std::holds_alternative<std::monostate>(value))
            continue;
        text += u",\""_s;
        text += f.key;
        text += u"\":"_s;
        appendJson(text, value);
    }
    text += u'}';
    text.squeeze();
    return text;
}

QString datedText(const QDateTime &agreedAt)
{
    return updatedAtPrefix + Iso8601::withMilliseconds(agreedAt) + u"\"}"_s;
}

QString syncedText(const QString &text, const QDateTime &agreedAt, bool withTask)
{
    const QJsonObject values = QJsonDocument::fromJson(text.toUtf8()).object();
    QString out = updatedAtPrefix + Iso8601::withMilliseconds(agreedAt) + u'"';
    for (const LocalField &f : fields()) {
        const QJsonValue value = values.value(f.key);
        if ((!withTask && f.key == u"task_id") || value.isNull() || value.isUndefined())
            continue;
        out += u",\""_s + f.key + u"\":"_s;
        if (value.isString())
            appendJson(out, Value(std::in_place_type<QString>, value.toString()));
        else if (value.isBool())
            appendJson(out, Value(std::in_place_type<bool>, value.toBool()));
        else
            appendJson(out, Value(std::in_place_type<double>, value.toDouble()));
    }
    return out + u'}';
}

bool isBilledStatus(const QJsonValue &status)
{
    return status == QJsonValue(rawValue(BillingStatus::Invoiced))
        || status == QJsonValue(rawValue(BillingStatus::Paid));
}

QString withBillingFreed(const QString &text, const QDateTime &at)
{
    if (billingFreedAt(text))
        return text;
    return withMark(text, billingFreedKey, u'"' + Iso8601::withMilliseconds(at) + u'"');
}

QString deletedValuesText(const TimeEntry &entry)
{
    const QString text = baseText(entry, entry.updatedAt());
    // A row read back from it takes the end for a device's guess, as the server row had it.
    if (entry.endedAt() && entry.guessedEndedAt() == entry.endedAt())
        return withMark(text, endGuessedKey, u"true"_s);
    return text;
}

std::optional<QDateTime> billingFreedAt(const QString &text)
{
    if (!text.contains(billingFreedKey))
        return std::nullopt;
    const QJsonValue at = QJsonDocument::fromJson(text.toUtf8()).object().value(billingFreedKey);
    return at.isString() ? Iso8601::parse(at.toString()) : std::nullopt;
}

std::optional<QString> withBillingChosenAfterDelete(
    const QString &text, const QUuid &entryId, const BillingChosenAfterDelete &choice)
{
    // An entry's own tombstone keeps a base text, which has no such list.
    if (!text.contains(u'"' + billedKey + u"\":"_s))
        return std::nullopt;
    QJsonObject values = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString id = UuidText::lower(entryId);
    if (!values.value(billedKey).toArray().contains(QJsonValue(id)))
        return std::nullopt;
    QJsonObject chosen = values.value(chosenAfterDeleteKey).toObject();
    chosen.insert(id, QJsonObject {{u"v"_s, choice.status}, {u"at"_s, Iso8601::withMilliseconds(choice.at)}});
    values.insert(chosenAfterDeleteKey, chosen);
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QHash<QUuid, BillingChosenAfterDelete> billingChosenAfterDelete(const QString &text)
{
    QHash<QUuid, BillingChosenAfterDelete> chosen;
    if (!text.contains(chosenAfterDeleteKey))
        return chosen;
    const QJsonObject values
        = QJsonDocument::fromJson(text.toUtf8()).object().value(chosenAfterDeleteKey).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QJsonObject choice = it.value().toObject();
        const std::optional<QDateTime> at = Iso8601::parse(choice.value(u"at"_s).toString());
        if (at && choice.value(u"v"_s).isString())
            chosen.insert(QUuid(it.key()), {choice.value(u"v"_s).toString(), *at});
    }
    return chosen;
}

std::optional<QDateTime> datePrefixOf(QStringView text)
{
    if (!text.startsWith(updatedAtPrefix) || text.size() < updatedAtPrefix.size() + stampSize + 1
        || text.at(updatedAtPrefix.size() + stampSize) != u'"')
        return std::nullopt;
    return Iso8601::parse(text.mid(updatedAtPrefix.size(), stampSize));
}

QString redated(QStringView text, const QDateTime &agreedAt)
{
    Q_ASSERT(datePrefixOf(text));
    QString out = text.toString();
    out.replace(updatedAtPrefix.size(), stampSize, Iso8601::withMilliseconds(agreedAt));
    return out;
}

bool isOnlyDated(QStringView text)
{
    return onlyDateOf(text).has_value();
}

std::optional<QDateTime> onlyDateOf(QStringView text)
{
    if (text.size() != updatedAtPrefix.size() + stampSize + 2 || !text.endsWith(u"\"}"))
        return std::nullopt;
    return datePrefixOf(text);
}

QString billingSentText(const BillingSent &sent)
{
    const QJsonObject values {{u"v"_s, sent.status}, {u"at"_s, Iso8601::withMilliseconds(sent.chosenAt)},
        {u"agreed_at"_s, Iso8601::withMilliseconds(sent.agreedAt)}};
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

std::optional<BillingSent> billingSentOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QJsonObject values = QJsonDocument::fromJson(text.toUtf8()).object();
    const std::optional<QDateTime> chosenAt = Iso8601::parse(values.value(u"at"_s).toString());
    const std::optional<QDateTime> agreedAt = Iso8601::parse(values.value(u"agreed_at"_s).toString());
    if (!values.value(u"v"_s).isString() || !chosenAt || !agreedAt)
        return std::nullopt;
    return BillingSent {values.value(u"v"_s).toString(), *chosenAt, *agreedAt};
}

} // namespace TimeEntryServerForm
