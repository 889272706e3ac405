#include "sync/activity/RemoteActivitySession.h"

#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

namespace RemoteActivitySession {

std::optional<QJsonObject> makePayload(const ActivitySession &session, const QUuid &userId,
    const QUuid &workspaceId, const QSet<QUuid> &timeEntryIds, const QSet<QUuid> &taskIds)
{
    using namespace RemotePayloadJson;
    if (session.appName().trimmed().isEmpty() || session.bundleIdentifier().trimmed().isEmpty())
        return std::nullopt;
    QJsonObject row {
        {u"id"_s, uuid(session.id())},
        {u"user_id"_s, uuid(userId)},
        {u"workspace_id"_s, uuid(workspaceId)},
        {u"started_at"_s, timestamp(session.startedAt())},
        {u"app_name"_s, session.appName()},
        {u"bundle_identifier"_s, session.bundleIdentifier()},
        {u"review_state"_s, rawValue(session.reviewState())},
        {u"confidence"_s, number(session.confidence())},
        {u"work_type"_s, rawValue(session.workType())},
        {u"work_type_confidence"_s, number(session.workTypeConfidence())},
    };
    putWhenSet(row, u"device_id"_s, session.deviceId(), uuid);
    if (const TimeEntry *entry = session.timeEntry(); entry && timeEntryIds.contains(entry->id()))
        row.insert(u"time_entry_id"_s, uuid(entry->id()));
    const auto putTask = [&](const QString &key, const TaskItem *task) {
        if (task && taskIds.contains(task->id()) && task->supabaseId())
            row.insert(key, uuid(*task->supabaseId()));
    };
    putTask(u"captured_task_id"_s, session.capturedTask());
    putTask(u"suggested_task_id"_s, session.suggestedTask());
    putTask(u"accepted_task_id"_s, session.acceptedTask());
    putWhenSet(row, u"ended_at"_s, session.endedAt(), timestamp);
    putWhenSet(row, u"window_title"_s, session.windowTitle(), text);
    putWhenSet(row, u"url"_s, session.urlString(), text);
    putWhenSet(row, u"domain"_s, session.domain(), text);
    putWhenSet(row, u"suggestion_reason"_s, session.suggestionReason(), text);
    return row;
}

} // namespace RemoteActivitySession

RemoteActivitySessionRow RemoteActivitySessionRow::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteActivitySessionRow session;
    session.id = row.uuid(u"id"_s);
    session.userId = row.uuid(u"user_id"_s);
    session.workspaceId = row.uuid(u"workspace_id"_s);
    session.timeEntryId = row.optionalUuid(u"time_entry_id"_s);
    session.capturedTaskId = row.optionalUuid(u"captured_task_id"_s);
    session.suggestedTaskId = row.optionalUuid(u"suggested_task_id"_s);
    session.acceptedTaskId = row.optionalUuid(u"accepted_task_id"_s);
    session.startedAt = row.timestamp(u"started_at"_s);
    session.endedAt = row.optionalTimestamp(u"ended_at"_s);
    session.appName = row.text(u"app_name"_s);
    session.bundleIdentifier = row.text(u"bundle_identifier"_s);
    session.windowTitle = row.optionalText(u"window_title"_s);
    session.url = row.optionalText(u"url"_s);
    session.domain = row.optionalText(u"domain"_s);
    session.reviewState = row.text(u"review_state"_s);
    session.confidence = row.optionalDouble(u"confidence"_s).value_or(0);
    session.suggestionReason = row.optionalText(u"suggestion_reason"_s);
    session.workType = row.text(u"work_type"_s);
    session.workTypeConfidence = row.optionalDouble(u"work_type_confidence"_s).value_or(0);
    session.deviceId = row.optionalUuid(u"device_id"_s);
    session.createdAt = row.timestamp(u"created_at"_s);
    session.updatedAt = row.timestamp(u"updated_at"_s);
    session.changedAt = row.optionalTimestamp(u"changed_at"_s);
    session.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return session;
}

QJsonObject RemoteActivityCategorySummaryPayload::toJson() const
{
    using namespace RemotePayloadJson;
    return {
        {u"id"_s, uuid(id)},
        {u"user_id"_s, uuid(userId)},
        {u"workspace_id"_s, uuid(workspaceId)},
        {u"period_start"_s, timestamp(periodStart)},
        {u"period_end"_s, timestamp(periodEnd)},
        {u"category_key"_s, categoryKey},
        {u"category_name"_s, categoryName},
        {u"color_hex"_s, colorHex},
        {u"duration_seconds"_s, number(durationSeconds)},
        {u"source"_s, source},
    };
}

RemoteActivityCategorySummaryPayload RemoteActivityCategorySummaryPayload::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteActivityCategorySummaryPayload summary;
    summary.id = row.uuid(u"id"_s);
    summary.userId = row.uuid(u"user_id"_s);
    summary.workspaceId = row.uuid(u"workspace_id"_s);
    summary.periodStart = row.timestamp(u"period_start"_s);
    summary.periodEnd = row.timestamp(u"period_end"_s);
    summary.categoryKey = row.text(u"category_key"_s);
    summary.categoryName = row.text(u"category_name"_s);
    summary.colorHex = row.text(u"color_hex"_s);
    const std::optional<double> seconds = row.optionalDouble(u"duration_seconds"_s);
    if (!seconds)
        throw RemoteDecodingError(u"duration_seconds is missing"_s);
    summary.durationSeconds = *seconds;
    summary.source = row.text(u"source"_s);
    summary.updatedAt = row.timestamp(u"updated_at"_s);
    return summary;
}
