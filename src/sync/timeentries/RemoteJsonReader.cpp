#include "sync/timeentries/RemoteJsonReader.h"

#include "platform/foundation/ExactJson.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "sync/timeentries/TimeEntryDecodingError.h"

#include <cmath>

using namespace Qt::StringLiterals;

QJsonValue RemoteJsonReader::present(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

QJsonValue RemoteJsonReader::required(const QString &key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        throw TimeEntryDecodingError(u"No value for key \"%1\""_s.arg(key));
    return value;
}

void RemoteJsonReader::wrongType(const QString &key, const char *expected)
{
    throw TimeEntryDecodingError(u"Expected %1 for key \"%2\""_s.arg(QString::fromLatin1(expected), key));
}

QUuid RemoteJsonReader::uuid(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        wrongType(key, "a UUID text");
    const std::optional<QUuid> id = UuidText::parse(value.toString());
    if (!id || value.toString().size() != 36)
        throw TimeEntryDecodingError(u"Invalid UUID string for key \"%1\": %2"_s.arg(key, value.toString()));
    return *id;
}

std::optional<QUuid> RemoteJsonReader::optionalUuid(const QString &key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return uuid(key);
}

QString RemoteJsonReader::text(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

std::optional<QString> RemoteJsonReader::optionalText(const QString &key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return text(key);
}

bool RemoteJsonReader::boolean(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        wrongType(key, "a Boolean");
    return value.toBool();
}

std::optional<bool> RemoteJsonReader::optionalBoolean(const QString &key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return boolean(key);
}

std::optional<double> RemoteJsonReader::optionalReal(const QString &key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (const std::optional<QString> digits = ExactJson::numberDigits(value))
        return digits->toDouble();
    if (!value.isDouble())
        wrongType(key, "a number");
    return value.toDouble();
}

std::optional<qint64> RemoteJsonReader::optionalInteger(const QString &key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble())
        wrongType(key, "an integer");
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.0e15)
        wrongType(key, "an integer");
    return qint64(number);
}

std::optional<Decimal> RemoteJsonReader::optionalDecimal(const QString &key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble() && !value.isString())
        wrongType(key, "a number");
    const std::optional<Decimal> number = Decimal::fromJson(value);
    if (!number)
        wrongType(key, "a number");
    return number;
}

QDateTime RemoteJsonReader::parseTimestamp(const QString &text)
{
    const std::optional<QDateTime> instant = Iso8601::parse(text);
    if (!instant)
        throw TimeEntryDecodingError(u"Invalid ISO8601 date: "_s + text);
    return *instant;
}

QDateTime RemoteJsonReader::timestamp(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        wrongType(key, "a date text");
    return parseTimestamp(value.toString());
}

std::optional<QDateTime> RemoteJsonReader::optionalTimestamp(const QString &key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return timestamp(key);
}
