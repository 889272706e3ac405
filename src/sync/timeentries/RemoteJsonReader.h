#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

#include <optional>

/// Reads the fields of one remote JSON object, throwing TimeEntryDecodingError for a required key
/// that is missing or null and for a value of the wrong type. A missing key and null are the
/// same for the optional readers.
class RemoteJsonReader {
public:
    explicit RemoteJsonReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    QUuid uuid(const QString &key) const;
    std::optional<QUuid> optionalUuid(const QString &key) const;
    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    std::optional<double> optionalReal(const QString &key) const;
    /// A JSON number without a fractional part.
    std::optional<qint64> optionalInteger(const QString &key) const;
    /// A JSON number or a text holding one.
    std::optional<Decimal> optionalDecimal(const QString &key) const;
    /// ISO 8601 with any number of fraction digits and any zone offset, as the service writes it.
    QDateTime timestamp(const QString &key) const;
    std::optional<QDateTime> optionalTimestamp(const QString &key) const;

    /// The reading of one timestamp text; throws "Invalid ISO8601 date: <text>".
    static QDateTime parseTimestamp(const QString &text);

private:
    /// Undefined for a missing key or null.
    QJsonValue present(const QString &key) const;
    QJsonValue required(const QString &key) const;
    [[noreturn]] static void wrongType(const QString &key, const char *expected);

    QJsonObject m_object;
};
