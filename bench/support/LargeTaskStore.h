#pragma once

// The store the list benchmarks search: 50 clients with 4 projects each, 5 000 tasks of one user
// and workspace (with notes, used a minute apart) and 50 000 finished entries spread over them.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

#include <vector>

namespace LargeTaskStore {

inline constexpr int taskCount = 5000;
inline constexpr int entryCount = 50000;

inline void fill(ModelContext &context, const QDateTime &now, const QUuid &user, const QUuid &workspace)
{
    std::vector<Project *> projects;
    for (int c = 0; c < 50; ++c) {
        Client::Values clientValues;
        clientValues.name = QStringLiteral("Client %1").arg(c);
        clientValues.workspaceId = workspace;
        Client *client = context.insert(Client::make(clientValues));
        for (int p = 0; p < 4; ++p) {
            Project::Values values;
            values.name = QStringLiteral("Project %1-%2").arg(c).arg(p);
            values.workspaceId = workspace;
            values.client = client;
            projects.push_back(context.insert(Project::make(values)));
        }
    }
    std::vector<TaskItem *> tasks;
    for (int i = 0; i < taskCount; ++i) {
        TaskItem::Values values;
        values.name = QStringLiteral("Task %1 design review").arg(i);
        values.userId = user;
        values.workspaceId = workspace;
        values.project = projects[size_t(i) % projects.size()];
        values.note = QStringLiteral("Notes for task %1").arg(i);
        values.lastUsedAt = now.addSecs(-i * 60);
        tasks.push_back(context.insert(TaskItem::make(values)));
    }
    for (int i = 0; i < entryCount; ++i) {
        TimeEntry::Values values;
        values.startedAt = now.addSecs(-qint64(i) * 600 - 3600);
        values.endedAt = values.startedAt.addSecs(500);
        values.durationSeconds = 500;
        values.task = tasks[size_t(i % taskCount)];
        values.userId = user;
        values.workspaceId = workspace;
        context.insert(TimeEntry::make(values));
    }
    context.save(QStringLiteral("bench fixture"));
}

} // namespace LargeTaskStore
