#include "tracking/views/bulkeditor/BulkAssignmentCatalogue.h"

#include <QCollator>

#include <algorithm>

namespace {

template <typename T> std::vector<ModelRef<T>> byName(std::vector<T *> kept)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(),
        [&collator](const T *a, const T *b) { return collator.compare(a->name(), b->name()) < 0; });
    std::vector<ModelRef<T>> refs;
    refs.reserve(kept.size());
    for (T *object : kept)
        refs.emplace_back(object);
    return refs;
}

template <typename T>
std::vector<T *> ofWorkspace(const std::vector<T *> &objects, const std::optional<QUuid> &workspaceId)
{
    std::vector<T *> kept;
    if (!workspaceId)
        return kept;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(kept),
        [&workspaceId](const T *object) { return object->workspaceId() == workspaceId; });
    return kept;
}

} // namespace

BulkAssignmentCatalogue BulkAssignmentCatalogue::build(const std::vector<TaskItem *> &tasks,
    const std::vector<Client *> &clients, const std::vector<Project *> &projects,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    std::vector<TaskItem *> offered;
    std::copy_if(tasks.begin(), tasks.end(), std::back_inserter(offered),
        [&](const TaskItem *task) { return !task->isArchived() && task->isInScope(workspaceId, userId); });
    return {byName(std::move(offered)), byName(ofWorkspace(clients, workspaceId)),
        byName(ofWorkspace(projects, workspaceId))};
}

TaskItem *BulkAssignmentCatalogue::task(const QUuid &id) const
{
    for (const ModelRef<TaskItem> &ref : tasks) {
        if (TaskItem *task = ref.get(); task && task->id() == id)
            return task;
    }
    return nullptr;
}

TaskItem *BulkAssignmentCatalogue::firstTask() const
{
    for (const ModelRef<TaskItem> &ref : tasks) {
        if (TaskItem *task = ref.get())
            return task;
    }
    return nullptr;
}
