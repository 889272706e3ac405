#include "models/ActivityRule.h"

#include "models/ActivityCategory.h"
#include "models/ScopeIds.h"
#include "models/TaskItem.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

QString rawValue(ActivityRuleMatchKind kind)
{
    switch (kind) {
    case ActivityRuleMatchKind::BundleIdentifier:
        return u"bundleIdentifier"_s;
    case ActivityRuleMatchKind::Domain:
        return u"domain"_s;
    case ActivityRuleMatchKind::WindowTitle:
        break;
    }
    return u"windowTitle"_s;
}

std::optional<ActivityRuleMatchKind> activityRuleMatchKindFromRaw(QStringView raw)
{
    for (auto kind : {ActivityRuleMatchKind::BundleIdentifier, ActivityRuleMatchKind::Domain,
             ActivityRuleMatchKind::WindowTitle}) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

const Entity &ActivityRule::entity()
{
    static const Entity entity
        = EntityBuilder<ActivityRule>(u"ActivityRule"_s)
              .attribute(u"userId"_s, &ActivityRule::m_userId)
              .attribute(u"workspaceId"_s, &ActivityRule::m_workspaceId)
              .attribute(u"matchKindRaw"_s, &ActivityRule::m_matchKindRaw)
              .attribute(u"pattern"_s, &ActivityRule::m_pattern)
              .attribute(u"note"_s, &ActivityRule::m_note)
              .attribute(u"isEnabled"_s, &ActivityRule::m_isEnabled)
              .attribute(u"learnedWorkTypeRaw"_s, &ActivityRule::m_learnedWorkTypeRaw)
              .attribute(u"createdAt"_s, &ActivityRule::m_createdAt)
              .attribute(u"updatedAt"_s, &ActivityRule::m_updatedAt)
              .attribute(u"needsSync"_s, &ActivityRule::m_needsSync, {.defaultValue = false})
              .attribute(u"serverBase"_s, &ActivityRule::m_serverBase)
              .attribute(u"fieldChangeTimes"_s, &ActivityRule::m_fieldChangeTimes)
              .toOne(u"task"_s, &ActivityRule::m_task)
              .toOne(u"category"_s, &ActivityRule::m_category)
              .build();
    return entity;
}

std::shared_ptr<ActivityRule> ActivityRule::make(Values values)
{
    auto rule = std::make_shared<ActivityRule>();
    rule->setId(values.id);
    rule->m_userId = values.userId;
    rule->m_workspaceId = values.workspaceId;
    rule->m_matchKindRaw = rawValue(values.matchKind);
    rule->m_pattern = std::move(values.pattern);
    rule->m_note = std::move(values.note);
    rule->m_isEnabled = values.isEnabled;
    if (values.learnedWorkType)
        rule->m_learnedWorkTypeRaw = rawValue(*values.learnedWorkType);
    rule->m_createdAt = values.createdAt.value_or(QDateTime::currentDateTimeUtc());
    rule->m_updatedAt = values.updatedAt.value_or(QDateTime::currentDateTimeUtc());
    rule->m_serverBase = std::move(values.serverBase);
    rule->m_needsSync = values.needsSync.value_or(rule->m_serverBase.isEmpty());
    rule->setTask(values.task);
    rule->setCategory(values.category);
    return rule;
}

TaskItem *ActivityRule::task() const
{
    return m_task.get();
}
void ActivityRule::setTask(TaskItem *task)
{
    setToOne(m_task, task);
}
ActivityCategory *ActivityRule::category() const
{
    return m_category.get();
}
void ActivityRule::setCategory(ActivityCategory *category)
{
    setToOne(m_category, category);
}

ActivityRuleMatchKind ActivityRule::matchKind() const
{
    return activityRuleMatchKindFromRaw(m_matchKindRaw).value_or(ActivityRuleMatchKind::WindowTitle);
}

std::optional<ActivityWorkType> ActivityRule::learnedWorkType() const
{
    if (!m_learnedWorkTypeRaw)
        return std::nullopt;
    return activityWorkTypeFromRaw(*m_learnedWorkTypeRaw);
}

bool ActivityRule::isInScope(
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const
{
    return scopeIdsMatch(m_workspaceId, workspaceId) && scopeIdsMatch(m_userId, userId);
}
