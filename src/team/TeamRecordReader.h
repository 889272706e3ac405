#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

/// Reads one JSON object of the workspace records: a required key must hold a value of its type;
/// an optional key missing or null is absent. Every failure throws TeamDecodingError.
class TeamRecordReader {
public:
    TeamRecordReader(const QJsonValue &json, const QString &record);

    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    QUuid uuid(const QString &key) const;
    std::optional<QUuid> optionalUuid(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    QStringList textList(const QString &key) const;
    QDateTime date(const QString &key) const;
    std::optional<QDateTime> optionalDate(const QString &key) const;

    /// ISO 8601 with fractional seconds, else without them; nothing else.
    static std::optional<QDateTime> parseTimestamp(const QString &text);

private:
    QJsonValue required(const QString &key) const;
    QJsonValue optional(const QString &key) const;
    [[noreturn]] void fail(const QString &key, const QString &problem) const;

    QJsonObject m_object;
    QString m_record;
};
