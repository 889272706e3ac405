#include "localbackend/rpc/TimeEntryRpcs.h"

#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/ServerClock.h"
#include "localbackend/TableWriter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

// Every parameter is "p_" + a column of time_entries.
const QStringList upsertParameters {u"p_id"_s, u"p_user_id"_s, u"p_started_at"_s, u"p_billing_status"_s,
    u"p_is_billable"_s, u"p_note"_s, u"p_ended_at"_s, u"p_duration_seconds"_s, u"p_rounding_minutes"_s,
    u"p_workspace_id"_s, u"p_project_id"_s, u"p_task_id"_s, u"p_hourly_rate"_s, u"p_category_id"_s,
    u"p_category_name"_s, u"p_category_color_hex"_s, u"p_category_system_key"_s, u"p_category_confidence"_s,
    u"p_category_source"_s, u"p_end_guessed"_s, u"p_changed_at"_s, u"p_field_changed_at"_s};
const QStringList requiredUpsertParameters {u"p_id"_s, u"p_user_id"_s, u"p_started_at"_s};
// Not columns: the updated_at of the row the caller read, when it writes over that row only; and
// "true" when the caller writes a row it does not know to be on the server (insert if absent).
const QString expectedUpdatedAtParameter = u"p_expected_updated_at"_s;
const QString ifAbsentParameter = u"p_if_absent"_s;
const QStringList totalsParameters {u"p_user_id"_s, u"p_workspace_id"_s, u"p_start_date"_s, u"p_end_date"_s};

[[noreturn]] void unknownSignature(const QString &name, const QJsonObject &params)
{
    throw ApiError::postgrest(404, u"PGRST202"_s,
        u"Could not find the function public.%1(%2) in the schema cache"_s.arg(
            name, params.keys().join(u", "_s)));
}

void checkParameters(
    const QString &name, const QJsonObject &params, const QStringList &known, const QStringList &required)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (!known.contains(it.key()))
            unknownSignature(name, params);
        // Every parameter is text except the one jsonb parameter, an object.
        const bool object = it.key() == u"p_field_changed_at"_s && it.value().isObject();
        if (!it.value().isString() && !it.value().isNull() && !object)
            throw ApiError::postgrest(400, u"22P02"_s, u"invalid input for parameter %1"_s.arg(it.key()));
    }
    for (const QString &key : required) {
        if (!params.value(key).isString())
            unknownSignature(name, params);
    }
}

QString caller(const RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied: not signed in"_s);
    return call.context.userId;
}

/// A row naming a task and no project takes the task's: a device that has the entry's task id but
/// not the task yet cannot name the project, and the time must not lose it. Only a task of the row's
/// workspace, one the caller belongs to, lends it, as the hosted rows' access allows.
void takeTheTasksProject(RpcCall &call, QJsonObject &row, const QString &userId)
{
    if (!row.value(u"project_id"_s).isNull() || row.value(u"task_id"_s).isNull()
        || row.value(u"workspace_id"_s).isNull())
        return;
    const SqlRows project = call.db.query(
        u"SELECT t.project_id FROM tasks AS t WHERE t.id = ?1 AND t.workspace_id = ?2"
        u" AND (EXISTS (SELECT 1 FROM workspaces WHERE id = ?2 AND owner_id = ?3)"
        u" OR EXISTS (SELECT 1 FROM workspace_members WHERE workspace_id = ?2 AND user_id = ?3))"_s,
        {row.value(u"task_id"_s).toString(), row.value(u"workspace_id"_s).toString(), userId});
    if (project.rows.isEmpty() || project.rows.first().first().isNull())
        return;
    const ColumnInfo *column = call.table(u"time_entries"_s).column(u"project_id"_s);
    row.insert(column->name, ColumnCodec::toJson(*column, project.rows.first().first()));
}

/// A deleted entry brought back by an upload keeps, of its last values, what the upload leaves as
/// they were: the date each such field was chosen (not the upload's, a change made after the delete),
/// and the invoice that billed its billed time while that invoice stands.
void keepWhatTheDeleteKept(RpcCall &call, QJsonObject &row, const QString &userId)
{
    const SqlRows kept = call.db.query(u"SELECT * FROM deleted_time_entries WHERE id = ? AND user_id = ?"_s,
        {row.value(u"id"_s).toString(), userId});
    if (kept.rows.isEmpty())
        return;
    const TableSchema &table = call.table(u"time_entries"_s);
    const auto keptValue = [&](const QString &name) {
        const qsizetype at = kept.columns.indexOf(name);
        const ColumnInfo *column = table.column(name);
        return at < 0 || !column ? QJsonValue(QJsonValue::Undefined)
                                 : ColumnCodec::toJson(*column, kept.rows.first().at(at));
    };
    const QJsonObject keptTimes = QJsonDocument::fromJson(
        kept.rows.first().value(kept.columns.indexOf(u"field_changed_at"_s)).toString().toUtf8())
                                      .object();
    QJsonObject times = row.value(u"field_changed_at"_s).toObject();
    for (auto it = keptTimes.begin(); it != keptTimes.end(); ++it) {
        if (!row.contains(it.key()) || row.value(it.key()) != keptValue(it.key()))
            continue;
        const QString sent = ColumnCodec::normalizeTimestamp(times.value(it.key()).toString());
        const QString held = ColumnCodec::normalizeTimestamp(it.value().toString());
        if (sent.isEmpty() || held > sent)
            times.insert(it.key(), it.value());
    }
    if (!times.isEmpty())
        row.insert(u"field_changed_at"_s, times);
    const QString status = row.value(u"billing_status"_s).toString();
    const QJsonValue invoice = keptValue(u"invoice_id"_s);
    if ((status == u"invoiced"_s || status == u"paid"_s) && invoice.isString())
        row.insert(u"invoice_id"_s, invoice);
}

} // namespace

