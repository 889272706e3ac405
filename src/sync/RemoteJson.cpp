#include "sync/RemoteJson.h"

#include "platform/foundation/ExactJson.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"

#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

RemoteDecodingError::RemoteDecodingError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

RemoteEncodingError::RemoteEncodingError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

const char *typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return "boolean";
    case QJsonValue::Double:
        return "number";
    case QJsonValue::String:
        return "string";
    case QJsonValue::Array:
        return "array";
    case QJsonValue::Object:
        return "object";
    case QJsonValue::Undefined:
        break;
    }
    return "nothing";
}

const char *expectedName(RemoteRowFault::Field field)
{
    using Field = RemoteRowFault::Field;
    switch (field) {
    case Field::Uuid:
        return "a UUID string";
    case Field::Text:
        return "a string";
    case Field::Number:
    case Field::Decimal:
        return "a number";
    case Field::Boolean:
        return "true or false";
    case Field::Integer:
        return "an integer";
    case Field::Timestamp:
        return "a timestamp string";
    case Field::List:
        return "a list";
    case Field::ListItem:
        return "strings in the list";
    case Field::Row:
        break;
    }
    return "a row object";
}

QString databaseMessage(const RemoteRowFault &fault)
{
    using Problem = RemoteRowFault::Problem;
    using Field = RemoteRowFault::Field;
    const QLatin1StringView found(typeName(fault.value));
    switch (fault.problem) {
    case Problem::NotAnObject:
        return u"Expected a row object but found %1"_s.arg(found);
    case Problem::Missing:
        return u"Missing key \"%1\""_s.arg(fault.key);
    case Problem::Null:
        return u"Null value for key \"%1\""_s.arg(fault.key);
    case Problem::WrongType:
        break;
    case Problem::Invalid:
        if (fault.field == Field::Uuid)
            return u"Invalid UUID for key \"%1\": %2"_s.arg(fault.key, fault.value.toString());
        if (fault.field == Field::Timestamp)
            return u"Invalid date format: "_s + fault.value.toString();
        return u"Invalid decimal for key \"%1\""_s.arg(fault.key);
    }
    return u"Expected %1 for key \"%2\" but found %3"_s.arg(
        QLatin1StringView(expectedName(fault.field)), fault.key, found);
}

} // namespace

const RemoteRowRules &RemoteRowRules::database()
{
    static const RemoteRowRules rules {[](const RemoteRowFault &fault) {
                                           return std::make_exception_ptr(
                                               RemoteDecodingError(databaseMessage(fault)));
                                       },
        false, &Iso8601::parse};
    return rules;
}

RemoteRowReader::RemoteRowReader(const QJsonValue &row, const RemoteRowRules &rules, QString what)
    : m_rules(&rules)
    , m_what(std::move(what))
{
    if (!row.isObject())
        fail(RemoteRowFault::Problem::NotAnObject, RemoteRowFault::Field::Row, {}, row);
    m_row = row.toObject();
}

void RemoteRowReader::fail(RemoteRowFault::Problem problem, RemoteRowFault::Field field, const QString &key,
    const QJsonValue &value) const
{
    std::rethrow_exception(m_rules->error(RemoteRowFault {problem, field, key, value, m_what}));
}

QJsonValue RemoteRowReader::value(const QString &key) const
{
    const auto found = m_row.constFind(key);
    if (found == m_row.constEnd())
        fail(RemoteRowFault::Problem::Missing, RemoteRowFault::Field::Row, key, QJsonValue::Undefined);
    if (found->isNull())
        fail(RemoteRowFault::Problem::Null, RemoteRowFault::Field::Row, key, *found);
    return *found;
}

std::optional<QJsonValue> RemoteRowReader::optional(const QString &key) const
{
    const auto found = m_row.constFind(key);
    if (found == m_row.constEnd() || found->isNull())
        return std::nullopt;
    return *found;
}

QUuid RemoteRowReader::readUuid(const QString &key, const QJsonValue &value) const
{
    if (!value.isString())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Uuid, key, value);
    const QString text = value.toString();
    const std::optional<QUuid> id = text.size() == 36 ? UuidText::parse(text) : std::nullopt;
    if (!id)
        fail(RemoteRowFault::Problem::Invalid, RemoteRowFault::Field::Uuid, key, value);
    return *id;
}

QString RemoteRowReader::readText(const QString &key, const QJsonValue &value) const
{
    if (!value.isString())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Text, key, value);
    return value.toString();
}

