// The workspaces' project links, the suggestions drawn from them, and issues imported as tasks.
#include "localbackend/functions/WorkManagementFunction.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/TableReader.h"
#include "localbackend/TableWriter.h"

#include <QJsonArray>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void wmLinkRefuse(int status, const QString &message, const QString &code)
{
    throw WorkManagementRefusal {jsonReply(status, QJsonObject {{u"error"_s, message}, {u"code"_s, code}})};
}

QString wmLinkText(const QJsonValue &body, const QString &key)
{
    const QJsonValue value = body.toObject().value(key);
    return value.isString() ? value.toString() : QString();
}

QJsonValue wmOptional(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(value.toString());
}

const QString wmLinkColumns
    = u"id, velto_project_id, external_project_id, external_project_name, external_parent_name, updated_at"_s;

QJsonObject wmLinkJson(const QVariantList &row)
{
    QJsonObject link {{u"id"_s, row.at(0).toString()}, {u"velto_project_id"_s, row.at(1).toString()},
        {u"external_project_id"_s, row.at(2).toString()}, {u"updated_at"_s, row.at(5).toString()}};
    for (const auto &[key, index] :
        {std::pair {u"external_project_name"_s, 3}, std::pair {u"external_parent_name"_s, 4}}) {
        if (const QJsonValue value = wmOptional(row.at(index)); !value.isUndefined())
            link.insert(key, value);
    }
    return link;
}

QString wmUuid(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
}

bool wmManages(Database &db, const QString &workspaceId, const QString &userId)
{
    return !db.query(u"SELECT 1 FROM workspaces WHERE id = ?1 AND owner_id = ?2 UNION ALL "
                     u"SELECT 1 FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2 "
                     u"AND role IN ('owner', 'admin')"_s,
                  {workspaceId, userId})
                .rows.isEmpty();
}

} // namespace

QString WorkManagementFunction::projectWorkspace(
    const Caller &caller, const QString &projectId, const QString &provider, const QString &linkingFlag) const
{
    const QString id = wmUuid(projectId);
    const SqlRows found = id.isEmpty()
        ? SqlRows()
        : m_services.db.query(u"SELECT workspace_id FROM projects WHERE id = ?"_s, {id});
    if (found.rows.isEmpty()
        || !RowAccessPolicy::isMember(m_services.db, found.rows.first().first().toString(), caller.userId))
        wmLinkRefuse(404, u"Unknown project"_s, u"project_not_found"_s);
    const QString workspaceId = found.rows.first().first().toString();
    if (!workspaceFlag(provider + u"_integration"_s, caller.userId, workspaceId)
        || (!linkingFlag.isEmpty() && !workspaceFlag(linkingFlag, caller.userId, workspaceId)))
        wmLinkRefuse(403, u"This workspace has this integration switched off"_s, u"feature_disabled"_s);
    return workspaceId;
}

HttpResponse WorkManagementFunction::links(FunctionCall &, const Caller &caller, const QString &provider)
{
    const SqlRows rows = m_services.db.query(u"SELECT "_s + wmLinkColumns
            + u" FROM work_management_links WHERE provider = ?1 AND workspace_id IN ("
              u"SELECT workspace_id FROM workspace_members WHERE user_id = ?2 "
              u"UNION SELECT id FROM workspaces WHERE owner_id = ?2) ORDER BY updated_at, id"_s,
        {provider, caller.userId});
    QJsonArray links;
    for (const QVariantList &row : rows.rows)
        links.append(wmLinkJson(row));
    return jsonReply(200, QJsonObject {{u"provider"_s, provider}, {u"links"_s, links}});
}