QJsonValue upsertTimeEntry(RpcCall &call)
{
    const QString name = u"upsert_time_entry"_s;
    const QString userId = caller(call);
    checkParameters(name, call.params,
        upsertParameters + QStringList {expectedUpdatedAtParameter, ifAbsentParameter},
        requiredUpsertParameters);
    const TableSchema &table = call.table(u"time_entries"_s);

    QJsonObject row;
    for (const QString &parameter : upsertParameters) {
        const ColumnInfo *column = table.column(parameter.mid(2));
        const QJsonValue value = call.params.value(parameter);
        if (value.isString())
            row.insert(
                column->name, ColumnCodec::toJson(*column, ColumnCodec::fromText(*column, value.toString())));
        else if (value.isObject())
            row.insert(column->name, value);
        else
            row.insert(column->name, QJsonValue::Null);
    }
    if (!call.params.contains(u"p_is_billable"_s))
        row.insert(u"is_billable"_s, true);
    if (!call.params.contains(u"p_billing_status"_s))
        row.insert(u"billing_status"_s, u"unbilled"_s);
    // Only an end can be guessed.
    row.insert(u"end_guessed"_s,
        !row.value(u"ended_at"_s).isNull() && call.params.value(u"p_end_guessed"_s).toString() == u"true"_s);
    row.insert(u"updated_at"_s, ServerClock::now().toString(Qt::ISODateWithMs));
    takeTheTasksProject(call, row, userId);

    // The function writes as the caller; a row of another user is never taken over, whatever
    // the caller's role in its workspace.
    const SqlRows owner = call.db.query(
        u"SELECT user_id, updated_at FROM time_entries WHERE id = ?"_s, {row.value(u"id"_s).toString()});
    if (!owner.rows.isEmpty() && owner.rows.first().first().toString() != userId)
        throw ApiError::postgrest(
            403, u"42501"_s, u"permission denied: time entry belongs to another user"_s);
    // Written over the row the caller read only: changed or deleted since, the caller merges again.
    // A deleted entry is written again only by a caller who read its last values (given the moment
    // of the delete): a row read before the delete does not bring it back.
    if (const QJsonValue expected = call.params.value(expectedUpdatedAtParameter); expected.isString()) {
        const QDateTime read = QDateTime::fromString(expected.toString(), Qt::ISODateWithMs);
        const SqlRows last = owner.rows.isEmpty()
            ? call.db.query(u"SELECT deleted_at FROM deleted_time_entries WHERE id = ? AND user_id = ?"_s,
                {row.value(u"id"_s).toString(), userId})
            : SqlRows {};
        const QVariant readAt = !owner.rows.isEmpty() ? owner.rows.first().at(1)
            : !last.rows.isEmpty()                    ? last.rows.first().first()
                                                      : QVariant();
        const bool unchanged = !readAt.isNull() && read.isValid()
            && QDateTime::fromString(readAt.toString(), Qt::ISODateWithMs) == read;
        if (!unchanged)
            throw ApiError::postgrest(409, u"PT409"_s, u"time entry changed on the server"_s);
    }
    // A first upload whose answer was lost, retried: the row there (or its delete) may hold a change
    // made elsewhere since, so the caller merges it before writing again.
    if (call.params.value(ifAbsentParameter).toString() == u"true"_s) {
        const bool deleted = owner.rows.isEmpty()
            && !call.db
                    .query(u"SELECT 1 FROM deleted_time_entries WHERE id = ? AND user_id = ?"_s,
                        {row.value(u"id"_s).toString(), userId})
                    .rows.isEmpty();
        if (!owner.rows.isEmpty() || deleted)
            throw ApiError::postgrest(409, u"PT409"_s, u"time entry already on the server"_s);
    }

    if (owner.rows.isEmpty())
        keepWhatTheDeleteKept(call, row, userId);

    TableWriter writer(call.db, call.schema, call.context, call.changes);
    writer.insert(table, {row}, TableWriter::Conflict::Merge, {u"id"_s});
    // The stamp the row now carries: the caller dates what it agreed on with the server's clock.
    const ColumnInfo *updatedAt = table.column(u"updated_at"_s);
    const SqlRows written = call.db.query(
        u"SELECT updated_at FROM time_entries WHERE id = ?"_s, {row.value(u"id"_s).toString()});
    if (written.rows.isEmpty())
        return QJsonValue::Null;
    return ColumnCodec::toJson(*updatedAt, written.rows.first().first());
}

