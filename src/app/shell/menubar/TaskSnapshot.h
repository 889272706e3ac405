#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class TaskItem;

/// The popover's task list: the signed-in user's unarchived tasks of the workspace, most recently
/// used first, narrowed by the search text.
namespace TaskSnapshot {

/// `tasks` (already unarchived and ordered) kept for the user and workspace, then, when
/// `searchText` is not empty, those matching its lower-cased form. No user: nothing.
std::vector<TaskItem *> taskSnapshot(const std::vector<TaskItem *> &tasks,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const QString &searchText);

/// Whether `lowerQuery` occurs in the lower-cased name, project name, client name, note or stage.
bool matchesSearch(const TaskItem &task, const QString &lowerQuery);

} // namespace TaskSnapshot
