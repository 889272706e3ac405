#pragma once

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelRef.h"

#include <QUuid>

#include <optional>
#include <vector>

/// What the rows may be assigned to: the signed-in user's unarchived tasks of the workspace and the
/// workspace's clients and projects (archived ones too), each by name, case-insensitively in the
/// user's locale, ties in the order given.
struct BulkAssignmentCatalogue {
    std::vector<ModelRef<TaskItem>> tasks;
    std::vector<ModelRef<Client>> clients;
    std::vector<ModelRef<Project>> projects;

    static BulkAssignmentCatalogue build(const std::vector<TaskItem *> &tasks,
        const std::vector<Client *> &clients, const std::vector<Project *> &projects,
        const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);

    /// The objects still in the store, in order.
    template <typename T> static std::vector<T *> live(const std::vector<ModelRef<T>> &refs)
    {
        std::vector<T *> objects;
        for (const ModelRef<T> &ref : refs) {
            if (T *object = ref.get())
                objects.push_back(object);
        }
        return objects;
    }

    /// The catalogue's task with this local id; null when it offers none.
    TaskItem *task(const QUuid &id) const;
    TaskItem *firstTask() const;
};
