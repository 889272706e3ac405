// Pulled rows and the procedure's answers meet the local rules field by field.
#include "models/ActivityRule.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "sync/RemoteJson.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/activity/ActivityQueries.h"
#include "sync/activity/ActivityRuleFields.h"
#include "sync/activity/ActivityRuleSyncLogging.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/RemoteActivityRule.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Tasks by backend id; of two with one id, the signed-in user's.
ActivityRuleFields::TaskLookup ruleTaskLookup(const ModelContext &context, const std::optional<QUuid> &userId)
{
    auto index = std::make_shared<QHash<QUuid, TaskItem *>>();
    for (TaskItem *task : context.fetch<TaskItem>(
             activityWhere<TaskItem>([](const TaskItem &t) { return t.supabaseId().has_value(); }))) {
        TaskItem *&slot = (*index)[*task->supabaseId()];
        if (!slot || (slot->userId() != userId && task->userId() == userId))
            slot = task;
    }
    return [index](const QUuid &id) { return index->value(id); };
}

// A rule made on two devices alike: same owner, workspace, kind, pattern and task.
QString ruleSignature(const QString &kind, const QString &pattern, const std::optional<QUuid> &taskId)
{
    return kind + u'|' + normalisedRulePattern(pattern) + u'|'
        + (taskId ? taskId->toString(QUuid::WithoutBraces) : u"none"_s);
}

bool isRuleMatchKind(const QString &text)
{
    return activityRuleMatchKindFromRaw(text).has_value();
}

std::shared_ptr<ActivityRule> ruleFromRow(const RemoteActivityRule &row, TaskItem *task, const QString &base)
{
    const std::optional<ActivityWorkType> learned
        = row.learnedWorkType ? activityWorkTypeFromRaw(*row.learnedWorkType) : std::nullopt;
    return ActivityRule::make({.id = row.id,
        .userId = row.userId,
        .workspaceId = row.workspaceId,
        .matchKind = *activityRuleMatchKindFromRaw(row.matchKind),
        .pattern = row.pattern,
        .note = row.note,
        .isEnabled = row.isEnabled,
        .learnedWorkType = learned,
        .createdAt = row.createdAt,
        .updatedAt = row.updatedAt,
        .task = task,
        .needsSync = false,
        .serverBase = base});
}

} // namespace

void ActivityRuleSyncService::mergeRows(const QJsonArray &rows, const SessionScope &scope, bool complete)
{
    const ActivityRuleFields::TaskLookup tasks = ruleTaskLookup(m_context, scope.userId());
    const auto fields = ActivityRuleFields::fields(tasks);
    QSet<QUuid> tombstoned;
    for (const SyncTombstone *t : m_context.fetch<SyncTombstone>(activityWhere<SyncTombstone>(
             [](const SyncTombstone &t) { return t.entityType() == u"ActivityRule"; })))
        tombstoned.insert(t->recordId());

    // Rules made here and never sent, by content, so a twin from another device is adopted.
    QHash<QString, ActivityRule *> unsent;
    for (ActivityRule *rule :
        m_context.fetch<ActivityRule>(activityWhere<ActivityRule>([&](const ActivityRule &r) {
            return !r.hasServerBase() && (!r.userId() || r.userId() == scope.userId())
                && (!r.workspaceId() || r.workspaceId() == scope.workspaceId());
        }))) {
        const TaskItem *task = rule->task();
        unsent.insert(ruleSignature(rawValue(rule->matchKind()), rule->pattern(),
                          task ? task->supabaseId() : std::nullopt),
            rule);
    }

    QSet<QUuid> seen;
    int merged = 0;
    for (const QJsonValue &value : rows) {
        const RemoteActivityRule row = RemoteActivityRule::fromJson(value);
        seen.insert(row.id);
        if (!isRuleMatchKind(row.matchKind) || row.userId != scope.userId()
            || row.workspaceId != scope.workspaceId() || tombstoned.contains(row.id))
            continue;
        if (ActivityRule *local = m_context.find<ActivityRule>(row.id)) {
            if (mergeRecord(*local, row, fields, TaxonomyRowSource::Pulled, serverOffsetMs())
                == RecordMergeOutcome::Merged)
                ++merged;
            continue;
        }
        TaskItem *task = row.taskId ? tasks(*row.taskId) : nullptr;
        ActivityRule *twin
            = unsent.take(ruleSignature(row.matchKind, row.pattern, task ? row.taskId : std::nullopt));
        ActivityRule *made = m_context.insert(ruleFromRow(row, task, baseOfRow(row, fields)));
        if (twin) {
            // The server's rule takes the place of the unsent one here; its category stays local.
            made->setCategory(twin->category());
            m_context.remove(twin);
        }
        ++merged;
    }
    int removed = 0;
    if (complete) {
        // Rules the server had agreed on and no longer has were deleted elsewhere.
        for (ActivityRule *rule :
            m_context.fetch<ActivityRule>(activityWhere<ActivityRule>([&](const ActivityRule &r) {
                return r.hasServerBase() && r.isInScope(scope.workspaceId(), scope.userId())
                    && !seen.contains(r.id());
            }))) {
            m_context.remove(rule);
            ++removed;
        }
    }
    m_context.save(u"merge activity rules"_s);
    ruleSyncLog() << "Pulled " << rows.size() << " rules: " << merged << " merged, " << removed << " removed";
}

void ActivityRuleSyncService::mergeAnswer(
    const QJsonArray &rows, const QList<QUuid> &sent, const SessionScope &scope)
{
    const auto fields = ActivityRuleFields::fields(ruleTaskLookup(m_context, scope.userId()));
    QSet<QUuid> answered;
    for (const QJsonValue &value : rows) {
        const RemoteActivityRule row = RemoteActivityRule::fromJson(value);
        answered.insert(row.id);
        if (ActivityRule *local = m_context.find<ActivityRule>(row.id))
            mergeRecord(*local, row, fields, TaxonomyRowSource::Acknowledged, serverOffsetMs());
    }
    for (const QUuid &id : sent) {
        // Written over a row that is gone: deleted elsewhere, and not brought back.
        ActivityRule *rule = m_context.find<ActivityRule>(id);
        if (!answered.contains(id) && rule && rule->hasServerBase())
            m_context.remove(rule);
    }
    m_context.save(u"activity rules pushed"_s);
}