HttpResponse WorkManagementFunction::saveLink(
    FunctionCall &call, const Caller &caller, const QString &provider)
{
    try {
        const QString projectId = wmUuid(wmLinkText(call.body, u"veltoProjectId"_s));
        const QString externalId = wmLinkText(call.body, u"externalProjectId"_s);
        if (externalId.isEmpty())
            wmLinkRefuse(400, u"externalProjectId is required"_s, u"invalid_request"_s);
        const QString workspaceId
            = projectWorkspace(caller, projectId, provider, u"external_project_linking"_s);
        if (!wmManages(m_services.db, workspaceId, caller.userId))
            wmLinkRefuse(403, u"Only owners and admins map projects"_s, u"forbidden"_s);
        const auto optionalText = [&call](const QString &key) {
            const QString text = wmLinkText(call.body, key);
            return text.isEmpty() ? QVariant() : QVariant(text);
        };
        const SqlRows saved = m_services.db.query(
            u"INSERT INTO work_management_links (workspace_id, velto_project_id, provider, "
            u"external_project_id, "
            u"external_project_name, external_parent_id, external_parent_name) VALUES (?, ?, ?, ?, ?, ?, ?) "
            u"ON CONFLICT (velto_project_id, provider, external_project_id) DO UPDATE SET "
            u"external_project_name = excluded.external_project_name, external_parent_id = "
            u"excluded.external_parent_id, external_parent_name = excluded.external_parent_name, "
            u"updated_at = now() RETURNING "_s
                + wmLinkColumns,
            {workspaceId, projectId, provider, externalId, optionalText(u"externalProjectName"_s),
                optionalText(u"externalParentId"_s), optionalText(u"externalParentName"_s)});
        return jsonReply(200, QJsonObject {{u"ok"_s, true}, {u"link"_s, wmLinkJson(saved.rows.first())}});
    } catch (const WorkManagementRefusal &refusal) {
        return refusal.response;
    }
}

HttpResponse WorkManagementFunction::deleteLink(
    FunctionCall &call, const Caller &caller, const QString &provider)
{
    try {
        const QString linkId = wmUuid(call.request.queryValue(u"linkId"_s));
        const SqlRows found = linkId.isEmpty()
            ? SqlRows()
            : m_services.db.query(
                u"SELECT workspace_id FROM work_management_links WHERE id = ? AND provider = ?"_s,
                {linkId, provider});
        if (found.rows.isEmpty()
            || !RowAccessPolicy::isMember(
                m_services.db, found.rows.first().first().toString(), caller.userId))
            wmLinkRefuse(404, u"Unknown link"_s, u"link_not_found"_s);
        if (!wmManages(m_services.db, found.rows.first().first().toString(), caller.userId))
            wmLinkRefuse(403, u"Only owners and admins map projects"_s, u"forbidden"_s);
        m_services.db.query(u"DELETE FROM work_management_links WHERE id = ?"_s, {linkId});
        return jsonReply(200, QJsonObject {{u"ok"_s, true}});
    } catch (const WorkManagementRefusal &refusal) {
        return refusal.response;
    }
}

HttpResponse WorkManagementFunction::suggestions(FunctionCall &call, const Caller &caller)
{
    const QString projectId = wmUuid(call.request.queryValue(u"veltoProjectId"_s));
    QJsonArray suggestions;
    for (const QString &provider : {u"asana"_s, u"linear"_s}) {
        try {
            projectWorkspace(caller, projectId, provider);
        } catch (const WorkManagementRefusal &refusal) {
            if (refusal.response.status == 404)
                return refusal.response;
            continue; // this provider is off for the workspace
        }
        if (!userFlag(provider + u"_integration"_s, caller.userId) || !isConnected(caller.userId, provider))
            continue;
        const WorkManagementCatalog data = catalog(provider, caller.userId);
        const SqlRows links
            = m_services.db.query(u"SELECT external_project_id, external_project_name, external_parent_name "
                                  u"FROM work_management_links "
                                  u"WHERE velto_project_id = ? AND provider = ? ORDER BY updated_at, id"_s,
                {projectId, provider});
        for (const QVariantList &link : links.rows) {
            QJsonObject source {{u"provider"_s, provider}, {u"externalProjectId"_s, link.at(0).toString()},
                {u"externalProjectName"_s,
                    link.at(1).isNull() ? link.at(0).toString() : link.at(1).toString()}};
            if (!link.at(2).isNull())
                source.insert(u"externalParentName"_s, link.at(2).toString());
            for (const auto *issue : data.openIssues(link.at(0).toString()))
                suggestions.append(QJsonObject {{u"source"_s, source},
                    {u"issue"_s, data.issueJson(*issue, pageBase(call), caller.userId)}});
        }
    }
    return jsonReply(200, QJsonObject {{u"suggestions"_s, suggestions}});
}

