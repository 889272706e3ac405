#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

/// The work-management client shared by every screen: provider states, project links and issues of
/// the connected trackers, and task imports. Lives on the main thread.
///
/// This class is the not-connected service: no provider is connected, no link, issue or suggestion
/// exists, and an import fails with WorkManagementError::notAvailable(). The integrations override
/// the loads and the import and publish their results through the protected setters.
class WorkManagementService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingIssues READ isLoadingIssues NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingProjectLinks READ isLoadingProjectLinks NOTIFY loadingChanged)
    Q_PROPERTY(bool isImportingTask READ isImportingTask NOTIFY loadingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
public:
    explicit WorkManagementService(QObject *parent = nullptr);

    const std::optional<WorkManagementProviderState> &linearState() const { return m_linearState; }
    const std::optional<WorkManagementProviderState> &asanaState() const { return m_asanaState; }
    const std::optional<WorkManagementProviderState> &state(WorkManagementProvider provider) const;
    bool isConnected(WorkManagementProvider provider) const;

    const QList<WorkManagementProjectLink> &linearProjectLinks() const { return m_linearLinks; }
    const QList<WorkManagementProjectLink> &asanaProjectLinks() const { return m_asanaLinks; }
    const QList<WorkManagementProjectLink> &projectLinks(WorkManagementProvider provider) const;

    const QList<WorkManagementExternalIssue> &linearIssues() const { return m_linearIssues; }
    const QList<WorkManagementExternalIssue> &asanaIssues() const { return m_asanaIssues; }
    const QList<WorkManagementExternalIssue> &issues(WorkManagementProvider provider) const;

    bool isLoadingIssues() const { return m_loadingIssues; }
    bool isLoadingProjectLinks() const { return m_loadingProjectLinks; }
    bool isImportingTask() const { return m_importingTask; }

    const std::optional<QString> &lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    void clearLastError() { setLastError(std::nullopt); }

    /// Both providers' states into linearState and asanaState; a failure is left in lastError.
    virtual QCoro::Task<> refreshState();
    /// The provider's project links; a failure is left in lastError.
    virtual QCoro::Task<> loadProjectLinks(WorkManagementProvider provider);
    /// The provider's issues, of one external project when given; success clears lastError, a
    /// failure is left there.
    virtual QCoro::Task<> loadIssues(
        WorkManagementProvider provider, std::optional<QString> externalProjectId);
    /// Brings the cached issues of the enabled, connected providers up to date for the workspace;
    /// with `force` even when issues are cached. Failures stay in lastError.
    virtual QCoro::Task<> refreshExternalWorkIfNeeded(
        std::optional<QUuid> workspaceId, bool linearEnabled, bool asanaEnabled, bool force);
    /// Items of the trackers mapped to the local project (its backend id), from a cache younger than
    /// a minute unless `forceRefresh`. Throws WorkManagementError.
    virtual QCoro::Task<QList<WorkManagementAssociationSuggestion>> loadAssociationSuggestions(
        QUuid projectBackendId, bool forceRefresh);
    /// Has the backend create or reuse the task for the issue in the local project (its backend id).
    /// Throws WorkManagementError; the message is also left in lastError.
    virtual QCoro::Task<WorkManagementImportTaskResponse> importTask(
        WorkManagementProvider provider, WorkManagementExternalIssue issue, QUuid projectBackendId);

Q_SIGNALS:
    void statesChanged();
    void projectLinksChanged();
    void issuesChanged();
    void loadingChanged();
    void lastErrorChanged();

protected:
    void setState(WorkManagementProvider provider, std::optional<WorkManagementProviderState> state);
    void setProjectLinks(WorkManagementProvider provider, QList<WorkManagementProjectLink> links);
    void setIssues(WorkManagementProvider provider, QList<WorkManagementExternalIssue> issues);
    void setLoadingIssues(bool loading);
    void setLoadingProjectLinks(bool loading);
    void setImportingTask(bool importing);
    void setLastError(std::optional<QString> error);

private:
    std::optional<WorkManagementProviderState> m_linearState;
    std::optional<WorkManagementProviderState> m_asanaState;
    QList<WorkManagementProjectLink> m_linearLinks;
    QList<WorkManagementProjectLink> m_asanaLinks;
    QList<WorkManagementExternalIssue> m_linearIssues;
    QList<WorkManagementExternalIssue> m_asanaIssues;
    bool m_loadingIssues = false;
    bool m_loadingProjectLinks = false;
    bool m_importingTask = false;
    std::optional<QString> m_lastError;
};