QJsonValue getTimeTotals(RpcCall &call)
{
    const QString name = u"get_time_totals"_s;
    const QString userId = caller(call);
    checkParameters(
        name, call.params, totalsParameters, {u"p_user_id"_s, u"p_workspace_id"_s, u"p_start_date"_s});
    const TableSchema &table = call.table(u"time_entries"_s);
    const auto text = [&](const QString &parameter, const QString &column) {
        return ColumnCodec::fromText(*table.column(column), call.params.value(parameter).toString());
    };

    QString sql = u"SELECT started_at, ended_at, duration_seconds, is_billable, hourly_rate, task_id"
                  u" FROM time_entries WHERE user_id = ? AND workspace_id = ? AND started_at >= ?"_s;
    QVariantList params {
        userId, text(u"p_workspace_id"_s, u"workspace_id"_s), text(u"p_start_date"_s, u"started_at"_s)};
    if (call.params.value(u"p_end_date"_s).isString()) {
        sql += u" AND started_at < ?"_s;
        params.append(text(u"p_end_date"_s, u"started_at"_s));
    }
    const SqlRows rows = call.db.query(sql, params);

    const QDateTime now = ServerClock::now();
    qint64 totalSeconds = 0;
    qint64 billableSeconds = 0;
    qint64 revenueCents = 0;
    bool hasRunning = false;
    QSet<QString> tasks;
    QSet<QString> days;
    // Postgres refuses a total past its types (bigint seconds, numeric(14, 2) revenue) rather than wrap.
    const auto overflow = [] { return ApiError::postgrest(400, u"22003"_s, u"bigint out of range"_s); };
    const auto add = [&](qint64 &sum, qint64 value) {
        if (__builtin_add_overflow(sum, value, &sum))
            throw overflow();
    };
    constexpr double revenueLimitCents = 1e14; // numeric(14, 2)
    for (const QVariantList &r : rows.rows) {
        const QDateTime startedAt = QDateTime::fromString(r.at(0).toString(), Qt::ISODateWithMs);
        qint64 seconds = 0;
        if (r.at(1).isNull()) {
            hasRunning = true;
            seconds = std::max<qint64>(0, startedAt.secsTo(now));
        } else if (!r.at(2).isNull()) {
            const double duration = std::round(r.at(2).toDouble());
            if (!std::isfinite(duration) || std::fabs(duration) >= 9.2e18)
                throw overflow();
            seconds = std::max<qint64>(0, qint64(duration));
        } else {
            seconds = std::max<qint64>(
                0, startedAt.secsTo(QDateTime::fromString(r.at(1).toString(), Qt::ISODateWithMs)));
        }
        add(totalSeconds, seconds);
        if (r.at(3).toLongLong() != 0) {
            add(billableSeconds, seconds);
            if (!r.at(4).isNull()) {
                const double cents = std::round(r.at(4).toDouble() * 100.0 * double(seconds) / 3600.0);
                if (!std::isfinite(cents) || std::fabs(cents) >= revenueLimitCents)
                    throw ApiError::postgrest(400, u"22003"_s, u"numeric field overflow"_s);
                add(revenueCents, qint64(cents));
            }
        }
        if (!r.at(5).isNull())
            tasks.insert(r.at(5).toString());
        days.insert(startedAt.toUTC().date().toString(Qt::ISODate));
    }
    if (std::abs(revenueCents) >= qint64(revenueLimitCents))
        throw ApiError::postgrest(400, u"22003"_s, u"numeric field overflow"_s);
    // Postgres sends numeric as text: "12.50", "-0.25".
    const qint64 absoluteCents = std::abs(revenueCents);
    const QString revenue = (revenueCents < 0 ? u"-"_s : QString())
        + u"%1.%2"_s.arg(absoluteCents / 100).arg(absoluteCents % 100, 2, 10, QLatin1Char('0'));
    return QJsonArray {QJsonObject {
        {u"total_seconds"_s, totalSeconds},
        {u"billable_seconds"_s, billableSeconds},
        {u"revenue"_s, revenue},
        {u"entry_count"_s, qint64(rows.rows.size())},
        {u"unique_task_count"_s, qint64(tasks.size())},
        {u"unique_day_count"_s, qint64(days.size())},
        {u"has_running"_s, hasRunning},
    }};
}

} // namespace localbackend
