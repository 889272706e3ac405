#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <optional>
#include <stdexcept>

/// A row that is not the JSON its record expects: names the key and what was wrong.
class RemoteDecodingError : public std::runtime_error {
public:
    explicit RemoteDecodingError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

/// A payload value that JSON cannot carry (a number that is not finite).
class RemoteEncodingError : public std::runtime_error {
public:
    explicit RemoteEncodingError(const QString &message);
};

/// Reads the fields of one backend row in the database coder's forms: UUID text of either case,
/// decimals from JSON numbers only, strict booleans, timestamps with or without fractional seconds.
/// Optional fields read absent or null as none; every other mismatch throws RemoteDecodingError.
class RemoteRowReader {
public:
    /// Throws when the value is not an object.
    explicit RemoteRowReader(const QJsonValue &row);

    QUuid uuid(const QString &key) const;
    std::optional<QUuid> optionalUuid(const QString &key) const;
    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    std::optional<Decimal> optionalDecimal(const QString &key) const;
    std::optional<double> optionalDouble(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    /// A whole JSON number.
    qint64 integer(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    QDateTime timestamp(const QString &key) const;
    std::optional<QDateTime> optionalTimestamp(const QString &key) const;

    /// Reads a response body that must be an array of rows; one bad row fails all.
    template <typename Row> static QList<Row> rows(const QJsonArray &array)
    {
        QList<Row> result;
        result.reserve(array.size());
        for (const QJsonValue &value : array)
            result.append(Row::fromJson(value));
        return result;
    }

private:
    QJsonValue present(const QString &key) const;
    std::optional<QJsonValue> optional(const QString &key) const;

    QJsonObject m_row;
};

/// Writes payload fields in the database coder's forms.
namespace RemotePayloadJson {

QJsonValue uuid(const QUuid &id);
QJsonValue decimal(const Decimal &value);
/// Throws RemoteEncodingError for a number that is not finite.
QJsonValue number(double value);
/// "yyyy-MM-ddTHH:mm:ss.SSS" in UTC, no zone designator.
QJsonValue timestamp(const QDateTime &instant);

/// Writes the key only when the value is there: for inserts, where a left-out column takes its default.
template <typename T, typename Encode>
void putWhenSet(QJsonObject &object, const QString &key, const std::optional<T> &value, Encode encode)
{
    if (value)
        object.insert(key, encode(*value));
}

/// Writes the value, or an explicit null: for updates, so a cleared field clears the column.
template <typename T, typename Encode>
void putOrNull(QJsonObject &object, const QString &key, const std::optional<T> &value, Encode encode)
{
    object.insert(key, value ? encode(*value) : QJsonValue(QJsonValue::Null));
}

inline QJsonValue text(const QString &value)
{
    return value;
}

} // namespace RemotePayloadJson
