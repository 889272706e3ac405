#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <functional>
#include <optional>

class ModelContext;
class Project;
class TaskItem;

/// The local project for a backend project id, or null.
using ImportProjectResolver = std::function<Project *(const QUuid &projectBackendId)>;

/// The local task for an imported `tasks` row: the one with its backend id, else a new one in the
/// project the resolver gives. The row is merged like a pulled one, field by field against the
/// values last agreed on, so a pending local edit of a reused task stays. An existing task keeps its
/// project when the resolver gives none. The workspace and user ids stand in where the row has none.
/// Saves the context. Throws WorkManagementError::noLocalProject() when a new task has no project,
/// and the store's error when the save fails.
TaskItem *upsertLocalTaskFromImport(const WorkManagementImportedTask &imported,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, ModelContext &context,
    const ImportProjectResolver &resolveProject);
