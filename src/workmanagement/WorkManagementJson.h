#pragma once

#include "workmanagement/WorkManagementProvider.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QUuid>

#include <optional>
#include <stdexcept>

/// A reply or stored value that breaks the records' rules; `what()` describes it.
class WorkManagementDecodingError : public std::runtime_error {
public:
    explicit WorkManagementDecodingError(const QString &description);
};

/// Reads the fields of one JSON object by the records' rules: required fields must be present
/// with their type; optional ones missing or null are absent. Every failure throws
/// WorkManagementDecodingError.
class WorkManagementJsonReader {
public:
    /// Throws when `json` is not an object.
    explicit WorkManagementJsonReader(const QJsonValue &json);

    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    QUuid uuid(const QString &key) const;
    std::optional<QUuid> optionalUuid(const QString &key) const;
    /// ISO 8601 with a "T", seconds and a zone, with or without fractional seconds.
    std::optional<QDateTime> optionalDate(const QString &key) const;
    WorkManagementProvider provider(const QString &key) const;
    /// A number of seconds since 2001-01-01 00:00:00 UTC.
    QDateTime referenceDate(const QString &key) const;
    QJsonValue required(const QString &key) const;
    /// The value, or undefined for a missing or null one.
    QJsonValue optional(const QString &key) const;

    template <typename T, typename Read> QList<T> list(const QString &key, Read read) const
    {
        return listOf<T>(required(key), key, read);
    }
    template <typename T, typename Read>
    static QList<T> listOf(const QJsonValue &value, const QString &key, Read read)
    {
        if (!value.isArray())
            throw WorkManagementDecodingError(QStringLiteral("%1 is not a list").arg(key));
        QList<T> items;
        const QJsonArray array = value.toArray();
        items.reserve(array.size());
        for (const QJsonValue &item : array)
            items.append(read(item));
        return items;
    }

private:
    QJsonObject m_object;
};

namespace WorkManagementJson {

/// The date rule of the function's replies; throws "Invalid ISO8601 date: <text>".
QDateTime decodeISO8601Date(const QString &text);
/// The 36-character id with hyphens, either case; none for anything else.
std::optional<QUuid> strictUuid(const QString &text);
QString upperUuid(const QUuid &id);
/// Seconds since 2001-01-01 00:00:00 UTC, with fraction.
double referenceSeconds(const QDateTime &instant);
QDateTime fromReferenceSeconds(double seconds);

/// Sets `key` only when the value is present.
template <typename T>
void insertOptional(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, *value);
}

template <typename T> QJsonArray arrayOf(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

} // namespace WorkManagementJson
