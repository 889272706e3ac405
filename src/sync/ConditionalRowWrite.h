#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class PostgrestQuery;
class SupabaseClient;

/// Writes of one backend row by its id that never overwrite what another device wrote meanwhile: the
/// first write inserts only where no row has the id, a later one changes the row only while it is still
/// the one agreed on. Neither sends created_at or updated_at: the server stamps both. A write that
/// meets a moved or existing row answers none, and the caller reads the row, merges it and writes again.
namespace ConditionalRowWrite {

/// Inserts the row unless one with its id exists; the row written, or none when one was there.
QCoro::Task<std::optional<QJsonObject>> insertIfAbsent(
    SupabaseClient &client, QString table, QJsonObject row);

/// Changes the row only while its updated_at is `agreedAt` (to the millisecond, as bases keep it); the
/// row written, or none when it moved or is gone.
QCoro::Task<std::optional<QJsonObject>> updateOver(
    SupabaseClient &client, QString table, QUuid id, QJsonObject values, QDateTime agreedAt);

/// The row with this id as the caller may read it, or none.
QCoro::Task<std::optional<QJsonObject>> read(SupabaseClient &client, QString table, QUuid id);

/// Narrows a query to the rows still stamped `agreedAt`: the server keeps finer stamps than a base.
PostgrestQuery stillAt(const PostgrestQuery &query, const QDateTime &agreedAt);

/// The device's own stamps, never sent: the server's clock dates every row.
QJsonObject withoutStamps(QJsonObject row);

/// How often a write over a moving row is read, merged and tried again before it gives up for this pass.
inline constexpr int attempts = 3;

} // namespace ConditionalRowWrite
