#include "sync/timeentries/RemoteTimeEntryChange.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/RealtimeTypes.h"
#include "sync/RemoteJson.h"
#include "sync/timeentries/TimeEntryDecodingError.h"

using namespace Qt::StringLiterals;

RemoteTimeEntryIdentity RemoteTimeEntryIdentity::fromJson(const QJsonObject &json)
{
    return {RemoteRowReader(json, TimeEntryDecodingError::rowRules()).uuid(u"id"_s)};
}

RemoteTimeEntryChange::RemoteTimeEntryChange(
    Kind kind, std::optional<RemoteTimeEntryRow> row, const QUuid &id)
    : m_kind(kind)
    , m_row(std::move(row))
    , m_id(id)
{
}

RemoteTimeEntryChange RemoteTimeEntryChange::upsert(RemoteTimeEntryRow row)
{
    const QUuid id = row.id;
    return RemoteTimeEntryChange(Kind::Upsert, std::move(row), id);
}

RemoteTimeEntryChange RemoteTimeEntryChange::remove(const QUuid &id)
{
    return RemoteTimeEntryChange(Kind::Delete, std::nullopt, id);
}

RemoteTimeEntryChange RemoteTimeEntryChange::decode(const PostgresChange &change)
{
    switch (change.kind) {
    case PostgresChange::Kind::Insert:
    case PostgresChange::Kind::Update:
        return upsert(RemoteTimeEntryRow::fromJson(change.record));
    case PostgresChange::Kind::Delete: {
        const QUuid id = RemoteTimeEntryIdentity::fromJson(change.oldRecord).id;
        // A full old record (the table's replica identity) dates the delete: a read of the row
        // answered before it holds no newer `updated_at`.
        std::optional<RemoteTimeEntryRow> deleted;
        try {
            deleted = RemoteTimeEntryRow::fromJson(change.oldRecord);
        } catch (const TimeEntryDecodingError &) {
        }
        return RemoteTimeEntryChange(Kind::Delete, std::move(deleted), id);
    }
    }
    Q_UNREACHABLE();
}

QString RemoteTimeEntryChange::describe() const
{
    if (m_kind == Kind::Delete)
        return u"delete(id=%1)"_s.arg(UuidText::upper(m_id));
    return u"upsert(id=%1, startedAt=%2, endedAt=%3)"_s.arg(UuidText::upper(m_id),
        Iso8601::withMilliseconds(m_row->startedAt),
        m_row->endedAt ? Iso8601::withMilliseconds(*m_row->endedAt) : u"nil"_s);
}
