#include "workmanagement/WorkManagementBodies.h"

#include "workmanagement/WorkManagementJson.h"

using namespace Qt::StringLiterals;
using WorkManagementJson::arrayOf;
using WorkManagementJson::insertOptional;

QJsonObject WorkManagementConnectRequest::toJson() const
{
    QJsonObject object {{u"redirectTo"_s, redirectTo}};
    insertOptional(object, u"codeChallenge"_s, codeChallenge);
    insertOptional(object, u"codeChallengeMethod"_s, codeChallengeMethod);
    return object;
}

QJsonObject WorkManagementCompleteConnectionRequest::toJson() const
{
    QJsonObject object {{u"code"_s, code}, {u"state"_s, state}};
    insertOptional(object, u"codeVerifier"_s, codeVerifier);
    return object;
}

QJsonObject WorkManagementProjectLinkRequest::toJson() const
{
    QJsonObject object {{u"veltoProjectId"_s, WorkManagementJson::upperUuid(veltoProjectId)},
        {u"externalProjectId"_s, externalProjectId}};
    insertOptional(object, u"externalProjectName"_s, externalProjectName);
    insertOptional(object, u"externalParentId"_s, externalParentId);
    insertOptional(object, u"externalParentName"_s, externalParentName);
    return object;
}

QJsonObject WorkManagementImportTaskRequest::toJson() const
{
    QJsonObject object {{u"externalTaskId"_s, externalTaskId}, {u"taskName"_s, taskName},
        {u"projectId"_s, WorkManagementJson::upperUuid(projectId)}};
    insertOptional(object, u"externalProjectId"_s, externalProjectId);
    insertOptional(object, u"externalUrl"_s, externalUrl);
    return object;
}

WorkManagementStateResponse WorkManagementStateResponse::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader providers(WorkManagementJsonReader(json).value(u"providers"_s));
    return {WorkManagementProviderState::fromJson(providers.value(u"asana"_s)),
        WorkManagementProviderState::fromJson(providers.value(u"linear"_s))};
}

WorkManagementConnectResponse WorkManagementConnectResponse::fromJson(const QJsonValue &json)
{
    return {WorkManagementJsonReader(json).text(u"url"_s)};
}

WorkManagementCompleteConnectionResponse WorkManagementCompleteConnectionResponse::fromJson(
    const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.provider(u"provider"_s), row.text(u"status"_s), row.optionalText(u"details"_s)};
}

WorkManagementDisconnectResponse WorkManagementDisconnectResponse::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.boolean(u"ok"_s), row.provider(u"provider"_s)};
}

WorkManagementProjectsResponse WorkManagementProjectsResponse::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.provider(u"provider"_s), row.optionalText(u"externalAccountName"_s),
        row.list<WorkManagementExternalTeam>(u"teams"_s, &WorkManagementExternalTeam::fromJson),
        row.list<WorkManagementExternalProject>(u"projects"_s, &WorkManagementExternalProject::fromJson)};
}

WorkManagementIssuesResponse WorkManagementIssuesResponse::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.provider(u"provider"_s), row.optionalText(u"externalAccountName"_s),
        row.list<WorkManagementExternalIssue>(u"issues"_s, &WorkManagementExternalIssue::fromJson)};
}

WorkManagementProjectLinksResponse WorkManagementProjectLinksResponse::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.provider(u"provider"_s),
        row.list<WorkManagementProjectLink>(u"links"_s, &WorkManagementProjectLink::fromJson)};
}

WorkManagementProjectLinkMutationResponse WorkManagementProjectLinkMutationResponse::fromJson(
    const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    WorkManagementProjectLinkMutationResponse response;
    if (const std::optional<QJsonValue> link = row.optional(u"link"_s))
        response.link = WorkManagementProjectLink::fromJson(*link);
    response.ok = row.optionalBoolean(u"ok"_s);
    return response;
}

WorkManagementAssociationSuggestionsResponse WorkManagementAssociationSuggestionsResponse::fromJson(
    const QJsonValue &json)
{
    return {WorkManagementJsonReader(json).list<WorkManagementAssociationSuggestion>(
        u"suggestions"_s, &WorkManagementAssociationSuggestion::fromJson)};
}

WorkManagementRequestError WorkManagementRequestError::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.optionalText(u"error"_s), row.optionalText(u"message"_s), row.optionalText(u"code"_s)};
}

WorkManagementPendingConnection WorkManagementPendingConnection::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    return {row.provider(u"provider"_s), row.text(u"callbackURL"_s), row.text(u"codeVerifier"_s)};
}

QJsonObject WorkManagementPendingConnection::toJson() const
{
    return {{u"provider"_s, workManagementProviderRawValue(provider)}, {u"callbackURL"_s, callbackURL},
        {u"codeVerifier"_s, codeVerifier}};
}

WorkManagementCachedIssues WorkManagementCachedIssues::fromJson(const QJsonValue &json)
{
    const WorkManagementJsonReader row(json);
    const auto issues = [&row](const QString &key) {
        return row.list<WorkManagementExternalIssue>(key, &WorkManagementExternalIssue::fromJson);
    };
    const auto projects = [&row](const QString &key) {
        return row.list<WorkManagementExternalProject>(key, &WorkManagementExternalProject::fromJson);
    };
    const auto links = [&row](const QString &key) {
        return row.list<WorkManagementProjectLink>(key, &WorkManagementProjectLink::fromJson);
    };
    return {row.uuid(u"workspaceId"_s), row.referenceDate(u"cachedAt"_s), issues(u"linearIssues"_s),
        issues(u"asanaIssues"_s), projects(u"linearProjects"_s), projects(u"asanaProjects"_s),
        links(u"linearProjectLinks"_s), links(u"asanaProjectLinks"_s)};
}

QJsonObject WorkManagementCachedIssues::toJson() const
{
    return {{u"workspaceId"_s, WorkManagementJson::upperUuid(workspaceId)},
        {u"cachedAt"_s, WorkManagementJson::referenceSeconds(cachedAt)},
        {u"linearIssues"_s, arrayOf(linearIssues)}, {u"asanaIssues"_s, arrayOf(asanaIssues)},
        {u"linearProjects"_s, arrayOf(linearProjects)}, {u"asanaProjects"_s, arrayOf(asanaProjects)},
        {u"linearProjectLinks"_s, arrayOf(linearProjectLinks)},
        {u"asanaProjectLinks"_s, arrayOf(asanaProjectLinks)}};
}
