#include "workmanagement/WorkManagementService.h"

#include "workmanagement/WorkManagementError.h"

#include <utility>

WorkManagementService::WorkManagementService(QObject *parent)
    : QObject(parent)
{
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

QCoro::Task<> WorkManagementService::refreshState()
{
    setState(WorkManagementProvider::Asana, WorkManagementProviderState {});
    setState(WorkManagementProvider::Linear, WorkManagementProviderState {});
    co_return;
}

QCoro::Task<> WorkManagementService::loadProjectLinks(WorkManagementProvider)
{
    co_return;
}

QCoro::Task<> WorkManagementService::loadIssues(WorkManagementProvider, std::optional<QString>)
{
    co_return;
}

QCoro::Task<> WorkManagementService::refreshExternalWorkIfNeeded(std::optional<QUuid>, bool, bool, bool)
{
    co_return;
}

QCoro::Task<QList<WorkManagementAssociationSuggestion>> WorkManagementService::loadAssociationSuggestions(
    QUuid, bool)
{
    co_return QList<WorkManagementAssociationSuggestion> {};
}

QCoro::Task<WorkManagementImportTaskResponse> WorkManagementService::importTask(
    WorkManagementProvider, WorkManagementExternalIssue, QUuid)
{
    const WorkManagementError error = WorkManagementError::notAvailable();
    setLastError(error.message());
    throw error;
    co_return WorkManagementImportTaskResponse {};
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
    if (std::exchange(m_loadingIssues, loading) != loading)
        Q_EMIT loadingChanged();
}

void WorkManagementService::setLoadingProjectLinks(bool loading)
{
    if (std::exchange(m_loadingProjectLinks, loading) != loading)
        Q_EMIT loadingChanged();
}

void WorkManagementService::setImportingTask(bool importing)
{
    if (std::exchange(m_importingTask, importing) != importing)
        Q_EMIT loadingChanged();
}

void WorkManagementService::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}
