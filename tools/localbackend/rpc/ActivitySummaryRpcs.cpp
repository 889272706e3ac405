// merge_activity_category_summaries: one computer's share of the caller's weekly totals per category.
// Each row carries this computer's seconds for one category of the week; the stored row keeps every
// computer's share (device_seconds) and their total, so two computers' weeks add up. A category of the
// week the call leaves out loses this computer's share. Answers every row of the caller's week.
#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/TableReader.h"
#include "localbackend/TableWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

constexpr int maximumSummaryRows = 1000;

/// device_seconds as SQLite keeps it: JSON text.
QJsonObject sharesOf(const QVariant &stored)
{
    return QJsonDocument::fromJson(stored.toString().toUtf8()).object();
}

double totalOf(const QJsonObject &shares)
{
    double total = 0;
    for (auto it = shares.begin(); it != shares.end(); ++it)
        total += it.value().toDouble();
    return total;
}

QString summaryParameter(const RpcCall &call, const QString &name)
{
    const QString value = call.params.value(name).toString();
    if (value.isEmpty())
        throw ApiError::postgrest(400, u"22023"_s, name + u" is required"_s);
    return value;
}

} // namespace

QJsonValue mergeActivityCategorySummaries(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(403, u"42501"_s, u"permission denied: not signed in"_s);
    const QString device
        = QUuid::fromString(summaryParameter(call, u"p_device_id"_s)).toString(QUuid::WithoutBraces);
    const QString workspace = summaryParameter(call, u"p_workspace_id"_s).toLower();
    const TableSchema &table = call.table(u"activity_category_summaries"_s);
    const QString start = ColumnCodec::normalizeTimestamp(summaryParameter(call, u"p_period_start"_s));
    const QString end = ColumnCodec::normalizeTimestamp(summaryParameter(call, u"p_period_end"_s));
    const QJsonValue rowsValue = call.params.value(u"p_rows"_s);
    if (device.isEmpty() || QUuid::fromString(device).isNull() || start.isEmpty() || end.isEmpty()
        || !rowsValue.isArray())
        throw ApiError::postgrest(400, u"22023"_s, u"a device, a workspace, a week and rows are required"_s);
    const QJsonArray rows = rowsValue.toArray();
    if (rows.size() > maximumSummaryRows)
        throw ApiError::postgrest(400, u"22023"_s, u"at most 1000 rows per call"_s);

    TableWriter writer(call.db, call.schema, call.context, call.changes);
    const QString weekFilter = u"user_id = ? AND workspace_id = ? AND period_start = ? AND period_end = ?"_s;
    const QVariantList week {call.context.userId, workspace, start, end};
    QStringList keys;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        if (row.value(u"user_id"_s).toString().compare(call.context.userId, Qt::CaseInsensitive) != 0)
            throw ApiError::postgrest(403, u"42501"_s, u"permission denied: a total of another user"_s);
        if (row.value(u"workspace_id"_s).toString().toLower() != workspace
            || ColumnCodec::normalizeTimestamp(row.value(u"period_start"_s).toString()) != start
            || ColumnCodec::normalizeTimestamp(row.value(u"period_end"_s).toString()) != end)
            throw ApiError::postgrest(400, u"22023"_s, u"a total outside the week"_s);
        const QString key = row.value(u"category_key"_s).toString();
        keys.append(key);
        const SqlRows stored
            = call.db.query(u"SELECT device_seconds, id FROM activity_category_summaries WHERE "_s
                    + weekFilter + u" AND category_key = ?"_s,
                week + QVariantList {key});
        QJsonObject shares = stored.rows.isEmpty() ? QJsonObject() : sharesOf(stored.rows.first().first());
        shares.insert(device, row.value(u"duration_seconds"_s).toDouble());
        QJsonObject written {{u"id"_s, row.value(u"id"_s)}, {u"user_id"_s, call.context.userId},
            {u"workspace_id"_s, workspace}, {u"period_start"_s, start}, {u"period_end"_s, end},
            {u"category_key"_s, key}, {u"category_name"_s, row.value(u"category_name"_s)},
            {u"color_hex"_s, row.value(u"color_hex"_s)}, {u"source"_s, row.value(u"source"_s)},
            {u"device_seconds"_s, shares}, {u"duration_seconds"_s, totalOf(shares)}};
        // The stored row keeps its id: only its values change.
        if (!stored.rows.isEmpty())
            written.insert(u"id"_s, stored.rows.first().at(1).toString());
        writer.insert(table, {written}, TableWriter::Conflict::Merge,
            {u"user_id"_s, u"workspace_id"_s, u"period_start"_s, u"period_end"_s, u"category_key"_s});
    }
    // The categories of the week this computer has no time in any more.
    const SqlRows others = call.db.query(
        u"SELECT category_key, device_seconds FROM activity_category_summaries WHERE "_s + weekFilter, week);
    for (const QVariantList &other : others.rows) {
        QJsonObject shares = sharesOf(other.at(1));
        if (keys.contains(other.at(0).toString()) || !shares.contains(device))
            continue;
        shares.remove(device);
        writer.update(table,
            QJsonObject {{u"device_seconds"_s, shares}, {u"duration_seconds"_s, totalOf(shares)}},
            {weekFilter + u" AND category_key = ?"_s, week + QVariantList {other.at(0)}});
    }
    QJsonArray answer;
    for (const QJsonObject &row : TableReader::toJson(
             table, call.db.query(u"SELECT * FROM activity_category_summaries WHERE "_s + weekFilter, week)))
        answer.append(row);
    return answer;
}

} // namespace localbackend
