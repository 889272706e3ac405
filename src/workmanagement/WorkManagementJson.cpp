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

/// The internet form only: date, "T", time with seconds and a zone, optionally fractions.
std::optional<QDateTime> internetTimestamp(QStringView text)
{
    static const QRegularExpression internetForm(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"_s);
    if (!internetForm.match(text).hasMatch())
        return std::nullopt;
    return Iso8601::parse(text);
}

QString wantedName(RemoteRowFault::Field field)
{
    using Field = RemoteRowFault::Field;
    switch (field) {
    case Field::Boolean:
        return u"true or false"_s;
    case Field::Number:
    case Field::Decimal:
        return u"a number"_s;
    case Field::Integer:
        return u"a whole number"_s;
    case Field::List:
        return u"a list"_s;
    case Field::Row:
        return u"an object"_s;
    case Field::Uuid:
    case Field::Text:
    case Field::Timestamp:
    case Field::ListItem:
        break;
    }
    return u"text"_s;
}

QString workManagementMessage(const RemoteRowFault &fault)
{
    using Problem = RemoteRowFault::Problem;
    using Field = RemoteRowFault::Field;
    switch (fault.problem) {
    case Problem::NotAnObject:
        return u"expected an object, not %1"_s.arg(typeName(fault.value));
    case Problem::Missing:
    case Problem::Null:
        return u"%1 is %2"_s.arg(fault.key, typeName(fault.value));
    case Problem::Invalid:
        if (fault.field == Field::Timestamp)
            return u"Invalid ISO8601 date: "_s + fault.value.toString();
        return u"%1 is not an id: %2"_s.arg(fault.key, fault.value.toString());
    case Problem::WrongType:
        break;
    }
    if (fault.field == Field::List)
        return u"%1 is not a list"_s.arg(fault.key);
    return u"%1 must be %2, not %3"_s.arg(fault.key, wantedName(fault.field), typeName(fault.value));
}

} // namespace

WorkManagementDecodingError::WorkManagementDecodingError(const QString &description)
    : std::runtime_error(description.toStdString())
{
}

const RemoteRowRules &WorkManagementJsonReader::rules()
{
    static const RemoteRowRules rules {[](const RemoteRowFault &fault) {
                                           return std::make_exception_ptr(
                                               WorkManagementDecodingError(workManagementMessage(fault)));
                                       },
        false, &internetTimestamp};
    return rules;
}

WorkManagementJsonReader::WorkManagementJsonReader(const QJsonValue &json)
    : RemoteRowReader(json, rules())
{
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
    return WorkManagementJson::fromReferenceSeconds(number(key));
}

namespace WorkManagementJson {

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