HttpResponse WorkManagementFunction::importTask(
    FunctionCall &call, const Caller &caller, const QString &provider)
{
    try {
        const WorkManagementCatalog data = connectedCatalog(caller, provider);
        const QString externalId = wmLinkText(call.body, u"externalTaskId"_s);
        const QString taskName = wmLinkText(call.body, u"taskName"_s).trimmed();
        if (externalId.isEmpty() || taskName.isEmpty())
            wmLinkRefuse(400, u"externalTaskId and taskName are required"_s, u"invalid_request"_s);
        const QString projectId = wmUuid(wmLinkText(call.body, u"projectId"_s));
        const QString workspaceId = projectWorkspace(caller, projectId, provider);
        Database &db = m_services.db;
        const TableSchema &tasks = *m_services.schema.table(u"tasks"_s);
        const auto taskRow = [&](const QString &taskId) {
            const QList<QJsonObject> rows
                = TableReader::toJson(tasks, db.query(u"SELECT * FROM tasks WHERE id = ?"_s, {taskId}));
            return rows.isEmpty() ? std::optional<QJsonObject>() : std::optional(rows.first());
        };
        // The same item again in this workspace is its task while that exists: a retry never doubles it.
        const SqlRows earlier
            = db.query(u"SELECT task_id FROM work_management_imports WHERE workspace_id = ? "
                       u"AND provider = ? AND external_task_id = ?"_s,
                {workspaceId, provider, externalId});
        if (!earlier.rows.isEmpty()) {
            if (const auto row = taskRow(earlier.rows.first().first().toString()))
                return jsonReply(200, QJsonObject {{u"reused"_s, true}, {u"task"_s, *row}});
        }
        QString url = wmLinkText(call.body, u"externalUrl"_s);
        if (url.isEmpty()) {
            if (const auto *issue = data.issue(externalId))
                url = data.issueJson(*issue, pageBase(call), caller.userId).value(u"url"_s).toString();
        }
        ChangeList changes;
        const QString taskId = inTransaction(db, [&] {
            db.setCurrentUser(caller.userId);
            TableWriter writer(db, m_services.schema, call.context, changes);
            const QList<qint64> inserted = writer.insert(tasks,
                {QJsonObject {{u"workspace_id"_s, workspaceId}, {u"project_id"_s, projectId},
                    {u"user_id"_s, caller.userId}, {u"name"_s, taskName},
                    {u"note"_s, u"Imported from %1: %2"_s.arg(provider, url)}}});
            db.setCurrentUser({});
            const QString id = db.query(u"SELECT id FROM tasks WHERE rowid = ?"_s, {inserted.first()})
                                   .rows.first()
                                   .first()
                                   .toString();
            db.query(
                u"INSERT INTO work_management_imports (workspace_id, provider, external_task_id, task_id) "
                u"VALUES (?, ?, ?, ?) ON CONFLICT (workspace_id, provider, external_task_id) "
                u"DO UPDATE SET task_id = excluded.task_id, created_at = now()"_s,
                {workspaceId, provider, externalId, id});
            return id;
        });
        if (m_services.publish && !changes.isEmpty())
            m_services.publish(changes);
        return jsonReply(
            200, QJsonObject {{u"reused"_s, false}, {u"task"_s, taskRow(taskId).value_or(QJsonObject())}});
    } catch (const WorkManagementRefusal &refusal) {
        m_services.db.setCurrentUser({});
        return refusal.response;
    } catch (const ApiError &error) {
        m_services.db.setCurrentUser({});
        return jsonReply(error.status,
            QJsonObject {{u"error"_s, error.body.value(u"message"_s).toString()},
                {u"code"_s, error.body.value(u"code"_s).toVariant().toString()}});
    }
}

} // namespace localbackend
