#pragma once

#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementService.h"

#include <QHash>

#include <QCoro/QCoroSignal>

#include <functional>

/// A work-management service whose answers a test sets: provider states, links and issues it
/// publishes, suggestions per project, and an import handler (unset: imports fail with
/// WorkManagementError::notAvailable()). With `holdLoads`, loads wait until release() so a test can change
/// what they were started for before they finish; `holdStateRefreshes` and `holdLinkLoads` do the
/// same for refreshState and loadProjectLinks. With `keepPublishedStates`, a state refresh leaves
/// the published states instead of resetting them to not connected. Link saves and removals change
/// the published links, held by `holdLinkSaves`. A test lists this header among
/// its SOURCES so that it is moc'ed.
class ControllableWorkManagementService : public WorkManagementService {
    Q_OBJECT
public:
    using ImportHandler = std::function<QCoro::Task<WorkManagementImportTaskResponse>(
        WorkManagementProvider, WorkManagementExternalIssue, QUuid)>;

    using WorkManagementService::WorkManagementService;

    // Published state
    void connect(WorkManagementProvider provider, bool connected = true)
    {
        setState(provider, WorkManagementProviderState {connected});
    }
    void publishLinks(WorkManagementProvider provider, QList<WorkManagementProjectLink> links)
    {
        setProjectLinks(provider, std::move(links));
    }
    void publishIssues(WorkManagementProvider provider, QList<WorkManagementExternalIssue> issues)
    {
        setIssues(provider, std::move(issues));
    }
    void publishProjects(WorkManagementProvider provider, QList<WorkManagementExternalProject> projects)
    {
        setProjects(provider, std::move(projects));
    }
    void failWith(const QString &message) { setLastError(message); }

    // Answers of the loads
    /// Issues loadIssues publishes for a provider and external project ("" for all projects).
    QHash<QString, QList<WorkManagementExternalIssue>> issuesByProject[2];
    QHash<QUuid, QList<WorkManagementAssociationSuggestion>> suggestionsByProject;
    std::optional<QString> suggestionsError;
    ImportHandler importHandler;
    bool holdLoads = false;
    bool holdStateRefreshes = false;
    bool holdLinkLoads = false;
    bool holdLinkSaves = false;
    bool keepPublishedStates = false;
    int suggestionLoads = 0;
    int issueLoads = 0;
    int stateRefreshes = 0;
    int linkLoads = 0;
    int projectLoads = 0;
    QStringList savedLinks;
    QList<WorkManagementExternalIssue> importedIssues;

    void release() { Q_EMIT released(); }

    QCoro::Task<> refreshState() override
    {
        ++stateRefreshes;
        co_await heldUntilReleased(holdStateRefreshes);
        if (!keepPublishedStates) {
            setState(WorkManagementProvider::Asana, WorkManagementProviderState {});
            setState(WorkManagementProvider::Linear, WorkManagementProviderState {});
        }
    }

    /// Leaves the published links as they are: a test publishes what a load would bring.
    QCoro::Task<> loadProjectLinks(WorkManagementProvider) override
    {
        ++linkLoads;
        setLoadingProjectLinks(true);
        co_await heldUntilReleased(holdLinkLoads);
        setLoadingProjectLinks(false);
    }

    QCoro::Task<> loadIssues(
        WorkManagementProvider provider, std::optional<QString> externalProjectId) override
    {
        ++issueLoads;
        setLoadingIssues(true);
        co_await heldUntilReleased(holdLoads);
        setLoadingIssues(false);
        setIssues(provider, issuesByProject[int(provider)].value(externalProjectId.value_or(QString())));
        clearLastError();
    }

    /// Leaves the published projects: a test publishes what a load would bring.
    QCoro::Task<> loadProjects(WorkManagementProvider) override
    {
        ++projectLoads;
        co_return;
    }

    /// Links the project as the function would (one link per local project), after release()
    /// when `holdLinkSaves`.
    QCoro::Task<> saveProjectLink(WorkManagementProvider provider, QUuid projectBackendId,
        WorkManagementExternalProject project) override
    {
        savedLinks.append(project.id);
        setSavingProjectLink(true);
        co_await heldUntilReleased(holdLinkSaves);
        QList<WorkManagementProjectLink> links = projectLinks(provider);
        links.removeIf(
            [&](const WorkManagementProjectLink &link) { return link.veltoProjectId == projectBackendId; });
        const WorkManagementExternalTeam *parent = project.parent();
        links.append({QStringLiteral("link-") + project.id, projectBackendId, project.id, project.name,
            parent ? std::optional(parent->name) : std::nullopt, QString()});
        setProjectLinks(provider, std::move(links));
        setSavingProjectLink(false);
    }

    QCoro::Task<> deleteProjectLink(WorkManagementProvider provider, QString linkId) override
    {
        setDeletingProjectLink(linkId, true);
        co_await heldUntilReleased(holdLinkSaves);
        QList<WorkManagementProjectLink> links = projectLinks(provider);
        links.removeIf([&](const WorkManagementProjectLink &link) { return link.id == linkId; });
        setProjectLinks(provider, std::move(links));
        setDeletingProjectLink(linkId, false);
    }

    /// Leaves the published lists: a test publishes what a preload would bring.
    QCoro::Task<> refreshExternalWorkIfNeeded(std::optional<QUuid>, bool, bool, bool) override { co_return; }

    QCoro::Task<QList<WorkManagementAssociationSuggestion>> loadAssociationSuggestions(
        QUuid projectBackendId, bool) override
    {
        ++suggestionLoads;
        co_await heldUntilReleased(holdLoads);
        if (suggestionsError)
            throw WorkManagementError(QStringLiteral("WorkManagement"), 2, *suggestionsError);
        co_return suggestionsByProject.value(projectBackendId);
    }

    QCoro::Task<WorkManagementImportTaskResponse> importTask(
        WorkManagementProvider provider, WorkManagementExternalIssue issue, QUuid projectBackendId) override
    {
        importedIssues.append(issue);
        if (!importHandler)
            throw WorkManagementError::notAvailable();
        setImportingTask(true);
        try {
            auto response = co_await importHandler(provider, issue, projectBackendId);
            setImportingTask(false);
            clearLastError();
            co_return response;
        } catch (const std::exception &error) {
            setImportingTask(false);
            setLastError(QString::fromUtf8(error.what()));
            throw;
        }
    }

Q_SIGNALS:
    void released();

private:
    QCoro::Task<> heldUntilReleased(bool hold)
    {
        if (hold)
            co_await qCoro(this, &ControllableWorkManagementService::released);
    }
};
