// The row queries of "time_entries" and "workspace_members", and the totals procedure.
#include "sync/timeentries/TimeEntrySyncService.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/PostgrestExecution.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteJson.h"
#include "sync/timeentries/TimeEntryDecodingError.h"
#include "sync/timeentries/TimeEntrySyncLogging.h"

#include <QFuture>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString table = u"time_entries"_s;
/// The last values of deleted entries, as their rows were when deleted.
const QString deletedTable = u"deleted_time_entries"_s;
/// The most rows one read returns: the hosted service and the local backend cut longer answers.
constexpr int readPageSize = 1000;
/// Ids per read by id: their list travels in the request's address.
constexpr qsizetype idsPerRead = 100;

/// The rows of one page's answer, or why it could not be read.
struct PageRows {
    QList<RemoteTimeEntryRow> rows;
    std::exception_ptr failure;
};

PageRows rowsOf(const PostgrestResponse &response, const QUrl &url)
{
    PageRows page;
    try {
        if (response.body.trimmed().isEmpty())
            return page;
        const QJsonValue value = response.json();
        if (!value.isArray())
            throw SupabaseError(
                SupabaseError::Kind::Decoding, u"Expected a JSON array of rows"_s, url, response.status);
        page.rows = RemoteTimeEntryRow::listFromJson(value);
    } catch (...) {
        page.failure = std::current_exception();
    }
    return page;
}

QCoro::Task<QList<RemoteTimeEntryRow>> readPage(PostgrestQuery query, QUrl url)
{
    const PostgrestResponse response = co_await query.execute();
    PageRows page;
    // Read with its rows on the worker thread: their dates and ids take as long as the JSON.
    if (response.body.size() < PostgrestExecution::bodyReadOffThread) {
        page = rowsOf(response, url);
    } else {
        // The future is made in a statement of its own: a lambda temporary inside the co_await
        // expression is destroyed twice by this compiler.
        QFuture<PageRows> reading = QtConcurrent::run([response, url] { return rowsOf(response, url); });
        page = co_await reading;
    }
    if (page.failure)
        std::rethrow_exception(page.failure);
    co_return std::move(page.rows);
}

QString defaultDateText(const QDateTime &instant)
{
    return instant.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

SupabaseClient &checked(const QPointer<SupabaseClient> &client)
{
    if (!client)
        throw SupabaseError(SupabaseError::Kind::InvalidRequest, u"The backend client is gone"_s);
    return *client;
}

} // namespace

