#include "activity/ActivityRuleMatching.h"
#include "sync/activity/ActivityQueries.h"

#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

namespace ActivityRuleMatching {

namespace {

// A rule names its owner and workspace, or leaves them open; never another's.
bool ruleAppliesInScope(
    const ActivityRule &rule, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (rule.userId() && rule.userId() != userId)
        return false;
    return !rule.workspaceId() || rule.workspaceId() == workspaceId;
}

} // namespace

std::vector<ActivityRule *> rulesInScope(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    return context.fetch<ActivityRule>(activityWhere<ActivityRule>(
        [&](const ActivityRule &rule) { return ruleAppliesInScope(rule, userId, workspaceId); }));
}

std::vector<ActivityRule *> enabledRulesInScope(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    return context.fetch<ActivityRule>(activityWhere<ActivityRule>([&](const ActivityRule &rule) {
        return rule.isEnabled() && ruleAppliesInScope(rule, userId, workspaceId);
    }));
}

bool ruleMatches(const ActivityRule &rule, const ActivitySnapshot &snapshot)
{
    const QString pattern = rule.pattern().toLower();
    switch (rule.matchKind()) {
    case ActivityRuleMatchKind::BundleIdentifier:
        return snapshot.bundleIdentifier.toLower() == pattern;
    case ActivityRuleMatchKind::Domain:
        return snapshot.domain && !snapshot.domain->isEmpty() && snapshot.domain->toLower().contains(pattern);
    case ActivityRuleMatchKind::WindowTitle:
        break;
    }
    return snapshot.windowTitle && !snapshot.windowTitle->isEmpty()
        && snapshot.windowTitle->toLower().contains(pattern);
}

QString kindLabel(ActivityRuleMatchKind kind)
{
    switch (kind) {
    case ActivityRuleMatchKind::BundleIdentifier:
        return u"app"_s;
    case ActivityRuleMatchKind::Domain:
        return u"domain"_s;
    case ActivityRuleMatchKind::WindowTitle:
        break;
    }
    return u"window title"_s;
}

} // namespace ActivityRuleMatching
