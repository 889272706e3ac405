#include "sync/activity/ActivityRuleFields.h"

#include "models/ActivityRule.h"
#include "models/TaskItem.h"

using namespace Qt::StringLiterals;

namespace ActivityRuleFields {

namespace {

QJsonValue ruleIdText(const std::optional<QUuid> &id)
{
    return id ? QJsonValue(id->toString(QUuid::WithoutBraces).toLower()) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalRuleText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue localLearnedType(const ActivityRule &rule)
{
    const std::optional<ActivityWorkType> type = rule.learnedWorkType();
    return type ? QJsonValue(rawValue(*type)) : QJsonValue(QJsonValue::Null);
}

QJsonValue remoteLearnedType(const RemoteActivityRule &row)
{
    const std::optional<ActivityWorkType> type
        = row.learnedWorkType ? activityWorkTypeFromRaw(*row.learnedWorkType) : std::nullopt;
    return type ? QJsonValue(rawValue(*type)) : QJsonValue(QJsonValue::Null);
}

} // namespace

TaxonomyFieldList<ActivityRule, RemoteActivityRule> fields(TaskLookup tasks)
{
    using Rule = ActivityRule;
    using Row = RemoteActivityRule;
    return {
        {u"match_kind"_s, [](const Rule &r) -> QJsonValue { return rawValue(r.matchKind()); },
            [](const Row &row) -> QJsonValue { return row.matchKind; },
            [](Rule &r, const Row &row) { r.setMatchKindRaw(row.matchKind); }},
        {u"pattern"_s, [](const Rule &r) -> QJsonValue { return normalisedRulePattern(r.pattern()); },
            [](const Row &row) -> QJsonValue { return row.pattern; },
            [](Rule &r, const Row &row) { r.setPattern(row.pattern); }},
        {u"note"_s, [](const Rule &r) { return optionalRuleText(r.note()); },
            [](const Row &row) { return optionalRuleText(row.note); },
            [](Rule &r, const Row &row) { r.setNote(row.note); }},
        {u"learned_work_type"_s, localLearnedType, remoteLearnedType,
            [](Rule &r, const Row &row) {
                const std::optional<ActivityWorkType> type
                    = row.learnedWorkType ? activityWorkTypeFromRaw(*row.learnedWorkType) : std::nullopt;
                r.setLearnedWorkTypeRaw(type ? std::optional(rawValue(*type)) : std::nullopt);
            }},
        {u"is_enabled"_s, [](const Rule &r) -> QJsonValue { return r.isEnabled(); },
            [](const Row &row) -> QJsonValue { return row.isEnabled; },
            [](Rule &r, const Row &row) { r.setEnabled(row.isEnabled); }},
        {u"task_id"_s,
            [](const Rule &r) {
                const TaskItem *task = r.task();
                return ruleIdText(task ? task->supabaseId() : std::nullopt);
            },
            [tasks](const Row &row) {
                // A task this store does not hold counts as none until a pull brings it.
                return ruleIdText(row.taskId && tasks(*row.taskId) ? row.taskId : std::nullopt);
            },
            [tasks](Rule &r, const Row &row) { r.setTask(row.taskId ? tasks(*row.taskId) : nullptr); }},
    };
}

} // namespace ActivityRuleFields
