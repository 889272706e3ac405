#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <exception>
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

/// What is wrong with one field of a row (or with the row itself), for a family's rules to word.
struct RemoteRowFault {
    enum class Problem { NotAnObject, Missing, Null, WrongType, Invalid };
    enum class Field { Row, Uuid, Text, Number, Decimal, Boolean, Integer, Timestamp, List, ListItem };

    Problem problem;
    Field field;
    QString key;
    /// The value found (undefined when the key is missing).
    QJsonValue value;
    /// What the reader reads (a record's or answer's name), when its family words faults with it.
    QString what;
};

/// How a family of rows is read: the forms it accepts beyond the database coder's and the error
/// it throws. One reader serves every family, so the field rules exist once.
struct RemoteRowRules {
    /// The error for a fault, of the family's own type.
    std::exception_ptr (*error)(const RemoteRowFault &fault) = nullptr;
    /// Whether a decimal may also come as a text holding a number.
    bool decimalsFromText = false;
    /// The timestamp forms the family accepts; none for anything else.
    std::optional<QDateTime> (*timestamp)(QStringView text) = nullptr;

    /// The database coder's forms, failing with RemoteDecodingError.
    static const RemoteRowRules &database();
};

/// Reads the fields of one backend row. By default in the database coder's forms: UUID text of
/// either case, decimals from JSON numbers only, strict booleans, timestamps with or without
/// fractional seconds. Optional fields read absent or null as none; every other mismatch throws
/// the rules' error (RemoteDecodingError by default).
class RemoteRowReader {
public:
    /// Throws when the value is not an object.
    explicit RemoteRowReader(
        const QJsonValue &row, const RemoteRowRules &rules = RemoteRowRules::database(), QString what = {});

    QUuid uuid(const QString &key) const;
    std::optional<QUuid> optionalUuid(const QString &key) const;
    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    std::optional<Decimal> optionalDecimal(const QString &key) const;
    double number(const QString &key) const;
    std::optional<double> optionalDouble(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    /// A whole JSON number.
    qint64 integer(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    QDateTime timestamp(const QString &key) const;
    std::optional<QDateTime> optionalTimestamp(const QString &key) const;
    QJsonArray array(const QString &key) const;
    /// A list of texts.
    QStringList textList(const QString &key) const;
    std::optional<QStringList> optionalTextList(const QString &key) const;
    /// The value of any type; throws when missing or null.
    QJsonValue value(const QString &key) const;
    /// The value of any type, or none when missing or null.
    std::optional<QJsonValue> optional(const QString &key) const;
    /// An object of timestamps by column (`field_changed_at`); empty when absent or null.
    QHash<QString, QDateTime> timestampsByKey(const QString &key) const;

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
    [[noreturn]] void fail(RemoteRowFault::Problem problem, RemoteRowFault::Field field, const QString &key,
        const QJsonValue &value) const;
    QUuid readUuid(const QString &key, const QJsonValue &value) const;
    QString readText(const QString &key, const QJsonValue &value) const;
    Decimal readDecimal(const QString &key, const QJsonValue &value) const;
    bool readBoolean(const QString &key, const QJsonValue &value) const;
    qint64 readInteger(const QString &key, const QJsonValue &value) const;
    QDateTime readTimestamp(const QString &key, const QJsonValue &value) const;
    QStringList readTextList(const QString &key, const QJsonValue &value) const;
    double readNumber(const QString &key, const QJsonValue &value) const;

    QJsonObject m_row;
    const RemoteRowRules *m_rules;
    QString m_what;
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
