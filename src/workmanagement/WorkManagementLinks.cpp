// Project links, association suggestions and task imports.
#include "workmanagement/WorkManagementService.h"

#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementRequests.h"

using namespace Qt::StringLiterals;

namespace {

QString linksPath(WorkManagementProvider provider)
{
    return workManagementProviderRawValue(provider) + u"/project-links"_s;
}

// Bodies are built outside the coroutines: GCC 12 mishandles braced temporaries in their frames.
QJsonObject linkBody(const QUuid &projectBackendId, const WorkManagementExternalProject &project)
{
    WorkManagementProjectLinkRequest body {projectBackendId, project.id, project.name, {}, {}};
    if (const WorkManagementExternalTeam *parent = project.parent()) {
        body.externalParentId = parent->id;
        body.externalParentName = parent->name;
    }
    return body.toJson();
}

QJsonObject importBody(const WorkManagementExternalIssue &issue, const QUuid &projectBackendId)
{
    WorkManagementImportTaskRequest body {issue.id, std::nullopt, issue.url, issue.title, projectBackendId};
    if (issue.project && issue.project->id)
        body.externalProjectId = issue.project->id;
    return body.toJson();
}

} // namespace

QCoro::Task<> WorkManagementService::loadProjectLinks(WorkManagementProvider provider)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    const quint64 load = beginLoad(provider, ListKind::Links);
    setFlag(m_loadingProjectLinks, true);
    std::optional<WorkManagementProjectLinksResponse> reply;
    std::optional<QString> failure;
    try {
        HttpRequest request = co_await m_requests->makeRequest(linksPath(provider), "GET", std::nullopt);
        if (!self)
            co_return;
        reply = co_await m_requests->send<WorkManagementProjectLinksResponse>(std::move(request));
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self)
        co_return;
    if (isCurrent(started) && isLatestLoad(provider, ListKind::Links, load)) {
        if (reply)
            setProjectLinks(provider, std::move(reply->links));
        setLastError(failure);
    }
    setFlag(m_loadingProjectLinks, false);
}

QCoro::Task<> WorkManagementService::saveProjectLink(
    WorkManagementProvider provider, QUuid projectBackendId, WorkManagementExternalProject project)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    setFlag(m_savingProjectLink, true);
    const QJsonObject body = linkBody(projectBackendId, project);
    std::optional<QString> failure;
    try {
        HttpRequest request = co_await m_requests->makeRequest(linksPath(provider), "POST", body);
        if (!self)
            co_return;
        co_await m_requests->send<WorkManagementProjectLinkMutationResponse>(std::move(request));
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self)
        co_return;
    if (isCurrent(started)) {
        setLastError(failure);
        if (!failure) {
            co_await loadProjectLinks(provider);
            if (!self)
                co_return;
        }
    }
    setFlag(m_savingProjectLink, false);
}

QCoro::Task<> WorkManagementService::deleteProjectLink(WorkManagementProvider provider, QString linkId)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    m_deletingLinkIds.insert(linkId);
    Q_EMIT loadingChanged();
    std::optional<QString> failure;
    try {
        HttpRequest request = co_await m_requests->makeRequest(
            linksPath(provider) + u"?linkId="_s + WorkManagementRequests::encodedQueryValue(linkId), "DELETE",
            std::nullopt);
        if (!self)
            co_return;
        co_await m_requests->send<WorkManagementProjectLinkMutationResponse>(std::move(request));
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self)
        co_return;
    if (isCurrent(started)) {
        if (!failure) {
            QList<WorkManagementProjectLink> links = projectLinks(provider);
            links.removeIf([&linkId](const WorkManagementProjectLink &link) { return link.id == linkId; });
            setProjectLinks(provider, std::move(links));
        }
        setLastError(failure);
    }
    m_deletingLinkIds.remove(linkId);
    Q_EMIT loadingChanged();
}

QCoro::Task<QList<WorkManagementAssociationSuggestion>> WorkManagementService::loadAssociationSuggestions(
    QUuid projectBackendId, bool forceRefresh)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    if (!forceRefresh) {
        const auto cached = m_suggestions.constFind(projectBackendId);
        if (cached != m_suggestions.cend()
            && cached->loadedAt.msecsTo(now()) < suggestionsLifetimeSeconds * 1000)
            co_return cached->suggestions;
    }
    HttpRequest request = co_await m_requests->makeRequest(u"suggestions?veltoProjectId="_s
            + WorkManagementRequests::encodedQueryValue(WorkManagementJson::upperUuid(projectBackendId)),
        "GET", std::nullopt);
    if (!self)
        throw WorkManagementError::notAuthenticated();
    WorkManagementAssociationSuggestionsResponse reply
        = co_await m_requests->send<WorkManagementAssociationSuggestionsResponse>(std::move(request));
    // The caller checks its own scope too; a result for another person is neither kept nor shown here.
    if (self && isCurrent(started)) {
        keepSuggestions(projectBackendId, reply.suggestions);
        setLastError(std::nullopt);
    }
    co_return reply.suggestions;
}

QCoro::Task<WorkManagementImportTaskResponse> WorkManagementService::importTask(
    WorkManagementProvider provider, WorkManagementExternalIssue issue, QUuid projectBackendId)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    setFlag(m_importingTask, true);
    const QJsonObject body = importBody(issue, projectBackendId);
    WorkManagementImportTaskResponse reply;
    try {
        HttpRequest request = co_await m_requests->makeRequest(
            workManagementProviderRawValue(provider) + u"/import-task"_s, "POST", body);
        if (!self)
            throw WorkManagementError::notAuthenticated();
        reply = co_await m_requests->send<WorkManagementImportTaskResponse>(std::move(request));
    } catch (...) {
        if (self)
            setFlag(m_importingTask, false);
        throw;
    }
    if (self) {
        if (isCurrent(started))
            setLastError(std::nullopt);
        setFlag(m_importingTask, false);
    }
    co_return reply;
}

void WorkManagementService::keepSuggestions(
    const QUuid &projectBackendId, const QList<WorkManagementAssociationSuggestion> &suggestions)
{
    m_suggestions.insert(projectBackendId, CachedSuggestions {now(), suggestions});
}
