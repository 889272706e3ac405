#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

class PostgrestQuery;
class SupabaseClient;

/// Writes of one backend row by its id that never overwrite what another device wrote meanwhile: the
/// first write inserts only where no row has the id, a later one changes the row only while it is still
/// the one agreed on. Neither sends created_at or updated_at: the server stamps both. A write that
/// meets a moved or existing row answers none, and the caller reads the row, merges it and writes again.
namespace ConditionalRowWrite {

/// A write whose row is not there to write over, or that moved under every attempt.
class RowWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Inserts the row unless one with its id exists; the row written, or none when one was there.
QCoro::Task<std::optional<QJsonObject>> insertIfAbsent(
    SupabaseClient &client, QString table, QJsonObject row);

/// Changes the row only while its updated_at is `agreedAt` (to the millisecond, as bases keep it); the
/// row written, or none when it moved or is gone.
QCoro::Task<std::optional<QJsonObject>> updateOver(
    SupabaseClient &client, QString table, QUuid id, QJsonObject values, QDateTime agreedAt);

/// The row with this id as the caller may read it, or none.
QCoro::Task<std::optional<QJsonObject>> read(SupabaseClient &client, QString table, QUuid id);

/// insertIfAbsent for many rows, in one request per set of columns the rows carry: the rows written;
/// those left out had an id taken.
QCoro::Task<QJsonArray> insertAllIfAbsent(SupabaseClient &client, QString table, QJsonArray rows);
/// The rows with these ids the caller may read, in one request.
QCoro::Task<QJsonArray> readAll(SupabaseClient &client, QString table, QList<QUuid> ids);

/// Narrows a query to the rows still stamped `agreedAt`: the server keeps finer stamps than a base.
PostgrestQuery stillAt(const PostgrestQuery &query, const QDateTime &agreedAt);

/// The device's own stamps, never sent: the server's clock dates every row.
QJsonObject withoutStamps(QJsonObject row);

/// A write dated by when its change was made (`editedAt`, this device's clock) on the server's clock
/// (`serverOffsetMs`, the server's clock minus this device's), as `changed_at`: of two devices that
/// changed one field, the later change stays, not the later upload. A body with nothing to write
/// stays empty.
QJsonObject dated(QJsonObject body, const QDateTime &editedAt, qint64 serverOffsetMs);

/// How often a write over a moving row is read, merged and tried again before it gives up for this pass.
inline constexpr int attempts = 3;

/// One record's share of a write over its agreed row.
struct RecordWrite {
    QString table;
    QUuid id;
    /// What changed here of what the server keeps; empty when nothing did.
    std::function<QJsonObject()> changes;
    /// The stamp of the row the record last agreed on; none before it agreed on any.
    std::function<std::optional<QDateTime>()> agreedAt;
    /// Merges a row of the record into it and saves; answers whether the record is still pending.
    std::function<bool(const QJsonObject &row, bool acknowledged)> merge;
    /// Follows a delete made elsewhere when the row is gone; without it a gone row is an error.
    std::function<void()> gone;
};

/// Writes the changes over the agreed row. A row that moved meanwhile (or a record that agreed on none
/// yet) is read and merged first, then written over again, a few times. The changes are built once the
/// server's clock is measured (ServerClockOffset::measured). Throws a request's failure, or
/// RowWriteError when the row kept moving or is gone (and `gone` is not set).
QCoro::Task<> writeOver(SupabaseClient &client, RecordWrite write);

/// The first write of a record under its own id: the row inserted or, when one with the id is there
/// already (an earlier write whose answer was lost), that row. `insert` builds the body once the
/// server's clock is measured. Throws RowWriteError when neither.
QCoro::Task<QJsonObject> insertOrFind(
    SupabaseClient &client, QString table, std::function<QJsonObject()> insert, QUuid id);

} // namespace ConditionalRowWrite
