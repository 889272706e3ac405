#pragma once

#include "activity/ActivitySnapshot.h"
#include "models/ActivityWorkType.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityRule;
class ModelContext;
class TaskItem;
class TaskTextTraits;

/// The task proposed for the running timer from what is in front.
struct ActivityTaskSuggestion {
    QUuid id;
    QUuid taskId;
    QString taskName;
    std::optional<QString> projectName;
    std::optional<QString> clientName;
    double score = 0;
    QString reason;
    QString appName;
    std::optional<QString> windowTitle;
    ActivityWorkType workType = ActivityWorkType::Other;

    bool operator==(const ActivityTaskSuggestion &) const = default;
};

/// The winner of one scoring: none for no candidates.
struct ScoredTask {
    TaskItem *task = nullptr;
    double score = 0;
    QString reason;
};

/// Which task fits the activity in front: recency, the running task, rules naming the task,
/// matching kinds of work and the task's words in the title or domain.
namespace TaskSuggestions {

/// A published suggestion needs at least this score.
inline constexpr double publishThreshold = 0.45;

/// Unarchived tasks of the user in the workspace, most recently used first; none without a user.
std::vector<TaskItem *> candidateTasks(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);
/// Lower-cased words of three or more letters or digits from name, project, client and note.
QStringList taskKeywords(const TaskItem &task);
/// Scores every candidate; a later one wins only with a strictly higher (capped) score. `texts`
/// keeps what the candidates' texts give between calls; without it each call works them out.
ScoredTask bestTaskSuggestion(const ActivitySnapshot &snapshot, const std::vector<TaskItem *> &candidates,
    const TaskItem *runningTask, const std::vector<ActivityRule *> &rules, const QDateTime &now,
    TaskTextTraits *texts = nullptr);

} // namespace TaskSuggestions
