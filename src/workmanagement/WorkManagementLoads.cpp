// External projects and issues: the loads, the per-user cache of one workspace, the full and the
// automatic refresh, and the palette's preload.
#include "workmanagement/WorkManagementService.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Waits.h"
#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementCacheWriter.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementRequests.h"

#include <QJsonDocument>

#include <array>

using namespace Qt::StringLiterals;

namespace {

/// The providers a refresh walks, Linear first, with whether each is included.
std::array<std::pair<WorkManagementProvider, bool>, 2> linearFirst(bool linear, bool asana)
{
    return {
        std::pair {WorkManagementProvider::Linear, linear}, std::pair {WorkManagementProvider::Asana, asana}};
}

} // namespace

QCoro::Task<> WorkManagementService::loadProjects(WorkManagementProvider provider)
{
    const QString path = workManagementProviderRawValue(provider) + u"/projects"_s;
    const std::function<int(const QJsonValue &)> publish = [this, provider](const QJsonValue &json) {
        WorkManagementProjectsResponse reply = WorkManagementProjectsResponse::fromJson(json);
        const int count = int(reply.projects.size());
        setProjects(provider, std::move(reply.projects));
        return count;
    };
    co_await runLoad(provider, WorkManagementSyncResource::Projects, path, publish);
}

QCoro::Task<> WorkManagementService::loadIssues(
    WorkManagementProvider provider, std::optional<QString> externalProjectId)
{
    QString path = workManagementProviderRawValue(provider) + u"/issues"_s;
    if (externalProjectId && !externalProjectId->isEmpty())
        path += u"?projectId="_s + WorkManagementRequests::encodedQueryValue(*externalProjectId);
    const std::function<int(const QJsonValue &)> publish = [this, provider](const QJsonValue &json) {
        WorkManagementIssuesResponse reply = WorkManagementIssuesResponse::fromJson(json);
        const int count = int(reply.issues.size());
        setIssues(provider, std::move(reply.issues));
        return count;
    };
    co_await runLoad(provider, WorkManagementSyncResource::Issues, path, publish);
}

QCoro::Task<> WorkManagementService::runLoad(WorkManagementProvider provider,
    WorkManagementSyncResource resource, QString path, std::function<int(const QJsonValue &)> publish)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    const ListKind kind
        = resource == WorkManagementSyncResource::Projects ? ListKind::Projects : ListKind::Issues;
    const quint64 load = beginLoad(provider, kind);
    bool &flag = resource == WorkManagementSyncResource::Projects ? m_loadingProjects : m_loadingIssues;
    setFlag(flag, true);
    const QDateTime startedAt = now();
    recordSyncStarted(provider, resource, startedAt);
    std::optional<QJsonValue> json;
    std::optional<QString> failure;
    try {
        HttpRequest request = co_await m_requests->makeRequest(path, "GET", std::nullopt);
        if (!self)
            co_return;
        json = co_await m_requests->sendForJson(std::move(request));
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self)
        co_return;
    // An answer for another person or workspace, or overtaken by a later load of the list, is dropped.
    if (isCurrent(started) && isLatestLoad(provider, kind, load)) {
        std::optional<int> count;
        if (json) {
            try {
                count = publish(*json);
            } catch (const WorkManagementDecodingError &) {
                failure = WorkManagementError::invalidResponse().message();
            }
        }
        recordSync(provider, resource, startedAt, count, failure);
        if (!failure && m_cachedWorkspaceId)
            saveIssueCache(*m_cachedWorkspaceId);
        setLastError(failure);
    }
    setFlag(flag, false);
}

QCoro::Task<> WorkManagementService::refreshIntegration(WorkManagementProvider provider)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    co_await refreshState();
    if (!self || !isCurrent(started))
        co_return;
    if (state(provider) && state(provider)->externalProjectLinkingEnabled) {
        co_await loadProjectLinks(provider);
        if (!self || !isCurrent(started))
            co_return;
    }
    if (isConnected(provider))
        co_await loadProjects(provider);
}

QCoro::Task<> WorkManagementService::refreshExternalWorkData(
    QUuid workspaceId, bool includeLinear, bool includeAsana)
{
    if (m_refreshingExternalWork)
        co_return;
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    m_refreshingExternalWork = true;
    co_await refreshState();
    const std::array<std::pair<WorkManagementProvider, bool>, 2> order
        = linearFirst(includeLinear, includeAsana);
    for (const auto &[provider, included] : order) {
        if (!self || !isCurrent(started))
            break;
        const std::optional<WorkManagementProviderState> &providerState = state(provider);
        if (!included || !providerState)
            continue;
        if (!providerState->connected) {
            // A provider disconnected elsewhere: its items go.
            emptyProvider(provider);
            continue;
        }
        co_await loadProjectLinks(provider);
        if (self && isCurrent(started))
            co_await loadProjects(provider);
        if (self && isCurrent(started))
            co_await loadIssues(provider, std::nullopt);
    }
    if (!self || started.generation != m_scopeGeneration)
        co_return;
    if (isCurrent(started))
        saveIssueCache(workspaceId);
    m_refreshingExternalWork = false;
}

