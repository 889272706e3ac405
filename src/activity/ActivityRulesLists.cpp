#include "activity/ActivityRulesLists.h"

#include "activity/ActivityReview.h"
#include "activity/ActivityRuleMatching.h"
#include "models/ActivityCategory.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"
#include "platform/store/ModelContext.h"
#include "sync/activity/ActivityQueries.h"

#include <QSet>

#include <algorithm>

namespace ActivityRulesLists {

std::vector<ActivityCategory *> visibleCategories(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    std::vector<ActivityCategory *> categories
        = context.fetch<ActivityCategory>(activityWhere<ActivityCategory>([&](const ActivityCategory &c) {
              if (c.isArchived())
                  return false;
              if (c.workspaceId() && c.workspaceId() != workspaceId)
                  return false;
              return !c.userId() || c.userId() == userId;
          }));
    std::stable_sort(
        categories.begin(), categories.end(), [](const ActivityCategory *a, const ActivityCategory *b) {
            if (a->sortOrder() != b->sortOrder())
                return a->sortOrder() < b->sortOrder();
            // Code-point order, as stored: no locale rules, no case folding.
            return a->name() < b->name();
        });
    return categories;
}

std::vector<ActivityRule *> visibleRules(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    std::vector<ActivityRule *> rules = ActivityRuleMatching::rulesInScope(context, userId, workspaceId);
    std::stable_sort(rules.begin(), rules.end(),
        [](const ActivityRule *a, const ActivityRule *b) { return a->updatedAt() > b->updatedAt(); });
    return rules;
}

std::vector<ActivitySession *> scopedSessions(const ModelContext &context,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    // In UTC, as the sessions' starts are: comparing a local time converts it through the zone rules
    // at every session.
    const QDateTime cutoff = QDateTime(local.date().addDays(-sessionWindowDays), local.time()).toUTC();
    std::vector<ActivitySession *> sessions
        = context.fetch<ActivitySession>(activityWhere<ActivitySession>([&](const ActivitySession &s) {
              return s.startedAt() >= cutoff && s.isInScope(workspaceId, userId);
          }));
    std::stable_sort(sessions.begin(), sessions.end(),
        [](const ActivitySession *a, const ActivitySession *b) { return a->startedAt() > b->startedAt(); });
    return sessions;
}

bool isUnreviewed(const ActivitySession &session)
{
    return session.reviewState() == ActivitySessionReviewState::Unreviewed;
}

bool needsReview(const ActivitySession &session)
{
    if (!isUnreviewed(session))
        return false;
    const std::optional<ActivityWorkType> type = activityWorkTypeFromRaw(session.workTypeRaw());
    // A confidence that is not a number is not counted as uncertain.
    return !type || *type == ActivityWorkType::Other || session.workTypeConfidence() < uncertainConfidence
        || !session.category();
}

std::vector<ActivitySession *> reviewQueue(
    const std::vector<ActivitySession *> &sessions, ReviewFilter filter)
{
    std::vector<ActivitySession *> queue;
    for (ActivitySession *session : sessions) {
        if (int(queue.size()) == reviewQueueLimit)
            break;
        const bool keep = filter == ReviewFilter::All
            || (filter == ReviewFilter::Unreviewed ? isUnreviewed(*session) : needsReview(*session));
        if (keep)
            queue.push_back(session);
    }
    return queue;
}

bool isMatchingSession(const ActivitySession &candidate, const ActivitySession &reviewed)
{
    return ActivityReview::matchesIgnoreTemplate(candidate, reviewed);
}

std::vector<int> missingSystemCategoryPositions(const std::vector<ActivityCategory *> &visible)
{
    QSet<QString> keys;
    for (const ActivityCategory *category : visible) {
        if (category->systemKeyRaw())
            keys.insert(*category->systemKeyRaw());
    }
    std::vector<int> missing;
    for (int position = 0; position < int(allActivityWorkTypes.size()); ++position) {
        if (!keys.contains(rawValue(allActivityWorkTypes[size_t(position)])))
            missing.push_back(position);
    }
    return missing;
}

} // namespace ActivityRulesLists
