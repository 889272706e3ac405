#include "sync/activity/RemoteActivityRule.h"

#include "models/ActivityRule.h"
#include "models/TaskItem.h"
#include "sync/ChangeTime.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"

using namespace Qt::StringLiterals;

RemoteActivityRule RemoteActivityRule::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteActivityRule rule;
    rule.id = row.uuid(u"id"_s);
    rule.userId = row.uuid(u"user_id"_s);
    rule.workspaceId = row.uuid(u"workspace_id"_s);
    rule.taskId = row.optionalUuid(u"task_id"_s);
    rule.matchKind = row.text(u"match_kind"_s);
    rule.pattern = row.text(u"pattern"_s);
    rule.note = row.optionalText(u"note"_s);
    rule.learnedWorkType = row.optionalText(u"learned_work_type"_s);
    rule.isEnabled = row.boolean(u"is_enabled"_s);
    rule.createdAt = row.timestamp(u"created_at"_s);
    rule.updatedAt = row.timestamp(u"updated_at"_s);
    rule.changedAt = row.optionalTimestamp(u"changed_at"_s);
    rule.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return rule;
}

QString normalisedRulePattern(const QString &pattern)
{
    return pattern.trimmed().toLower();
}

QJsonObject activityRulePayload(
    const ActivityRule &rule, const QUuid &userId, const QUuid &workspaceId, qint64 serverOffsetMs)
{
    using namespace RemotePayloadJson;
    QJsonObject payload {
        {u"id"_s, uuid(rule.id())},
        {u"user_id"_s, uuid(rule.userId().value_or(userId))},
        {u"workspace_id"_s, uuid(rule.workspaceId().value_or(workspaceId))},
        {u"match_kind"_s, rawValue(rule.matchKind())},
        {u"pattern"_s, normalisedRulePattern(rule.pattern())},
        {u"is_enabled"_s, rule.isEnabled()},
        {u"changed_at"_s, timestamp(changeTimeOnServer(rule.updatedAt(), serverOffsetMs))},
    };
    if (const TaskItem *task = rule.task(); task && task->supabaseId())
        payload.insert(u"task_id"_s, uuid(*task->supabaseId()));
    if (rule.note())
        payload.insert(u"note"_s, *rule.note());
    if (const std::optional<ActivityWorkType> learned = rule.learnedWorkType())
        payload.insert(u"learned_work_type"_s, rawValue(*learned));
    if (const std::optional<QDateTime> agreedAt = ServerBase::fromText(rule.serverBase()).updatedAt())
        payload.insert(u"base_updated_at"_s, timestamp(*agreedAt));
    return payload;
}
