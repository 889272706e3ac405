#pragma once

#include "sync/RemoteJson.h"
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

/// The one row reader with the work-management records' rules (required fields present with
/// their type, optional ones missing or null absent, every fault a WorkManagementDecodingError),
/// and the records' own field kinds.
class WorkManagementJsonReader : public RemoteRowReader {
public:
    /// Throws when `json` is not an object.
    explicit WorkManagementJsonReader(const QJsonValue &json);

    WorkManagementProvider provider(const QString &key) const;
    /// A number of seconds since 2001-01-01 00:00:00 UTC.
    QDateTime referenceDate(const QString &key) const;

    template <typename T, typename Read> QList<T> list(const QString &key, Read read) const
    {
        QList<T> items;
        const QJsonArray array = this->array(key);
        items.reserve(array.size());
        for (const QJsonValue &item : array)
            items.append(read(item));
        return items;
    }

    static const RemoteRowRules &rules();
};

namespace WorkManagementJson {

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
