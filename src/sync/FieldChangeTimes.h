#pragma once

#include "sync/ServerBase.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

/// When this device last changed each synced field of a record, kept on the record as compact JSON
/// text: {"column":{"at":"<this device's time>","v":<the value it was changed to>}}. A field two
/// devices changed goes to the change made later field by field: a later edit of another field of
/// the record does not date this one. An entry dates a field only while the field still holds the
/// value it was changed to; a record without entries (older stores) dates its changes by its
/// `updatedAt`, as before.
namespace FieldChangeTimes {

/// The map after a save: a field that holds another value than its entry dates was changed at
/// `editedAt` when it differs from the base (every field without one) or had an entry (a change back
/// to the agreed value). A field at the base's value without an entry has none; the merge drops the
/// entries of the fields it gives the server's value.
QString refreshed(
    const QString &text, const QJsonObject &local, const ServerBase &base, const QDateTime &editedAt);

/// When this device changed the field to `current`; none when the map does not date that value.
std::optional<QDateTime> localTime(const QString &text, const QString &column, const QJsonValue &current);

/// The map without the entries of these columns.
QString without(const QString &text, const QStringList &columns);

/// The map with the column's entry for `from` now standing for `to`, its time kept: the value a field
/// holds changed by no edit of the record (a linked record got its server id).
QString revalued(const QString &text, const QString &column, const QJsonValue &from, const QJsonValue &to);

/// The entries still holding their value, as `field_changed_at` on the server's clock
/// (`serverOffsetMs`: the server's clock minus this device's); empty when none.
QJsonObject onServer(const QString &text, const QJsonObject &local, qint64 serverOffsetMs);

} // namespace FieldChangeTimes
