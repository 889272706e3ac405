#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

/// The server values a record last agreed on: the row last received or last acknowledged, kept
/// as compact JSON text in the record's own `serverBase` column. Keys are the row's snake_case
/// column names; "updated_at" dates the agreement. An empty base (a record from an older store,
/// or one never synced) means nothing is agreed yet.
class ServerBase {
public:
    ServerBase() = default;
    explicit ServerBase(QJsonObject values);

    static ServerBase fromText(const QString &text);
    /// The same from the UTF-8 a record holds its base in, without making its text first.
    static ServerBase fromUtf8(const QByteArray &utf8);
    QString toText() const;

    bool isEmpty() const { return m_values.isEmpty(); }
    const QJsonObject &values() const { return m_values; }
    QJsonValue value(const QString &field) const { return m_values.value(field); }
    std::optional<QDateTime> updatedAt() const;
    /// Whether a row stamped `rowUpdatedAt` that dates `column` itself at `fieldTime` took a write of
    /// it since this agreement: a row newer than the base's date, with the field dated later than the
    /// time the base keeps for it, else than the base's date (a base with neither dates nothing).
    bool writtenSince(const QString &column, const QDateTime &fieldTime, const QDateTime &rowUpdatedAt) const;

private:
    QJsonObject m_values;
};

/// Which side's value a field takes when a server row meets a local record.
enum class FieldWinner { Local, Remote };

/// One field where a server row meets a local record.
struct FieldChange {
    /// The value last agreed on; none without a base (undefined when the base does not hold it).
    std::optional<QJsonValue> agreed;
    QJsonValue local;
    QJsonValue remote;
    /// This device changed the field since the agreement, also when back to the agreed value.
    bool changedHere = false;
    /// The server took a write of the field since the agreement, also of the agreed value.
    bool writtenThere = false;
    /// The row's change of the field was made later than this device's.
    bool remoteIsLater = false;
};

/// The per-field rule against the base: a field only the server changed takes the server's value,
/// a field only this device changed keeps the local value, a field both changed goes to the later
/// change. A change back to the agreed value, on either side, is a change as much as to another
/// value. Without a base the row itself counts as the base, so local differences are kept (they are
/// pending) and nothing is lost. Values compare as JSON (uuids in lower case, times as the row writes
/// them: the caller normalises both sides the same way).
FieldWinner resolveField(const FieldChange &field);
