#include "team/TeamRecordReader.h"

#include "team/TeamRecords.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

TeamRecordReader::TeamRecordReader(const QJsonValue &json, const QString &record)
    : m_record(record)
{
    if (!json.isObject())
        throw TeamDecodingError(u"A %1 is not a JSON object."_s.arg(record));
    m_object = json.toObject();
}

void TeamRecordReader::fail(const QString &key, const QString &problem) const
{
    throw TeamDecodingError(u"A %1 has %2 \"%3\"."_s.arg(m_record, problem, key));
}

QJsonValue TeamRecordReader::required(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        fail(key, u"no"_s);
    return value;
}

QJsonValue TeamRecordReader::optional(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

QString TeamRecordReader::text(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        fail(key, u"a non-text"_s);
    return value.toString();
}

std::optional<QString> TeamRecordReader::optionalText(const QString &key) const
{
    const QJsonValue value = optional(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        fail(key, u"a non-text"_s);
    return value.toString();
}

namespace {

std::optional<QUuid> teamParsedUuid(const QString &text)
{
    static const QRegularExpression form(
        u"^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

} // namespace

QUuid TeamRecordReader::uuid(const QString &key) const
{
    const std::optional<QUuid> id = teamParsedUuid(text(key));
    if (!id)
        fail(key, u"a malformed id in"_s);
    return *id;
}

std::optional<QUuid> TeamRecordReader::optionalUuid(const QString &key) const
{
    const std::optional<QString> value = optionalText(key);
    if (!value)
        return std::nullopt;
    const std::optional<QUuid> id = teamParsedUuid(*value);
    if (!id)
        fail(key, u"a malformed id in"_s);
    return id;
}

bool TeamRecordReader::boolean(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        fail(key, u"a non-boolean"_s);
    return value.toBool();
}

std::optional<qint64> TeamRecordReader::optionalInteger(const QString &key) const
{
    const QJsonValue value = optional(key);
    if (value.isUndefined())
        return std::nullopt;
    const double number = value.toDouble();
    if (!value.isDouble() || number != double(qint64(number)))
        fail(key, u"a non-integer"_s);
    return qint64(number);
}

QStringList TeamRecordReader::textList(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isArray())
        fail(key, u"a non-list"_s);
    QStringList items;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            fail(key, u"a non-text item in"_s);
        items.append(item.toString());
    }
    return items;
}

std::optional<QDateTime> TeamRecordReader::parseTimestamp(const QString &text)
{
    static const QRegularExpression form(
        u"^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}(:?\\d{2})?)?$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString normal = text;
    normal[10] = u'T';
    QDateTime parsed = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        parsed.setTimeSpec(Qt::UTC);
    return parsed.toUTC();
}

QDateTime TeamRecordReader::date(const QString &key) const
{
    const std::optional<QDateTime> parsed = parseTimestamp(text(key));
    if (!parsed)
        fail(key, u"an unreadable time in"_s);
    return *parsed;
}

std::optional<QDateTime> TeamRecordReader::optionalDate(const QString &key) const
{
    const std::optional<QString> value = optionalText(key);
    if (!value)
        return std::nullopt;
    const std::optional<QDateTime> parsed = parseTimestamp(*value);
    if (!parsed)
        fail(key, u"an unreadable time in"_s);
    return parsed;
}
