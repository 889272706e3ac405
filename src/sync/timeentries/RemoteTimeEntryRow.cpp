#include "sync/timeentries/RemoteTimeEntryRow.h"

#include "sync/RemoteJson.h"
#include "sync/timeentries/TimeEntryDecodingError.h"

#include <limits>

using namespace Qt::StringLiterals;

RemoteTimeEntryRow RemoteTimeEntryRow::fromJson(const QJsonObject &json)
{
    const RemoteRowReader reader(json, TimeEntryDecodingError::rowRules());
    RemoteTimeEntryRow row;
    row.id = reader.uuid(u"id"_s);
    row.userId = reader.uuid(u"user_id"_s);
    row.workspaceId = reader.optionalUuid(u"workspace_id"_s);
    row.projectId = reader.optionalUuid(u"project_id"_s);
    row.taskId = reader.optionalUuid(u"task_id"_s);
    row.startedAt = reader.timestamp(u"started_at"_s);
    row.endedAt = reader.optionalTimestamp(u"ended_at"_s);
    row.endGuessed = row.endedAt && reader.optionalBoolean(u"end_guessed"_s).value_or(false);
    row.durationSeconds = reader.optionalDouble(u"duration_seconds"_s);
    if (const std::optional<qint64> minutes = reader.optionalInteger(u"rounding_minutes"_s)) {
        if (*minutes < std::numeric_limits<int>::min() || *minutes > std::numeric_limits<int>::max())
            throw TimeEntryDecodingError(u"Number out of range for key \"rounding_minutes\""_s);
        row.roundingMinutes = int(*minutes);
    }
    row.note = reader.optionalText(u"note"_s);
    row.isBillable = reader.boolean(u"is_billable"_s);
    row.hourlyRate = reader.optionalDecimal(u"hourly_rate"_s);
    row.billingStatus = reader.optionalText(u"billing_status"_s);
    row.invoiceId = reader.optionalUuid(u"invoice_id"_s);
    row.categoryId = reader.optionalUuid(u"category_id"_s);
    row.categoryName = reader.optionalText(u"category_name"_s);
    row.categoryColorHex = reader.optionalText(u"category_color_hex"_s);
    row.categorySystemKey = reader.optionalText(u"category_system_key"_s);
    row.categoryConfidence = reader.optionalDouble(u"category_confidence"_s);
    row.categorySource = reader.optionalText(u"category_source"_s);
    row.createdAt = reader.timestamp(u"created_at"_s);
    row.updatedAt = reader.timestamp(u"updated_at"_s);
    row.changedAt = reader.optionalTimestamp(u"changed_at"_s);
    row.fieldChangedAt = reader.timestampsByKey(u"field_changed_at"_s);
    row.deletedAt = reader.optionalTimestamp(u"deleted_at"_s);
    return row;
}

QList<RemoteTimeEntryRow> RemoteTimeEntryRow::listFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        throw TimeEntryDecodingError(u"Expected an array of rows"_s);
    QList<RemoteTimeEntryRow> rows;
    for (const QJsonValue &value : json.toArray()) {
        if (!value.isObject())
            throw TimeEntryDecodingError(u"Expected a row object"_s);
        rows.append(fromJson(value.toObject()));
    }
    return rows;
}
