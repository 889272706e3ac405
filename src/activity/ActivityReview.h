#pragma once

#include "activity/ActivitySnapshot.h"
#include "models/ActivityRule.h"
#include "models/ActivityWorkType.h"

#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityCategory;
class ActivitySession;
class ModelContext;
class TaskItem;

/// The decisions remembered as rules and what they do without the person's help: global ignore
/// rules keep activity from being recorded, category rules review new sessions, corrections teach
/// new rules. Nothing here saves the store; the caller does.
namespace ActivityReview {

/// The rules in scope and the moment; what every operation here works from.
struct RuleScope {
    ModelContext &context;
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
    QDateTime now;
};

/// A category rule's category and how its reason names the rule's kind.
struct RememberedCategory {
    ActivityCategory *category = nullptr;
    QString kindLabel;
};

bool matchesGlobalIgnoreRule(const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules);
std::optional<RememberedCategory> rememberedCategoryRule(
    const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules);
/// Gives a new session its remembered category: accepted, confidence 1, the category's work type.
void applyAutomaticReview(
    ActivitySession &session, const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules);

/// Stores or refreshes the global ignore rule for the normalised value; none for a blank value.
ActivityRule *rememberGlobalIgnoreRule(
    const RuleScope &scope, ActivityRuleMatchKind kind, const QString &value);
/// The domain, else the desktop id, else the title of the session; none when all are empty.
ActivityRule *rememberGlobalIgnoreRuleForSession(const RuleScope &scope, const ActivitySession &session);
/// As the stored rule matches: by domain when the template has one, else by desktop id.
bool matchesIgnoreTemplate(const ActivitySession &candidate, const ActivitySession &templateSession);
/// Marks the retained unreviewed sessions that look like the template ignored; returns how many.
int applyGlobalIgnoreRule(
    const RuleScope &scope, const ActivitySession &templateSession, const QDateTime &cutoff);

/// Learns a category rule from a reviewed session's evidence; none without usable evidence.
ActivityRule *applyCategoryCorrection(
    const RuleScope &scope, const ActivitySession &session, ActivityCategory *category);
/// Refreshes the rule holding the key, or makes one.
ActivityRule *learnRuleFromCorrection(const RuleScope &scope, ActivityRuleMatchKind kind,
    const QString &pattern, TaskItem *task, ActivityWorkType workType, ActivityCategory *category);
bool ruleMatchesLearnedKey(const ActivityRule &rule, ActivityRuleMatchKind kind,
    const QString &normalisedPattern, const TaskItem *task);

} // namespace ActivityReview
