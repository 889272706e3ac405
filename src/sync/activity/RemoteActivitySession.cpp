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
        {u"created_at"_s, timestamp(session.createdAt())},
        {u"updated_at"_s, timestamp(session.updatedAt())},
    };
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
        {u"updated_at"_s, timestamp(updatedAt)},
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
