#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// When a change was made, on the server's clock: what "a field changed on both sides goes to the
// change made later" compares. A row's updated_at says when the server took a write, which for a
// change made offline is long after it was made. Tables that keep `changed_at` hold when the latest
// change of a row was made: the writer sends the time of its edit on the server's clock (its own
// clock through the offset it measures from the server's answers), and the server keeps it no later
// than now and no earlier than the change the row held (private.date_change; the local backend's
// table writer).

/// When the latest change a row holds was made, on the server's clock: the row's own record of it
/// (`changedAt`) where its table keeps one, else when the server wrote it.
template <typename Row> QDateTime remoteChangeTime(const Row &row)
{
    if constexpr (requires { row.changedAt.value_or(row.updatedAt); })
        return row.changedAt.value_or(row.updatedAt);
    else
        return row.updatedAt;
}

/// When each field of a row last changed, on the server's clock, as its `field_changed_at` holds it:
/// a field the map leaves out dates from the row's `changed_at` (rows written before the map, or by
/// a writer that sends none).
using FieldChangeTimesOnServer = QHash<QString, QDateTime>;

/// The time the row keeps for `column` itself; none where it dates the field by its whole-row change,
/// which dates the other fields too.
template <typename Row> std::optional<QDateTime> ownFieldChangeTime(const Row &row, const QString &column)
{
    if constexpr (requires { row.fieldChangedAt.value(column); }) {
        const auto found = row.fieldChangedAt.constFind(column);
        if (found != row.fieldChangedAt.cend())
            return *found;
    }
    return std::nullopt;
}

/// When the row's `column` last changed, on the server's clock.
template <typename Row> QDateTime remoteFieldChangeTime(const Row &row, const QString &column)
{
    return ownFieldChangeTime(row, column).value_or(remoteChangeTime(row));
}

/// A change made at `deviceTime` on this device's clock, on the server's; `serverOffsetMs` is the
/// server's clock minus this device's.
inline QDateTime changeTimeOnServer(const QDateTime &deviceTime, qint64 serverOffsetMs)
{
    return deviceTime.addMSecs(serverOffsetMs);
}