Decimal RemoteRowReader::readDecimal(const QString &key, const QJsonValue &value) const
{
    // By default a quoted number is refused: the coder writes decimals as JSON numbers only (a
    // number the reader kept digit for digit counts as one).
    const bool number = value.isDouble()
        || (m_rules->decimalsFromText ? value.isString() : bool(ExactJson::numberDigits(value)));
    if (!number)
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Decimal, key, value);
    const std::optional<Decimal> decimal = Decimal::fromJson(value);
    if (!decimal)
        fail(RemoteRowFault::Problem::Invalid, RemoteRowFault::Field::Decimal, key, value);
    return *decimal;
}

bool RemoteRowReader::readBoolean(const QString &key, const QJsonValue &value) const
{
    if (!value.isBool())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Boolean, key, value);
    return value.toBool();
}

qint64 RemoteRowReader::readInteger(const QString &key, const QJsonValue &value) const
{
    if (!value.isDouble())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Integer, key, value);
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.0e15)
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Integer, key, value);
    return qint64(number);
}

QDateTime RemoteRowReader::readTimestamp(const QString &key, const QJsonValue &value) const
{
    if (!value.isString())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Timestamp, key, value);
    const std::optional<QDateTime> instant = m_rules->timestamp(value.toString());
    if (!instant)
        fail(RemoteRowFault::Problem::Invalid, RemoteRowFault::Field::Timestamp, key, value);
    return *instant;
}

QUuid RemoteRowReader::uuid(const QString &key) const
{
    return readUuid(key, value(key));
}

std::optional<QUuid> RemoteRowReader::optionalUuid(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readUuid(key, *value)) : std::nullopt;
}

QString RemoteRowReader::text(const QString &key) const
{
    return readText(key, value(key));
}

std::optional<QString> RemoteRowReader::optionalText(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readText(key, *value)) : std::nullopt;
}

std::optional<Decimal> RemoteRowReader::optionalDecimal(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readDecimal(key, *value)) : std::nullopt;
}

double RemoteRowReader::readNumber(const QString &key, const QJsonValue &value) const
{
    if (const std::optional<QString> digits = ExactJson::numberDigits(value))
        return digits->toDouble();
    if (!value.isDouble())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Number, key, value);
    return value.toDouble();
}

double RemoteRowReader::number(const QString &key) const
{
    return readNumber(key, value(key));
}

std::optional<double> RemoteRowReader::optionalDouble(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readNumber(key, *value)) : std::nullopt;
}

bool RemoteRowReader::boolean(const QString &key) const
{
    return readBoolean(key, value(key));
}

std::optional<bool> RemoteRowReader::optionalBoolean(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readBoolean(key, *value)) : std::nullopt;
}

qint64 RemoteRowReader::integer(const QString &key) const
{
    return readInteger(key, value(key));
}

std::optional<qint64> RemoteRowReader::optionalInteger(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readInteger(key, *value)) : std::nullopt;
}

QHash<QString, QDateTime> RemoteRowReader::timestampsByKey(const QString &key) const
{
    QHash<QString, QDateTime> times;
    const std::optional<QJsonValue> found = optional(key);
    if (!found)
        return times;
    if (!found->isObject())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::Timestamp, key, *found);
    const QJsonObject object = found->toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        times.insert(it.key(), readTimestamp(key + u'.' + it.key(), it.value()));
    return times;
}

QDateTime RemoteRowReader::timestamp(const QString &key) const
{
    return readTimestamp(key, value(key));
}

std::optional<QDateTime> RemoteRowReader::optionalTimestamp(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readTimestamp(key, *value)) : std::nullopt;
}

QJsonArray RemoteRowReader::array(const QString &key) const
{
    const QJsonValue found = value(key);
    if (!found.isArray())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::List, key, found);
    return found.toArray();
}

QStringList RemoteRowReader::readTextList(const QString &key, const QJsonValue &value) const
{
    if (!value.isArray())
        fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::List, key, value);
    QStringList items;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            fail(RemoteRowFault::Problem::WrongType, RemoteRowFault::Field::ListItem, key, item);
        items.append(item.toString());
    }
    return items;
}

QStringList RemoteRowReader::textList(const QString &key) const
{
    return readTextList(key, value(key));
}

std::optional<QStringList> RemoteRowReader::optionalTextList(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readTextList(key, *value)) : std::nullopt;
}

namespace RemotePayloadJson {

QJsonValue uuid(const QUuid &id)
{
    return UuidText::upper(id);
}

QJsonValue decimal(const Decimal &value)
{
    return value.toJsonNumber();
}

QJsonValue number(double value)
{
    if (!std::isfinite(value))
        throw RemoteEncodingError(u"Cannot encode the number %1 as JSON"_s.arg(value));
    return value;
}

QJsonValue timestamp(const QDateTime &instant)
{
    return Iso8601::withMillisecondsNoZone(instant);
}

} // namespace RemotePayloadJson
