#pragma once

#include "workmanagement/ExternalWorkItem.h"

#include <QHash>
#include <QList>

#include <optional>
#include <vector>

class Project;
class TaskItem;

/// What each inbox item is tied to locally, by item id: the task already imported from it, the
/// project its source project is mapped to, and the one project its source project's name points
/// to (a list of none or one). Worked out once per change; rows and filters only look it up.
struct ExternalWorkMatches {
    QHash<QString, TaskItem *> linkedTasks;
    QHash<QString, Project *> linkedProjects;
    QHash<QString, std::vector<Project *>> candidates;

    /// The single inferred project, or null.
    Project *inferredProject(const QString &itemId) const;
    /// Linked or mapped: what the "Unmapped" filter leaves out.
    bool isMapped(const QString &itemId) const;
};

/// Everything the matches rest on. `tasks` and `linkable` are the current workspace's, in the
/// order their first match is taken from (by name); tasks whose note has no colon name no address
/// and may be left out.
struct ExternalWorkMatchInputs {
    QList<ExternalWorkItem> items;
    std::vector<TaskItem *> tasks;
    std::vector<Project *> linkable;
    QList<WorkManagementProjectLink> linearLinks;
    QList<WorkManagementProjectLink> asanaLinks;
};

namespace ExternalWorkMatching {

/// The address a task's note names after "Imported from <provider>:" (its first word, the
/// marker's case ignored), read as the command palette reads it; none without the marker.
std::optional<QString> importedAddress(const QString &note, WorkManagementProvider provider);

/// The first task whose marker names the item's own address (both trimmed, case ignored).
TaskItem *linkedTask(const ExternalWorkItem &item, const std::vector<TaskItem *> &tasks);
/// The project of the first saved link of the item's source project, when it is linkable;
/// later links of the same source are not consulted.
Project *linkedProject(const ExternalWorkItem &item, const QList<WorkManagementProjectLink> &links,
    const std::vector<Project *> &linkable);

/// The three lookups for every item at once, with one pass over the tasks and one normalising of
/// each project name. A later item with the same id overwrites an earlier one.
ExternalWorkMatches recompute(const ExternalWorkMatchInputs &inputs);

/// Where an import of the item goes without asking: the linked task's project when it is live and
/// on the backend, else the mapped, the inferred, then the fallback project; null when none.
Project *effectiveProject(
    const ExternalWorkItem &item, const ExternalWorkMatches &matches, Project *fallback);

/// "Client · Project", or the project's name alone when its client has no name.
QString projectDisplayName(const Project &project);

} // namespace ExternalWorkMatching
