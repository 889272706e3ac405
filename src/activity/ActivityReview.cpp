#include "activity/ActivityReview.h"
#include "sync/activity/ActivityQueries.h"

#include "activity/ActivityRuleMatching.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

namespace ActivityReview {

namespace {

const QString ignoredReason = u"Ignored by global app/domain rule"_s;
const QString correctionNote = u"Created from activity category correction"_s;

std::vector<ActivityRule *> rulesOf(const RuleScope &scope)
{
    return ActivityRuleMatching::enabledRulesInScope(scope.context, scope.userId, scope.workspaceId);
}

} // namespace

bool matchesGlobalIgnoreRule(const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules)
{
    return std::any_of(rules.begin(), rules.end(), [&snapshot](const ActivityRule *rule) {
        return rule->isGlobalIgnore() && ActivityRuleMatching::ruleMatches(*rule, snapshot);
    });
}

std::optional<RememberedCategory> rememberedCategoryRule(
    const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules)
{
    for (const ActivityRule *rule : rules) {
        if (rule->category() && ActivityRuleMatching::ruleMatches(*rule, snapshot))
            return RememberedCategory {rule->category(), ActivityRuleMatching::kindLabel(rule->matchKind())};
    }
    return std::nullopt;
}

void applyAutomaticReview(
    ActivitySession &session, const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules)
{
    const std::optional<RememberedCategory> remembered = rememberedCategoryRule(snapshot, rules);
    if (!remembered)
        return;
    session.setWorkTypeConfidence(1.0);
    if (const std::optional<ActivityWorkType> type = remembered->category->workType())
        session.setWorkTypeRaw(rawValue(*type));
    session.setCategory(remembered->category);
    session.setReviewStateRaw(rawValue(ActivitySessionReviewState::Accepted));
    session.setSuggestionReason(u"Auto-reviewed from remembered "_s + remembered->kindLabel + u" rule: "_s
        + remembered->category->name());
}

ActivityRule *rememberGlobalIgnoreRule(
    const RuleScope &scope, ActivityRuleMatchKind kind, const QString &value)
{
    const QString pattern = value.trimmed().toLower();
    if (pattern.isEmpty())
        return nullptr;
    for (ActivityRule *rule : rulesOf(scope)) {
        if (rule->matchKind() == kind && rule->pattern().toLower() == pattern && rule->isGlobalIgnore()) {
            rule->setEnabled(true);
            rule->setTask(nullptr);
            rule->setCategory(nullptr);
            rule->setLearnedWorkTypeRaw(std::nullopt);
            rule->setNote(ActivityRule::globalIgnoreMarker.toString());
            rule->setUpdatedAt(scope.now);
            rule->setNeedsSync(true);
            return rule;
        }
    }
    return scope.context.insert(ActivityRule::make({.userId = scope.userId,
        .workspaceId = scope.workspaceId,
        .matchKind = kind,
        .pattern = pattern,
        .note = ActivityRule::globalIgnoreMarker.toString(),
        .createdAt = scope.now,
        .updatedAt = scope.now}));
}

ActivityRule *rememberGlobalIgnoreRuleForSession(const RuleScope &scope, const ActivitySession &session)
{
    if (session.domain() && !session.domain()->isEmpty())
        return rememberGlobalIgnoreRule(scope, ActivityRuleMatchKind::Domain, *session.domain());
    if (!session.bundleIdentifier().isEmpty())
        return rememberGlobalIgnoreRule(
            scope, ActivityRuleMatchKind::BundleIdentifier, session.bundleIdentifier());
    if (session.windowTitle() && !session.windowTitle()->isEmpty())
        return rememberGlobalIgnoreRule(scope, ActivityRuleMatchKind::WindowTitle, *session.windowTitle());
    return nullptr;
}

bool matchesIgnoreTemplate(const ActivitySession &candidate, const ActivitySession &templateSession)
{
    const QString domain = templateSession.domain().value_or(QString()).trimmed().toLower();
    if (!domain.isEmpty())
        return candidate.domain() && candidate.domain()->toLower().contains(domain);
    return !templateSession.bundleIdentifier().isEmpty()
        && candidate.bundleIdentifier().compare(templateSession.bundleIdentifier(), Qt::CaseInsensitive) == 0;
}

int applyGlobalIgnoreRule(
    const RuleScope &scope, const ActivitySession &templateSession, const QDateTime &cutoff)
{
    int marked = 0;
    const std::vector<ActivitySession *> sessions
        = scope.context.fetch<ActivitySession>(activityWhere<ActivitySession>(
            [&cutoff](const ActivitySession &s) { return s.startedAt() >= cutoff; }));
    for (ActivitySession *session : sessions) {
        if (session->reviewState() != ActivitySessionReviewState::Unreviewed)
            continue;
        if (!matchesIgnoreTemplate(*session, templateSession))
            continue;
        session->setReviewStateRaw(rawValue(ActivitySessionReviewState::Ignored));
        session->setSuggestionReason(ignoredReason);
        session->setUpdatedAt(scope.now);
        ++marked;
    }
    return marked;
}

ActivityRule *applyCategoryCorrection(
    const RuleScope &scope, const ActivitySession &session, ActivityCategory *category)
{
    ActivityRuleMatchKind kind;
    QString pattern;
    if (session.domain() && !session.domain()->isEmpty()) {
        kind = ActivityRuleMatchKind::Domain;
        pattern = *session.domain();
    } else if (!session.bundleIdentifier().isEmpty()) {
        kind = ActivityRuleMatchKind::BundleIdentifier;
        pattern = session.bundleIdentifier();
    } else if (session.windowTitle() && !session.windowTitle()->isEmpty()) {
        kind = ActivityRuleMatchKind::WindowTitle;
        pattern = *session.windowTitle();
    } else {
        return nullptr;
    }
    std::optional<ActivityWorkType> type = category ? category->workType() : std::nullopt;
    if (!type)
        type = activityWorkTypeFromRaw(session.workTypeRaw());
    return learnRuleFromCorrection(
        scope, kind, pattern, nullptr, type.value_or(ActivityWorkType::Other), category);
}

ActivityRule *learnRuleFromCorrection(const RuleScope &scope, ActivityRuleMatchKind kind,
    const QString &pattern, TaskItem *task, ActivityWorkType workType, ActivityCategory *category)
{
    const QString normalised = pattern.trimmed().toLower();
    if (normalised.isEmpty())
        return nullptr;
    for (ActivityRule *rule : rulesOf(scope)) {
        if (!ruleMatchesLearnedKey(*rule, kind, normalised, task))
            continue;
        rule->setLearnedWorkTypeRaw(rawValue(workType));
        rule->setCategory(category);
        rule->setUpdatedAt(scope.now);
        rule->setNeedsSync(true);
        return rule;
    }
    return scope.context.insert(ActivityRule::make({.userId = scope.userId,
        .workspaceId = scope.workspaceId,
        .matchKind = kind,
        .pattern = normalised,
        .note = correctionNote,
        .learnedWorkType = workType,
        .createdAt = scope.now,
        .updatedAt = scope.now,
        .task = task,
        .category = category}));
}

bool ruleMatchesLearnedKey(const ActivityRule &rule, ActivityRuleMatchKind kind,
    const QString &normalisedPattern, const TaskItem *task)
{
    if (rule.matchKind() != kind || rule.pattern().toLower() != normalisedPattern)
        return false;
    const TaskItem *ruleTask = rule.task();
    if (bool(ruleTask) != bool(task) || (ruleTask && ruleTask->id() != task->id()))
        return false;
    return !rule.isGlobalIgnore();
}

} // namespace ActivityReview
