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

[[noreturn]] void wrongType(const QString &key, const char *expected, const QJsonValue &value)
{
    throw RemoteDecodingError(u"Expected %1 for key \"%2\" but found %3"_s.arg(
        QLatin1StringView(expected), key, QLatin1StringView(typeName(value))));
}

QUuid readUuid(const QString &key, const QJsonValue &value)
{
    if (!value.isString())
        wrongType(key, "a UUID string", value);
    const QString text = value.toString();
    const std::optional<QUuid> id = text.size() == 36 ? UuidText::parse(text) : std::nullopt;
    if (!id)
        throw RemoteDecodingError(u"Invalid UUID for key \"%1\": %2"_s.arg(key, text));
    return *id;
}

Decimal readDecimal(const QString &key, const QJsonValue &value)
{
    // A quoted number is refused: the coder writes decimals as JSON numbers only (a number the
    // reader kept digit for digit counts as one).
    if (!value.isDouble() && !ExactJson::numberDigits(value))
        wrongType(key, "a number", value);
    const std::optional<Decimal> decimal = Decimal::fromJson(value);
    if (!decimal)
        throw RemoteDecodingError(u"Invalid decimal for key \"%1\""_s.arg(key));
    return *decimal;
}

bool readBoolean(const QString &key, const QJsonValue &value)
{
    if (!value.isBool())
        wrongType(key, "true or false", value);
    return value.toBool();
}

qint64 readInteger(const QString &key, const QJsonValue &value)
{
    if (!value.isDouble())
        wrongType(key, "an integer", value);
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.0e15)
        wrongType(key, "an integer", value);
    return qint64(number);
}

} // namespace

RemoteRowReader::RemoteRowReader(const QJsonValue &row)
{
    if (!row.isObject())
        throw RemoteDecodingError(
            u"Expected a row object but found %1"_s.arg(QLatin1StringView(typeName(row))));
    m_row = row.toObject();
}

QJsonValue RemoteRowReader::present(const QString &key) const
{
    const auto found = m_row.constFind(key);
    if (found == m_row.constEnd())
        throw RemoteDecodingError(u"Missing key \"%1\""_s.arg(key));
    if (found->isNull())
        throw RemoteDecodingError(u"Null value for key \"%1\""_s.arg(key));
    return *found;
}

std::optional<QJsonValue> RemoteRowReader::optional(const QString &key) const
{
    const auto found = m_row.constFind(key);
    if (found == m_row.constEnd() || found->isNull())
        return std::nullopt;
    return *found;
}

QUuid RemoteRowReader::uuid(const QString &key) const
{
    return readUuid(key, present(key));
}

std::optional<QUuid> RemoteRowReader::optionalUuid(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readUuid(key, *value)) : std::nullopt;
}

QString RemoteRowReader::text(const QString &key) const
{
    const QJsonValue value = present(key);
    if (!value.isString())
        wrongType(key, "a string", value);
    return value.toString();
}

std::optional<QString> RemoteRowReader::optionalText(const QString &key) const
{
    const auto value = optional(key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        wrongType(key, "a string", *value);
    return value->toString();
}

std::optional<Decimal> RemoteRowReader::optionalDecimal(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readDecimal(key, *value)) : std::nullopt;
}

std::optional<double> RemoteRowReader::optionalDouble(const QString &key) const
{
    const auto value = optional(key);
    if (!value)
        return std::nullopt;
    if (const std::optional<QString> digits = ExactJson::numberDigits(*value))
        return digits->toDouble();
    if (!value->isDouble())
        wrongType(key, "a number", *value);
    return value->toDouble();
}

bool RemoteRowReader::boolean(const QString &key) const
{
    return readBoolean(key, present(key));
}

std::optional<bool> RemoteRowReader::optionalBoolean(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readBoolean(key, *value)) : std::nullopt;
}

qint64 RemoteRowReader::integer(const QString &key) const
{
    return readInteger(key, present(key));
}

std::optional<qint64> RemoteRowReader::optionalInteger(const QString &key) const
{
    const auto value = optional(key);
    return value ? std::optional(readInteger(key, *value)) : std::nullopt;
}

std::optional<QDateTime> RemoteRowReader::optionalTimestamp(const QString &key) const
{
    if (!optional(key))
        return std::nullopt;
    return timestamp(key);
}

QDateTime RemoteRowReader::timestamp(const QString &key) const
{
    const QJsonValue value = present(key);
    if (!value.isString())
        wrongType(key, "a timestamp string", value);
    const std::optional<QDateTime> instant = Iso8601::parse(value.toString());
    if (!instant)
        throw RemoteDecodingError(u"Invalid date format: "_s + value.toString());
    return *instant;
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
