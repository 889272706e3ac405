#include "workmanagement/WorkManagementService.h"

#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementPendingConnections.h"
#include "workmanagement/WorkManagementRequests.h"

#include <QCoro/QCoroSignal>

#include <utility>

using namespace Qt::StringLiterals;

WorkManagementService::WorkManagementService(QObject *parent)
    : WorkManagementService(WorkManagementServiceDependencies {}, parent)
{
}

WorkManagementService::WorkManagementService(WorkManagementServiceDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_requests(
          std::make_unique<WorkManagementRequests>(m_deps.client, m_deps.functionBaseURL, m_deps.clock))
    , m_pending(std::make_unique<WorkManagementPendingConnections>(m_deps.secretStore))
{
    loadPendingConnection();
}

WorkManagementService::~WorkManagementService()
{
    // The automatic refresh is a child: it ends with the service.
    stopAutomaticRefresh();
}

void WorkManagementService::loadPendingConnection()
{
    if (!m_deps.secretStore)
        return;
    m_pendingLoaded = false;
    BackgroundTask::start(this, [](QPointer<WorkManagementService> self, CancellationToken) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->m_pending->load();
        if (!self)
            co_return;
        self->m_pendingLoaded = true;
        Q_EMIT self->pendingConnectionLoaded();
    });
}

QCoro::Task<> WorkManagementService::pendingConnectionRead()
{
    if (!m_pendingLoaded)
        co_await qCoro(this, &WorkManagementService::pendingConnectionLoaded);
}

const std::optional<WorkManagementProviderState> &WorkManagementService::state(
    WorkManagementProvider provider) const
{
    return provider == WorkManagementProvider::Linear ? m_linearState : m_asanaState;
}

bool WorkManagementService::isConnected(WorkManagementProvider provider) const
{
    const auto &providerState = state(provider);
    return providerState && providerState->connected;
}

const QList<WorkManagementProjectLink> &WorkManagementService::projectLinks(
    WorkManagementProvider provider) const
{
    return provider == WorkManagementProvider::Linear ? m_linearLinks : m_asanaLinks;
}

const QList<WorkManagementExternalIssue> &WorkManagementService::issues(WorkManagementProvider provider) const
{
    return provider == WorkManagementProvider::Linear ? m_linearIssues : m_asanaIssues;
}

const QList<WorkManagementExternalProject> &WorkManagementService::projects(
    WorkManagementProvider provider) const
{
    return provider == WorkManagementProvider::Linear ? m_linearProjects : m_asanaProjects;
}

std::optional<WorkManagementProviderSyncStatus> WorkManagementService::syncStatus(
    WorkManagementProvider provider) const
{
    const auto it = m_syncStatus.constFind(int(provider));
    return it == m_syncStatus.cend() ? std::nullopt : std::optional(*it);
}

bool WorkManagementService::hasAutomaticRefresh() const
{
    return m_automaticRefresh && !m_automaticRefresh->isCancelled();
}

void WorkManagementService::setSessionScope(const SessionScope &scope)
{
    const bool samePair = m_scope.sameIds(scope.userId(), scope.workspaceId());
    m_scope = scope;
    if (samePair)
        return;
    // Nothing of one person or workspace shows for another.
    ++m_scopeGeneration;
    stopAutomaticRefresh();
    for (const WorkManagementProvider provider : allWorkManagementProviders) {
        setState(provider, std::nullopt);
        emptyProvider(provider);
    }
    if (!m_syncStatus.isEmpty()) {
        m_syncStatus.clear();
        Q_EMIT syncStatusChanged();
    }
    m_suggestions.clear();
    m_refreshingExternalWork = false;
    if (m_cachedWorkspaceId || m_lastRefreshAt) {
        m_cachedWorkspaceId.reset();
        m_lastRefreshAt.reset();
        Q_EMIT cacheChanged();
    }
    if (m_lastCallback) {
        m_lastCallback.reset();
        Q_EMIT lastCallbackChanged();
    }
    setLastError(std::nullopt);
}

bool WorkManagementService::isCurrent(const Ticket &ticket) const
{
    return ticket.generation == m_scopeGeneration && ticket.scope.isCurrent();
}

quint64 WorkManagementService::beginLoad(WorkManagementProvider provider, ListKind kind)
{
    const quint64 load = ++m_loadCounter;
    m_latestLoads.insert(int(provider) * 8 + int(kind), load);
    return load;
}

bool WorkManagementService::isLatestLoad(WorkManagementProvider provider, ListKind kind, quint64 load) const
{
    return m_latestLoads.value(int(provider) * 8 + int(kind)) == load;
}

