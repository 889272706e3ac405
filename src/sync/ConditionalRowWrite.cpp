#include "sync/ConditionalRowWrite.h"

#include "platform/foundation/Iso8601.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ServerClockOffset.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ConditionalRowWrite {

namespace {

// Built outside the coroutines: GCC 12 cannot keep braced lists of string literals in a coroutine frame.
QStringList idConflict()
{
    return {u"id"_s};
}

std::optional<QJsonObject> onlyRow(const QJsonArray &rows)
{
    if (rows.size() != 1 || !rows.first().isObject())
        return std::nullopt;
    return rows.first().toObject();
}

} // namespace

QJsonObject withoutStamps(QJsonObject row)
{
    row.remove(u"created_at"_s);
    row.remove(u"updated_at"_s);
    return row;
}

QJsonObject dated(QJsonObject body, const QDateTime &editedAt, qint64 serverOffsetMs)
{
    if (!body.isEmpty() && editedAt.isValid())
        body.insert(u"changed_at"_s, Iso8601::withMilliseconds(editedAt.addMSecs(serverOffsetMs)));
    return body;
}

PostgrestQuery stillAt(const PostgrestQuery &query, const QDateTime &agreedAt)
{
    const QDateTime from = agreedAt.toUTC();
    return query.gte(u"updated_at"_s, Iso8601::withMilliseconds(from))
        .lt(u"updated_at"_s, Iso8601::withMilliseconds(from.addMSecs(1)));
}

QCoro::Task<std::optional<QJsonObject>> insertIfAbsent(SupabaseClient &client, QString table, QJsonObject row)
{
    const QJsonArray written = co_await client.from(table)
                                   .upsert(withoutStamps(std::move(row)), idConflict(), true)
                                   .select(u"*"_s)
                                   .executeArray();
    co_return onlyRow(written);
}

QCoro::Task<std::optional<QJsonObject>> updateOver(
    SupabaseClient &client, QString table, QUuid id, QJsonObject values, QDateTime agreedAt)
{
    const QJsonArray written = co_await stillAt(
        client.from(table).update(withoutStamps(std::move(values))).eq(u"id"_s, id), agreedAt)
                                   .select(u"*"_s)
                                   .executeArray();
    co_return onlyRow(written);
}

QCoro::Task<QJsonArray> insertAllIfAbsent(SupabaseClient &client, QString table, QJsonArray rows)
{
    // One request takes rows of one set of columns only (an absent value is left out, never null):
    // rows are sent in groups of alike columns, in the order each set first appears.
    QList<QStringList> columns;
    QList<QJsonArray> groups;
    for (const QJsonValue &row : std::as_const(rows)) {
        const QJsonObject unstamped = withoutStamps(row.toObject());
        if (unstamped.isEmpty())
            continue;
        const QStringList keys = unstamped.keys();
        qsizetype at = columns.indexOf(keys);
        if (at < 0) {
            at = columns.size();
            columns.append(keys);
            groups.append(QJsonArray());
        }
        groups[at].append(unstamped);
    }
    QJsonArray written;
    for (const QJsonArray &group : std::as_const(groups)) {
        const QJsonArray answer
            = co_await client.from(table).upsert(group, idConflict(), true).select(u"*"_s).executeArray();
        for (const QJsonValue &row : answer)
            written.append(row);
    }
    co_return written;
}

QCoro::Task<QJsonArray> readAll(SupabaseClient &client, QString table, QList<QUuid> ids)
{
    QList<PostgrestValue> values;
    for (const QUuid &id : std::as_const(ids))
        values.append(PostgrestValue(id));
    co_return co_await client.from(table).select(u"*"_s).in(u"id"_s, values).executeArray();
}

QCoro::Task<std::optional<QJsonObject>> read(SupabaseClient &client, QString table, QUuid id)
{
    co_return onlyRow(co_await client.from(table).select(u"*"_s).eq(u"id"_s, id).executeArray());
}

QCoro::Task<> writeOver(SupabaseClient &client, RecordWrite write)
{
    // The changes are dated on the server's clock, which this client may not have heard yet.
    co_await ServerClockOffset::of(client, nullptr).measured();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::optional<QDateTime> agreedAt = write.agreedAt();
        const QJsonObject changes = write.changes();
        if (agreedAt && !changes.isEmpty()) {
            const std::optional<QJsonObject> written
                = co_await updateOver(client, write.table, write.id, changes, *agreedAt);
            if (written) {
                write.merge(*written, true);
                co_return;
            }
        }
        // Moved since it was agreed on, or never agreed on: what the server holds now is merged first,
        // so the write that follows carries only what this device changed over it.
        const std::optional<QJsonObject> current = co_await read(client, write.table, write.id);
        if (!current && write.gone) {
            write.gone();
            co_return;
        }
        if (!current)
            throw RowWriteError("the row is no longer on the backend");
        const bool pending = write.merge(*current, false);
        // Nothing the server keeps changed here: reading the row was the whole write.
        if (!pending || (agreedAt && changes.isEmpty()))
            co_return;
    }
    throw RowWriteError("the row changed on the backend under every write");
}

QCoro::Task<QJsonObject> insertOrFind(
    SupabaseClient &client, QString table, std::function<QJsonObject()> insert, QUuid id)
{
    co_await ServerClockOffset::of(client, nullptr).measured();
    if (std::optional<QJsonObject> inserted = co_await insertIfAbsent(client, table, insert()))
        co_return *inserted;
    std::optional<QJsonObject> found = co_await read(client, table, id);
    if (!found)
        throw RowWriteError("the row's id is taken on the backend");
    co_return *found;
}

} // namespace ConditionalRowWrite
