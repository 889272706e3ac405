#include "workmanagement/WorkManagementValues.h"

#include "workmanagement/WorkManagementJson.h"

using namespace Qt::StringLiterals;
using WorkManagementJson::insertOptional;

WorkManagementExternalIssueState WorkManagementExternalIssueState::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.optionalText(u"name"_s)};
}

QJsonObject WorkManagementExternalIssueState::toJson() const
{
    QJsonObject object;
    insertOptional(object, u"name"_s, name);
    return object;
}

WorkManagementExternalIssueProject WorkManagementExternalIssueProject::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.optionalText(u"id"_s), row.optionalText(u"name"_s)};
}

QJsonObject WorkManagementExternalIssueProject::toJson() const
{
    QJsonObject object;
    insertOptional(object, u"id"_s, id);
    insertOptional(object, u"name"_s, name);
    return object;
}

WorkManagementExternalIssue WorkManagementExternalIssue::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    WorkManagementExternalIssue issue;
    issue.id = row.text(u"id"_s);
    issue.identifier = row.optionalText(u"identifier"_s);
    issue.title = row.text(u"title"_s);
    issue.url = row.optionalText(u"url"_s);
    issue.updatedAt = row.optionalText(u"updatedAt"_s);
    issue.dueDate = row.optionalText(u"dueDate"_s);
    if (const std::optional<QJsonValue> state = row.optional(u"state"_s))
        issue.state = WorkManagementExternalIssueState::fromJson(*state);
    if (const std::optional<QJsonValue> project = row.optional(u"project"_s))
        issue.project = WorkManagementExternalIssueProject::fromJson(*project);
    return issue;
}

QJsonObject WorkManagementExternalIssue::toJson() const
{
    QJsonObject object {{u"id"_s, id}, {u"title"_s, title}};
    insertOptional(object, u"identifier"_s, identifier);
    insertOptional(object, u"url"_s, url);
    insertOptional(object, u"updatedAt"_s, updatedAt);
    insertOptional(object, u"dueDate"_s, dueDate);
    if (state)
        object.insert(u"state"_s, state->toJson());
    if (project)
        object.insert(u"project"_s, project->toJson());
    return object;
}

WorkManagementExternalTeam WorkManagementExternalTeam::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.text(u"id"_s), row.text(u"name"_s), row.optionalText(u"key"_s)};
}

QJsonObject WorkManagementExternalTeam::toJson() const
{
    QJsonObject object {{u"id"_s, id}, {u"name"_s, name}};
    insertOptional(object, u"key"_s, key);
    return object;
}

const WorkManagementExternalTeam *WorkManagementExternalProject::parent() const
{
    return teams && !teams->nodes.isEmpty() ? &teams->nodes.first() : nullptr;
}

QString WorkManagementExternalProject::optionLabel() const
{
    if (const WorkManagementExternalTeam *team = parent(); team && !team->name.isEmpty())
        return name + QStringLiteral(" · ") + team->name;
    if (state && !state->isEmpty())
        return name + QStringLiteral(" · ") + *state;
    return name;
}

WorkManagementExternalProject WorkManagementExternalProject::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    WorkManagementExternalProject project;
    project.id = row.text(u"id"_s);
    project.name = row.text(u"name"_s);
    project.state = row.optionalText(u"state"_s);
    if (const std::optional<QJsonValue> teams = row.optional(u"teams"_s)) {
        project.teams = WorkManagementExternalTeamList {
            WorkManagementJsonReader(*teams).list<WorkManagementExternalTeam>(
                u"nodes"_s, &WorkManagementExternalTeam::fromJson)};
    }
    return project;
}

QJsonObject WorkManagementExternalProject::toJson() const
{
    QJsonObject object {{u"id"_s, id}, {u"name"_s, name}};
    insertOptional(object, u"state"_s, state);
    if (teams)
        object.insert(u"teams"_s, QJsonObject {{u"nodes"_s, WorkManagementJson::arrayOf(teams->nodes)}});
    return object;
}

WorkManagementAssociationSource WorkManagementAssociationSource::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.provider(u"provider"_s), row.text(u"externalProjectId"_s), row.text(u"externalProjectName"_s),
        row.optionalText(u"externalParentName"_s)};
}

WorkManagementAssociationSuggestion WorkManagementAssociationSuggestion::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {WorkManagementAssociationSource::fromJson(row.value(u"source"_s)),
        WorkManagementExternalIssue::fromJson(row.value(u"issue"_s))};
}

WorkManagementProviderState WorkManagementProviderState::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    WorkManagementProviderState state;
    state.provider = row.provider(u"provider"_s);
    state.enabled = row.boolean(u"enabled"_s);
    state.connectConfigured = row.boolean(u"connectConfigured"_s);
    state.callbackImplemented = row.boolean(u"callbackImplemented"_s);
    state.externalTaskPickerEnabled = row.boolean(u"externalTaskPickerEnabled"_s);
    state.externalProjectLinkingEnabled = row.boolean(u"externalProjectLinkingEnabled"_s);
    state.connected = row.boolean(u"connected"_s);
    state.connectionStatus = row.optionalText(u"connectionStatus"_s);
    state.externalAccountName = row.optionalText(u"externalAccountName"_s);
    state.accessTokenExpiresAt = row.optionalText(u"accessTokenExpiresAt"_s);
    return state;
}

WorkManagementProjectLink WorkManagementProjectLink::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    WorkManagementProjectLink link;
    link.id = row.text(u"id"_s);
    link.veltoProjectId = row.uuid(u"velto_project_id"_s);
    link.externalProjectId = row.text(u"external_project_id"_s);
    link.externalProjectName = row.optionalText(u"external_project_name"_s);
    link.externalParentName = row.optionalText(u"external_parent_name"_s);
    link.updatedAt = row.text(u"updated_at"_s);
    return link;
}

QJsonObject WorkManagementProjectLink::toJson() const
{
    QJsonObject object {{u"id"_s, id}, {u"velto_project_id"_s, WorkManagementJson::upperUuid(veltoProjectId)},
        {u"external_project_id"_s, externalProjectId}, {u"updated_at"_s, updatedAt}};
    insertOptional(object, u"external_project_name"_s, externalProjectName);
    insertOptional(object, u"external_parent_name"_s, externalParentName);
    return object;
}

WorkManagementImportedTask WorkManagementImportedTask::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    WorkManagementImportedTask task;
    task.id = row.uuid(u"id"_s);
    task.workspaceId = row.optionalUuid(u"workspace_id"_s);
    task.projectId = row.uuid(u"project_id"_s);
    task.userId = row.optionalUuid(u"user_id"_s);
    task.name = row.text(u"name"_s);
    task.note = row.optionalText(u"note"_s);
    task.colorHex = row.optionalText(u"color_hex"_s);
    task.isBillable = row.boolean(u"is_billable"_s);
    task.isArchived = row.optionalBoolean(u"is_archived"_s);
    task.createdAt = row.optionalTimestamp(u"created_at"_s);
    task.updatedAt = row.optionalTimestamp(u"updated_at"_s);
    return task;
}

WorkManagementImportTaskResponse WorkManagementImportTaskResponse::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.boolean(u"reused"_s), WorkManagementImportedTask::fromJson(row.value(u"task"_s))};
}
