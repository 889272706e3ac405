#pragma once

#include "activity/ActivitySnapshot.h"
#include "models/ActivityWorkType.h"

#include <optional>
#include <vector>

class ActivityRule;
class TaskItem;

/// A guessed kind of work and how sure the guess is (0 to 1).
struct InferredWorkType {
    ActivityWorkType type = ActivityWorkType::Other;
    double confidence = 0.2;

    bool operator==(const InferredWorkType &) const = default;
};

/// The kind of work of one sample, guessed locally: a learned rule, then the task's own words, then
/// the application's signals, else `other`.
namespace WorkTypeInference {

/// `rules` are the enabled rules in scope, in store order.
InferredWorkType inferWorkType(
    const ActivitySnapshot &snapshot, const TaskItem *task, const std::vector<ActivityRule *> &rules);
/// The same with the learned step already taken (`learned`), for callers that ask for many tasks
/// with one snapshot.
InferredWorkType inferWorkTypeAfterLearned(
    const ActivitySnapshot &snapshot, const TaskItem *task, const std::optional<ActivityWorkType> &learned);
/// The learned work type of the first matching rule that names a valid one.
std::optional<ActivityWorkType> learnedWorkType(
    const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules);
/// From the task's name, project, client and note; none without a keyword.
std::optional<InferredWorkType> taskContextWorkType(const TaskItem *task);
/// The task's name, project, client name and note, lower-cased and joined by spaces.
QString taskContextText(const TaskItem *task);

} // namespace WorkTypeInference