void WorkManagementService::restartAutomaticRefresh(QUuid workspaceId, bool includeLinear, bool includeAsana)
{
    stopAutomaticRefresh();
    if (!includeLinear && !includeAsana)
        return;
    const Clock *clock = m_deps.clock;
    m_automaticRefresh = BackgroundTask::start(this,
        [clock, workspaceId, includeLinear, includeAsana](
            QPointer<WorkManagementService> self, CancellationToken token) -> QCoro::Task<> {
            const std::chrono::seconds interval(automaticRefreshSeconds);
            for (;;) {
                const bool waited = clock ? co_await Waits::sleepFor(clock, interval, token)
                                          : co_await Waits::sleepFor(interval, token);
                // Cancelled, or the service is gone: the refresh ends with it.
                if (!waited || token.isCancelled() || !self)
                    co_return;
                co_await self->refreshExternalWorkData(workspaceId, includeLinear, includeAsana);
                if (token.isCancelled() || !self)
                    co_return;
            }
        });
}

void WorkManagementService::stopAutomaticRefresh()
{
    if (m_automaticRefresh)
        m_automaticRefresh->cancel();
    m_automaticRefresh = nullptr;
}

std::optional<QString> WorkManagementService::userCacheKey() const
{
    if (!m_scope.userId())
        return std::nullopt;
    return Settings::userKey(cacheKey, *m_scope.userId());
}

void WorkManagementService::saveIssueCache(QUuid workspaceId)
{
    const QDateTime cachedAt = now();
    m_cachedWorkspaceId = workspaceId;
    m_lastRefreshAt = cachedAt;
    Q_EMIT cacheChanged();
    const std::optional<QString> key = userCacheKey();
    if (!m_deps.settings || !key)
        return;
    const WorkManagementCachedIssues payload {workspaceId, cachedAt, m_linearIssues, m_asanaIssues,
        m_linearProjects, m_asanaProjects, m_linearLinks, m_asanaLinks};
    m_deps.settings->setValue(*key, WorkManagementCacheWriter::compactJson(payload));
}

void WorkManagementService::restoreIssueCache(QUuid workspaceId)
{
    std::optional<WorkManagementCachedIssues> payload;
    const std::optional<QString> key = userCacheKey();
    if (m_deps.settings && key) {
        if (const std::optional<QByteArray> data = m_deps.settings->data(*key)) {
            try {
                payload = WorkManagementCachedIssues::fromJson(QJsonDocument::fromJson(*data).object());
            } catch (const WorkManagementDecodingError &) {
                // Another shape: no cache; the next save replaces it.
            }
        }
    }
    if (payload && payload->workspaceId == workspaceId) {
        setIssues(WorkManagementProvider::Linear, payload->linearIssues);
        setIssues(WorkManagementProvider::Asana, payload->asanaIssues);
        setProjects(WorkManagementProvider::Linear, payload->linearProjects);
        setProjects(WorkManagementProvider::Asana, payload->asanaProjects);
        setProjectLinks(WorkManagementProvider::Linear, payload->linearProjectLinks);
        setProjectLinks(WorkManagementProvider::Asana, payload->asanaProjectLinks);
        m_lastRefreshAt = payload->cachedAt;
    } else if (m_cachedWorkspaceId != workspaceId) {
        // The lists belong to another workspace: they must not be saved as this one's.
        for (const WorkManagementProvider provider : allWorkManagementProviders)
            emptyProvider(provider);
        m_lastRefreshAt.reset();
    }
    m_cachedWorkspaceId = workspaceId;
    Q_EMIT cacheChanged();
}

QCoro::Task<> WorkManagementService::refreshExternalWorkIfNeeded(
    std::optional<QUuid> workspaceId, bool linearEnabled, bool asanaEnabled, bool force)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    if (workspaceId && workspaceId != m_cachedWorkspaceId)
        restoreIssueCache(*workspaceId);
    co_await refreshState();
    const std::array<std::pair<WorkManagementProvider, bool>, 2> order
        = linearFirst(linearEnabled, asanaEnabled);
    for (const auto &[provider, included] : order) {
        if (!self || !isCurrent(started))
            co_return;
        if (!included || !isConnected(provider))
            continue;
        if (!force && !issues(provider).isEmpty() && !projects(provider).isEmpty())
            continue;
        co_await loadProjects(provider);
        if (self && isCurrent(started))
            co_await loadIssues(provider, std::nullopt);
    }
    if (self && isCurrent(started) && workspaceId)
        saveIssueCache(*workspaceId);
}
