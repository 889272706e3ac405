#pragma once

#include "sync/timeentries/RemoteTimeEntryRow.h"

#include <QUuid>

#include <optional>

struct PostgresChange;

/// The id of a deleted row: all a delete event's old record is read for.
struct RemoteTimeEntryIdentity {
    QUuid id;

    static RemoteTimeEntryIdentity fromJson(const QJsonObject &json);
};

/// One server change of "time_entries": the row as it now stands (insert or update), or the
/// id of a deleted row, with the row as it was deleted when the event carried it.
class RemoteTimeEntryChange {
public:
    enum class Kind { Upsert, Delete };

    static RemoteTimeEntryChange upsert(RemoteTimeEntryRow row);
    static RemoteTimeEntryChange remove(const QUuid &id);
    /// Throws TimeEntryDecodingError when the event's record does not decode.
    static RemoteTimeEntryChange decode(const PostgresChange &change);

    Kind kind() const { return m_kind; }
    /// Present for an upsert; for a delete, the deleted row when the event carried all of it.
    const std::optional<RemoteTimeEntryRow> &row() const { return m_row; }
    /// The id of the row that changed or was deleted.
    QUuid id() const { return m_id; }

    /// "upsert(id=…, startedAt=…, endedAt=…)" or "delete(id=…)", for log lines.
    QString describe() const;

private:
    RemoteTimeEntryChange(Kind kind, std::optional<RemoteTimeEntryRow> row, const QUuid &id);

    Kind m_kind;
    std::optional<RemoteTimeEntryRow> m_row;
    QUuid m_id;
};