QCoro::Task<std::optional<RemoteTimeEntryRow>> TimeEntrySyncService::fetchRunningEntry(const QUuid &userId)
{
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "🔍 fetchRunningEntry: userId=" << shortId(userId);
    QPointer<TimeEntrySyncService> self = this;
    const SessionScope scope = m_scope;
    QList<RemoteTimeEntryRow> rows;
    std::optional<UnderlyingError> failure;
    try {
        const QJsonArray json
            = co_await checked(m_client)
                  .from(table)
                  .select()
                  .eq(u"user_id"_s, userId)
                  .is(u"ended_at"_s, PostgrestCondition::IsValue::Null)
                  .order(u"started_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                  // Of two started at once, the one every device keeps (the greater id).
                  .order(u"id"_s, PostgrestQuery::Order::Descending)
                  .limit(1)
                  .executeArray();
        rows = RemoteTimeEntryRow::listFromJson(json);
    } catch (...) {
        failure = UnderlyingError::from(std::current_exception());
    }
    if (failure) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "❌ fetchRunningEntry ERROR: " << failure->localizedDescription;
        if (self)
            setLastErrorFor(scope, TimeEntrySyncError::realtimeFailed(*failure));
        throw TimeEntrySyncError::realtimeFailed(*failure);
    }
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "fetchRunningEntry result: count=" << rows.size();
    if (rows.isEmpty()) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync") << "fetchRunningEntry: NO RUNNING ENTRY FOUND";
        co_return std::nullopt;
    }
    const RemoteTimeEntryRow &row = rows.first();
    veltoLog(lcTimeEntrySync, "TimeEntrySync")
        << "fetchRunningEntry FOUND: id=" << shortId(row.id)
        << " task=" << (row.taskId ? shortId(*row.taskId) : u"nil"_s)
        << " startedAt=" << defaultDateText(row.startedAt)
        << " endedAt=" << (row.endedAt ? defaultDateText(*row.endedAt) : u"nil"_s);
    co_return row;
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::readRows(PostgrestQuery query, int limit)
{
    QPointer<TimeEntrySyncService> self = this;
    const SessionScope scope = m_scope;
    std::optional<UnderlyingError> failure;
    QList<RemoteTimeEntryRow> rows;
    // Read before the first wait: the service may be gone after it.
    const QUrl restUrl = m_client ? m_client->restUrl() : QUrl();
    try {
        while (rows.size() < limit && scope.isCurrent()) {
            const int from = int(rows.size());
            const int count = std::min(readPageSize, limit - from);
            const PostgrestQuery pageQuery = query.range(from, from + count - 1);
            const QList<RemoteTimeEntryRow> page
                = co_await readPage(pageQuery, pageQuery.buildRequest(restUrl).url);
            rows.append(page);
            if (page.size() < count)
                break;
        }
    } catch (...) {
        failure = UnderlyingError::from(std::current_exception());
    }
    if (failure) {
        if (self)
            setLastErrorFor(scope, TimeEntrySyncError::realtimeFailed(*failure));
        throw TimeEntrySyncError::realtimeFailed(*failure);
    }
    co_return rows;
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::fetchRecentEntries(
    const QUuid &userId, const std::optional<QUuid> &workspaceId, int limit)
{
    PostgrestQuery query = checked(m_client).from(table).select().eq(u"user_id"_s, userId);
    if (workspaceId)
        query = query.eq(u"workspace_id"_s, *workspaceId);
    // The id breaks ties of the start, so pages neither repeat nor skip a row.
    query = query.order(u"started_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                .order(u"id"_s, PostgrestQuery::Order::Ascending);
    co_return co_await readRows(query, limit);
}

QCoro::Task<std::optional<RemoteTimeEntryRow>> TimeEntrySyncService::fetchEntry(const QUuid &entryId)
{
    const PostgrestQuery query = checked(m_client).from(table).select().eq(u"id"_s, entryId);
    const QList<RemoteTimeEntryRow> rows = co_await readRows(query, 1);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::fetchEntries(QList<QUuid> entryIds)
{
    co_return co_await readByIds(table, std::move(entryIds));
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::fetchDeletedEntries(QList<QUuid> entryIds)
{
    co_return co_await readByIds(deletedTable, std::move(entryIds));
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::readByIds(QString from, QList<QUuid> entryIds)
{
    QList<RemoteTimeEntryRow> rows;
    for (qsizetype first = 0; first < entryIds.size(); first += idsPerRead) {
        QList<PostgrestValue> ids;
        for (const QUuid &id : entryIds.mid(first, idsPerRead))
            ids.append(id);
        const PostgrestQuery query = checked(m_client).from(from).select().in(u"id"_s, ids).order(u"id"_s);
        rows.append(co_await readRows(query, int(ids.size())));
    }
    co_return rows;
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::fetchEntriesChangedSince(
    const QUuid &userId, const QDateTime &since)
{
    // Ordered by change and id, so the pages neither skip nor repeat a row.
    const PostgrestQuery query = checked(m_client)
                                     .from(table)
                                     .select()
                                     .eq(u"user_id"_s, userId)
                                     .gte(u"updated_at"_s, Iso8601::withMilliseconds(since))
                                     .order(u"updated_at"_s)
                                     .order(u"id"_s);
    const QList<RemoteTimeEntryRow> rows = co_await readRows(query, std::numeric_limits<int>::max());
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "fetchEntriesChangedSince: count=" << rows.size();
    co_return rows;
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::fetchEntriesDeletedSince(
    const QUuid &userId, const QDateTime &since)
{
    const PostgrestQuery query = checked(m_client)
                                     .from(deletedTable)
                                     .select()
                                     .eq(u"user_id"_s, userId)
                                     .gte(u"deleted_at"_s, Iso8601::withMilliseconds(since))
                                     .order(u"deleted_at"_s)
                                     .order(u"id"_s);
    const QList<RemoteTimeEntryRow> rows = co_await readRows(query, std::numeric_limits<int>::max());
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "fetchEntriesDeletedSince: count=" << rows.size();
    co_return rows;
}

QCoro::Task<QList<RemoteTimeEntryRow>> TimeEntrySyncService::fetchEntriesStartedIn(
    const QUuid &userId, const QUuid &workspaceId, const QDateTime &start, const QDateTime &end)
{
    const PostgrestQuery query = checked(m_client)
                                     .from(table)
                                     .select()
                                     .eq(u"user_id"_s, userId)
                                     .eq(u"workspace_id"_s, workspaceId)
                                     .gte(u"started_at"_s, Iso8601::withMilliseconds(start))
                                     .lt(u"started_at"_s, Iso8601::withMilliseconds(end))
                                     .order(u"started_at"_s)
                                     .order(u"id"_s);
    const QList<RemoteTimeEntryRow> rows = co_await readRows(query, std::numeric_limits<int>::max());
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "fetchEntriesStartedIn: count=" << rows.size();
    co_return rows;
}

QCoro::Task<std::optional<QUuid>> TimeEntrySyncService::resolveWorkspaceId(const QUuid &userId)
{
    const QJsonArray rows = co_await checked(m_client)
                                .from(u"workspace_members"_s)
                                .select(u"workspace_id"_s)
                                .eq(u"user_id"_s, userId)
                                .limit(1)
                                .executeArray();
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return RemoteRowReader(rows.first().toObject(), TimeEntryDecodingError::rowRules())
        .uuid(u"workspace_id"_s);
}

QCoro::Task<TimeTotals> TimeEntrySyncService::fetchTotals(const QUuid &userId, const QUuid &workspaceId,
    const QDateTime &startDate, const std::optional<QDateTime> &endDate)
{
    QJsonObject params {
        {u"p_user_id"_s, UuidText::upper(userId)},
        {u"p_workspace_id"_s, UuidText::upper(workspaceId)},
        {u"p_start_date"_s, Iso8601::withMilliseconds(startDate)},
    };
    if (endDate)
        params.insert(u"p_end_date"_s, Iso8601::withMilliseconds(*endDate));
    veltoLog(lcTimeEntrySync, "TimeEntrySync")
        << "fetchTotals params: " << QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));

    const QJsonValue answer = co_await checked(m_client).rpc(u"get_time_totals"_s, params);
    QList<TimeTotals> rows;
    try {
        rows = TimeTotals::listFromJson(answer);
    } catch (const TimeEntryDecodingError &error) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync") << "fetchTotals decode error: " << error.description();
        throw;
    }
    veltoLog(lcTimeEntrySync, "TimeEntrySync")
        << "fetchTotals returned " << rows.size()
        << " rows, total_seconds=" << (rows.isEmpty() ? -1 : rows.first().totalSeconds);
    if (rows.isEmpty()) {
        throw TimeEntrySyncError::realtimeFailed(
            {u"Error Domain=TimeEntrySync Code=-1 \"No totals returned\""_s, u"No totals returned"_s});
    }
    co_return rows.first();
}