void WorkManagementService::setFlag(bool &flag, bool value)
{
    if (std::exchange(flag, value) != value)
        Q_EMIT loadingChanged();
}

void WorkManagementService::emptyProvider(WorkManagementProvider provider)
{
    setProjects(provider, {});
    setIssues(provider, {});
    setProjectLinks(provider, {});
}

QDateTime WorkManagementService::now() const
{
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<> WorkManagementService::refreshState()
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    setFlag(m_refreshing, true);
    std::optional<QString> failure;
    std::optional<WorkManagementStateResponse> reply;
    try {
        const QString root;
        HttpRequest request = co_await m_requests->makeRequest(root, "GET", std::nullopt);
        if (!self)
            co_return;
        reply = co_await m_requests->send<WorkManagementStateResponse>(std::move(request));
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self)
        co_return;
    if (isCurrent(started)) {
        if (reply) {
            setState(WorkManagementProvider::Linear, reply->linear);
            setState(WorkManagementProvider::Asana, reply->asana);
        }
        setLastError(failure);
    }
    setFlag(m_refreshing, false);
}

void WorkManagementService::recordSyncStarted(
    WorkManagementProvider provider, WorkManagementSyncResource resource, const QDateTime &startedAt)
{
    WorkManagementProviderSyncStatus &status = m_syncStatus[int(provider)];
    status.provider = provider;
    const QJsonObject data = status.started(resource, startedAt);
    Q_EMIT syncStatusChanged();
    if (m_deps.errorReporting)
        m_deps.errorReporting->addBreadcrumb(
            u"external_work.sync"_s, u"External work sync started"_s, u"http"_s, u"info"_s, data);
}

void WorkManagementService::recordSync(WorkManagementProvider provider, WorkManagementSyncResource resource,
    const QDateTime &startedAt, std::optional<int> itemCount, std::optional<QString> error)
{
    WorkManagementProviderSyncStatus &status = m_syncStatus[int(provider)];
    status.provider = provider;
    const QJsonObject data = status.finished(resource, startedAt, now(), itemCount, error);
    Q_EMIT syncStatusChanged();
    if (!m_deps.errorReporting)
        return;
    if (error)
        m_deps.errorReporting->addBreadcrumb(
            u"external_work.sync"_s, u"External work sync failed"_s, u"http"_s, u"warning"_s, data);
    else
        m_deps.errorReporting->addBreadcrumb(
            u"external_work.sync"_s, u"External work sync succeeded"_s, u"http"_s, u"info"_s, data);
}

void WorkManagementService::setState(
    WorkManagementProvider provider, std::optional<WorkManagementProviderState> state)
{
    auto &slot = provider == WorkManagementProvider::Linear ? m_linearState : m_asanaState;
    if (slot == state)
        return;
    slot = std::move(state);
    Q_EMIT statesChanged();
}

void WorkManagementService::setProjectLinks(
    WorkManagementProvider provider, QList<WorkManagementProjectLink> links)
{
    auto &slot = provider == WorkManagementProvider::Linear ? m_linearLinks : m_asanaLinks;
    if (slot == links)
        return;
    slot = std::move(links);
    Q_EMIT projectLinksChanged();
}

void WorkManagementService::setProjects(
    WorkManagementProvider provider, QList<WorkManagementExternalProject> projects)
{
    auto &slot = provider == WorkManagementProvider::Linear ? m_linearProjects : m_asanaProjects;
    if (slot == projects)
        return;
    slot = std::move(projects);
    Q_EMIT projectsChanged();
}

void WorkManagementService::setIssues(
    WorkManagementProvider provider, QList<WorkManagementExternalIssue> issues)
{
    auto &slot = provider == WorkManagementProvider::Linear ? m_linearIssues : m_asanaIssues;
    if (slot == issues)
        return;
    slot = std::move(issues);
    Q_EMIT issuesChanged();
}

void WorkManagementService::setLoadingIssues(bool loading)
{
    setFlag(m_loadingIssues, loading);
}

void WorkManagementService::setLoadingProjectLinks(bool loading)
{
    setFlag(m_loadingProjectLinks, loading);
}

void WorkManagementService::setImportingTask(bool importing)
{
    setFlag(m_importingTask, importing);
}

void WorkManagementService::setDeletingProjectLink(const QString &linkId, bool deleting)
{
    if (m_deletingLinkIds.contains(linkId) == deleting)
        return;
    if (deleting)
        m_deletingLinkIds.insert(linkId);
    else
        m_deletingLinkIds.remove(linkId);
    Q_EMIT loadingChanged();
}

void WorkManagementService::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}
