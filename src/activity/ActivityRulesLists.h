#pragma once

#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityCategory;
class ActivityRule;
class ActivitySession;
class ModelContext;

/// The Rules screen's lists, computed from the store for one user and workspace.
namespace ActivityRulesLists {

/// Which sessions the review queue offers.
enum class ReviewFilter { NeedsReview, Unreviewed, All };

/// How far back the screen looks for sessions.
inline constexpr int sessionWindowDays = 60;
/// The most sessions the queue holds.
inline constexpr int reviewQueueLimit = 30;
/// A work-type confidence below this is uncertain.
inline constexpr double uncertainConfidence = 0.75;

/// The categories not archived whose ids are absent or the current ones, by position then name
/// (compared as stored, case-sensitive).
std::vector<ActivityCategory *> visibleCategories(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);

/// Every rule capture applies in this scope (its ids the current ones or absent), switched off
/// ones included, most recently changed first: a rule that acts can always be seen and removed.
std::vector<ActivityRule *> visibleRules(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);

/// The sessions of the scope that started on or after 60 calendar days before `now`, newest first.
std::vector<ActivitySession *> scopedSessions(const ModelContext &context,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const QDateTime &now);

/// Not yet accepted or ignored (any unknown state text counts as unreviewed).
bool isUnreviewed(const ActivitySession &session);
/// Unreviewed and classified uncertainly: "other" or an unknown work type, a confidence below
/// 0.75, or no category.
bool needsReview(const ActivitySession &session);
/// The first 30 of `sessions` that the filter keeps, in their order.
std::vector<ActivitySession *> reviewQueue(
    const std::vector<ActivitySession *> &sessions, ReviewFilter filter);

/// Settling by example matches what the learned rule would: by domain when the reviewed session
/// has one (no fallback), else by desktop id.
bool isMatchingSession(const ActivitySession &candidate, const ActivitySession &reviewed);

/// The built-in work types that have no visible category yet, in declaration order.
std::vector<int> missingSystemCategoryPositions(const std::vector<ActivityCategory *> &visible);

} // namespace ActivityRulesLists
