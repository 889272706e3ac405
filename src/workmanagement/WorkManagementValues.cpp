#include "workmanagement/WorkManagementValues.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

WorkManagementImportedTask WorkManagementImportedTask::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    WorkManagementImportedTask task;
    task.id = row.uuid(u"id"_s);
    task.workspaceId = row.optionalUuid(u"workspace_id"_s);
    task.projectId = row.uuid(u"project_id"_s);
    task.userId = row.optionalUuid(u"user_id"_s);
    task.name = row.text(u"name"_s);
    task.note = row.optionalText(u"note"_s);
    task.colorHex = row.optionalText(u"color_hex"_s);
    task.isBillable = row.boolean(u"is_billable"_s);
    task.isArchived = row.boolean(u"is_archived"_s);
    task.createdAt = row.timestamp(u"created_at"_s);
    task.updatedAt = row.timestamp(u"updated_at"_s);
    return task;
}
