#include "sync/RemoteTask.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;
using namespace RemotePayloadJson;

RemoteTask RemoteTask::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteTask task;
    task.id = row.uuid(u"id"_s);
    task.workspaceId = row.uuid(u"workspace_id"_s);
    task.projectId = row.uuid(u"project_id"_s);
    task.userId = row.optionalUuid(u"user_id"_s);
    task.name = row.text(u"name"_s);
    task.note = row.optionalText(u"note"_s);
    task.colorHex = row.optionalText(u"color_hex"_s);
    task.hourlyRate = row.optionalDecimal(u"hourly_rate"_s);
    task.isBillable = row.boolean(u"is_billable"_s);
    task.isArchived = row.boolean(u"is_archived"_s);
    task.estimatedHours = row.optionalDouble(u"estimated_hours"_s);
    task.createdAt = row.timestamp(u"created_at"_s);
    task.updatedAt = row.timestamp(u"updated_at"_s);
    task.changedAt = row.optionalTimestamp(u"changed_at"_s);
    task.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return task;
}

QJsonObject RemoteTaskInsertPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"id"_s, uuid(id));
    json.insert(u"workspace_id"_s, uuid(workspaceId));
    json.insert(u"project_id"_s, uuid(projectId));
    json.insert(u"user_id"_s, uuid(userId));
    json.insert(u"name"_s, name);
    putWhenSet(json, u"note"_s, note, text);
    putWhenSet(json, u"color_hex"_s, colorHex, text);
    putWhenSet(json, u"hourly_rate"_s, hourlyRate, decimal);
    json.insert(u"is_billable"_s, isBillable);
    putWhenSet(json, u"estimated_hours"_s, estimatedHours, number);
    return json;
}

QJsonObject RemoteTaskUpdatePayload::toJson() const
{
    QJsonObject json;
    json.insert(u"workspace_id"_s, uuid(workspaceId));
    json.insert(u"project_id"_s, uuid(projectId));
    putWhenSet(json, u"user_id"_s, userId, uuid);
    json.insert(u"name"_s, name);
    putOrNull(json, u"note"_s, note, text);
    putOrNull(json, u"color_hex"_s, colorHex, text);
    putOrNull(json, u"hourly_rate"_s, hourlyRate, decimal);
    json.insert(u"is_billable"_s, isBillable);
    json.insert(u"is_archived"_s, isArchived);
    putOrNull(json, u"estimated_hours"_s, estimatedHours, number);
    return json;
}
