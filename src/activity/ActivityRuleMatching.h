#pragma once

#include "activity/ActivitySnapshot.h"
#include "models/ActivityRule.h"

#include <QUuid>

#include <optional>
#include <vector>

class ModelContext;

/// Which rules apply, and whether one matches a sample.
namespace ActivityRuleMatching {

/// The rules, enabled or not, that may apply for this user and workspace, in store order. A present
/// id must be the current one; an absent id means any.
std::vector<ActivityRule *> rulesInScope(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);

/// The enabled rules that may apply for this user and workspace, in store order. A present id
/// must be the current one; an absent id means any.
std::vector<ActivityRule *> enabledRulesInScope(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);

/// Lower-cased on both sides: a bundle rule by equality, a domain or title rule by containment in
/// a non-empty text. Kind, pattern only: callers choose the rules.
bool ruleMatches(const ActivityRule &rule, const ActivitySnapshot &snapshot);

/// "app", "domain", "window title": how a reason names a rule's kind.
QString kindLabel(ActivityRuleMatchKind kind);

} // namespace ActivityRuleMatching
