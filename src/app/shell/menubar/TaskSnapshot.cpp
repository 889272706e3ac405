#include "app/shell/menubar/TaskSnapshot.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPopoverPerformance, "com.fernlake.Velto.PopoverPerformance", QtWarningMsg)

namespace TaskSnapshot {

namespace {

bool contains(const QString &text, const QString &lowerQuery)
{
    return text.contains(lowerQuery, Qt::CaseInsensitive);
}

} // namespace

bool matchesSearch(const TaskItem &task, const QString &lowerQuery)
{
    if (contains(task.name(), lowerQuery))
        return true;
    if (const Project *project = task.project()) {
        if (contains(project->name(), lowerQuery))
            return true;
        if (const Client *client = project->client(); client && contains(client->name(), lowerQuery))
            return true;
    }
    if (task.note() && contains(*task.note(), lowerQuery))
        return true;
    return task.stageName() && contains(*task.stageName(), lowerQuery);
}

std::vector<TaskItem *> taskSnapshot(const std::vector<TaskItem *> &tasks,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const QString &searchText)
{
    // A timing of its own, off by default: enable "com.fernlake.Velto.PopoverPerformance.debug".
    QElapsedTimer timer;
    timer.start();
    std::vector<TaskItem *> result;
    if (!userId) {
        qCDebug(lcPopoverPerformance) << "Task snapshot" << timer.nsecsElapsed() / 1000 << "us";
        return result;
    }
    const QString query = searchText.toLower();
    for (TaskItem *task : tasks) {
        if (task->userId() != userId || !task->belongsToWorkspace(workspaceId))
            continue;
        if (!query.isEmpty() && !matchesSearch(*task, query))
            continue;
        result.push_back(task);
    }
    qCDebug(lcPopoverPerformance) << "Task snapshot" << timer.nsecsElapsed() / 1000 << "us";
    return result;
}

} // namespace TaskSnapshot
