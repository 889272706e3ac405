#include "workmanagement/LocalTaskImport.h"

#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomyMerge.h"
#include "workmanagement/WorkManagementError.h"

#include <QDateTime>

TaskItem *upsertLocalTaskFromImport(const WorkManagementImportedTask &imported,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, ModelContext &context,
    const ImportProjectResolver &resolveProject)
{
    TaxonomyIndex index = TaxonomyIndex::build(context);
    TaskItem *existing = index.tasks.value(imported.id);
    Project *project = resolveProject ? resolveProject(imported.projectId) : nullptr;
    if (!project && existing)
        project = existing->project();
    if (!project)
        throw WorkManagementError::noLocalProject();
    index.projects.insert(imported.projectId, project);

    RemoteTask row;
    row.id = imported.id;
    row.workspaceId = imported.workspaceId.value_or(workspaceId.value_or(QUuid()));
    row.projectId = imported.projectId;
    row.userId = imported.userId ? imported.userId : userId;
    row.name = imported.name;
    row.note = imported.note;
    row.colorHex = imported.colorHex;
    row.isBillable = imported.isBillable;
    row.isArchived = imported.isArchived.value_or(false);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    row.createdAt = imported.createdAt.value_or(now);
    row.updatedAt = imported.updatedAt.value_or(now);
    // The import answer carries no rate or estimate: the task's own stay as they are.
    if (existing) {
        row.hourlyRate = existing->hourlyRate();
        row.estimatedHours = existing->estimatedHours();
    }
    TaxonomyMerge::upsertTasks(context, index, {row}, QDateTime::currentDateTimeUtc());
    return index.tasks.value(imported.id);
}
