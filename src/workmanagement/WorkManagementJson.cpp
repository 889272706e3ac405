#include "workmanagement/WorkManagementJson.h"

#include "platform/foundation/Iso8601.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QDateTime referenceEpoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"text"_s;
    case QJsonValue::Array:
        return u"a list"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    case QJsonValue::Undefined:
        break;
    }
    return u"missing"_s;
}

[[noreturn]] void wrongType(const QString &key, const QString &wanted, const QJsonValue &value)
{
    throw WorkManagementDecodingError(u"%1 must be %2, not %3"_s.arg(key, wanted, typeName(value)));
}

} // namespace

WorkManagementDecodingError::WorkManagementDecodingError(const QString &description)
    : std::runtime_error(description.toStdString())
{
}

WorkManagementJsonReader::WorkManagementJsonReader(const QJsonValue &json)
{
    if (!json.isObject())
        throw WorkManagementDecodingError(u"expected an object, not %1"_s.arg(typeName(json)));
    m_object = json.toObject();
}

QJsonValue WorkManagementJsonReader::required(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        throw WorkManagementDecodingError(u"%1 is %2"_s.arg(key, typeName(value)));
    return value;
}

QJsonValue WorkManagementJsonReader::optional(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

QString WorkManagementJsonReader::text(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        wrongType(key, u"text"_s, value);
    return value.toString();
}

std::optional<QString> WorkManagementJsonReader::optionalText(const QString &key) const
{
    if (optional(key).isUndefined())
        return std::nullopt;
    return text(key);
}

bool WorkManagementJsonReader::boolean(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        wrongType(key, u"true or false"_s, value);
    return value.toBool();
}

std::optional<bool> WorkManagementJsonReader::optionalBoolean(const QString &key) const
{
    if (optional(key).isUndefined())
        return std::nullopt;
    return boolean(key);
}

QUuid WorkManagementJsonReader::uuid(const QString &key) const
{
    const QString raw = text(key);
    const std::optional<QUuid> id = WorkManagementJson::strictUuid(raw);
    if (!id)
        throw WorkManagementDecodingError(u"%1 is not an id: %2"_s.arg(key, raw));
    return *id;
}

std::optional<QUuid> WorkManagementJsonReader::optionalUuid(const QString &key) const
{
    if (optional(key).isUndefined())
        return std::nullopt;
    return uuid(key);
}

std::optional<QDateTime> WorkManagementJsonReader::optionalDate(const QString &key) const
{
    if (optional(key).isUndefined())
        return std::nullopt;
    return WorkManagementJson::decodeISO8601Date(text(key));
}

WorkManagementProvider WorkManagementJsonReader::provider(const QString &key) const
{
    const QString raw = text(key);
    const std::optional<WorkManagementProvider> provider = workManagementProviderFromRawValue(raw);
    if (!provider)
        throw WorkManagementDecodingError(u"%1 is not a provider: %2"_s.arg(key, raw));
    return *provider;
}

QDateTime WorkManagementJsonReader::referenceDate(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isDouble())
        wrongType(key, u"a number"_s, value);
    return WorkManagementJson::fromReferenceSeconds(value.toDouble());
}

namespace WorkManagementJson {

QDateTime decodeISO8601Date(const QString &text)
{
    // The internet form only: date, "T", time with seconds and a zone, optionally fractions.
    static const QRegularExpression internetForm(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"_s);
    if (internetForm.match(text).hasMatch()) {
        if (const std::optional<QDateTime> instant = Iso8601::parse(text))
            return *instant;
    }
    throw WorkManagementDecodingError(u"Invalid ISO8601 date: "_s + text);
}

std::optional<QUuid> strictUuid(const QString &text)
{
    static const QRegularExpression form(
        u"^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString upperUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

double referenceSeconds(const QDateTime &instant)
{
    return double(referenceEpoch.msecsTo(instant)) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    return referenceEpoch.addMSecs(qRound64(seconds * 1000.0));
}

} // namespace WorkManagementJson
