#include "ui/tracking/tasklist/TaskListOrdering.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/ScopeIds.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "search/SearchRanking.h"
#include "timer/TimerEngine.h"

#include <algorithm>

namespace TaskListOrdering {

QHash<QUuid, QDateTime> recencyByTask(const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    QHash<QUuid, QDateTime> recency;
    if (!isScopeIdGiven(userId))
        return recency;
    for (const TimeEntry *entry : entries) {
        if (!scopeIdsMatch(entry->userId(), userId) || !entry->belongsToWorkspace(workspaceId))
            continue;
        const TaskItem *task = entry->task();
        if (!task)
            continue;
        auto it = recency.find(task->id());
        if (it == recency.end())
            recency.insert(task->id(), entry->startedAt());
        else if (entry->startedAt() > *it)
            *it = entry->startedAt();
    }
    return recency;
}

QDateTime recencyDate(const TaskItem &task, const QHash<QUuid, QDateTime> &recency)
{
    if (auto it = recency.constFind(task.id()); it != recency.cend())
        return *it;
    if (task.lastUsedAt() > task.createdAt())
        return task.lastUsedAt();
    return TimerEngine::distantPast();
}

bool isOrderedByRecency(const TaskItem &a, const TaskItem &b, const QHash<QUuid, QDateTime> &recency)
{
    const QDateTime da = recencyDate(a, recency);
    const QDateTime db = recencyDate(b, recency);
    if (da != db)
        return da > db;
    return QString::localeAwareCompare(a.name().toCaseFolded(), b.name().toCaseFolded()) < 0;
}

int searchScore(const TaskItem &task, const QString &query)
{
    const Project *project = task.project();
    const Client *client = project ? project->client() : nullptr;
    const QString note = task.note().value_or(QString());
    return taskSearchScore(query,
        {task.name(), project ? QStringView(project->name()) : QStringView(),
            client ? QStringView(client->name()) : QStringView(), note});
}

std::vector<TaskItem *> displayedTasks(
    const std::vector<TaskItem *> &tasks, const Selection &selection, const QHash<QUuid, QDateTime> &recency)
{
    std::vector<TaskItem *> candidates;
    if (!isScopeIdGiven(selection.userId))
        return candidates;
    for (TaskItem *task : tasks) {
        if (!scopeIdsMatch(task->userId(), selection.userId)
            || !task->belongsToWorkspace(selection.workspaceId))
            continue;
        if (task->isArchived() || task->id() == selection.runningTaskId)
            continue;
        candidates.push_back(task);
    }
    const auto byRecency
        = [&recency](const TaskItem *a, const TaskItem *b) { return isOrderedByRecency(*a, *b, recency); };
    if (selection.query.isEmpty()) {
        std::sort(candidates.begin(), candidates.end(), byRecency);
        return candidates;
    }
    std::vector<std::pair<int, TaskItem *>> scored;
    scored.reserve(candidates.size());
    for (TaskItem *task : candidates) {
        if (const int score = searchScore(*task, selection.query); score > 0)
            scored.emplace_back(score, task);
    }
    std::sort(scored.begin(), scored.end(), [&](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : byRecency(a.second, b.second);
    });
    std::vector<TaskItem *> ranked;
    ranked.reserve(scored.size());
    for (const auto &[score, task] : scored)
        ranked.push_back(task);
    return ranked;
}

} // namespace TaskListOrdering
