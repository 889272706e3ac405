#pragma once

#include "sync/SessionScope.h"
#include "workmanagement/WorkManagementCallback.h"
#include "workmanagement/WorkManagementSyncStatus.h"
#include "workmanagement/WorkManagementValues.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class BackgroundTask;
class Clock;
class ErrorReporting;
class SessionStore;
class Settings;
class SupabaseClient;
class WorkManagementPendingConnections;
class WorkManagementRequests;

/// What the service reaches the backend and keeps its data with. Every part may be missing: then
/// requests fail as signed out, nothing is cached, the pending connection lives in memory.
struct WorkManagementServiceDependencies {
    SupabaseClient *client = nullptr;
    /// The function's base; the client's backend URL + "functions/v1/work-management/" when unset.
    std::optional<QUrl> functionBaseURL;
    Settings *settings = nullptr;
    /// Keeps the connection waiting for its callback (the system keychain in the program).
    std::shared_ptr<SessionStore> secretStore;
    const Clock *clock = nullptr;
    ErrorReporting *errorReporting = nullptr;
};

/// The work-management client shared by every screen: Asana and Linear through the backend's
/// "work-management" function. Provider states, connections, external projects and issues (cached
/// per user and workspace), project links, suggestions and task imports. Lives on the main
/// thread; every result is dropped when the user or workspace changed while it was on its way.
class WorkManagementService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingIssues READ isLoadingIssues NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingProjectLinks READ isLoadingProjectLinks NOTIFY loadingChanged)
    Q_PROPERTY(bool isImportingTask READ isImportingTask NOTIFY loadingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
public:
    /// A service that reaches no backend (every request fails as signed out).
    explicit WorkManagementService(QObject *parent = nullptr);
    WorkManagementService(WorkManagementServiceDependencies dependencies, QObject *parent = nullptr);
    ~WorkManagementService() override;

    static inline const QString cacheKey = QStringLiteral("work-management.cached-issues");
    static inline const QString pendingConnectionKey
        = QStringLiteral("work-management.pending-native-connection");
    static constexpr int automaticRefreshSeconds = 900;
    static constexpr int suggestionsLifetimeSeconds = 60;

    // Observed state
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
    const QList<WorkManagementExternalProject> &projects(WorkManagementProvider provider) const;

    bool isRefreshing() const { return m_refreshing; }
    bool isStartingConnection() const { return m_startingConnection; }
    bool isDisconnecting() const { return m_disconnecting; }
    bool isLoadingProjects() const { return m_loadingProjects; }
    bool isLoadingIssues() const { return m_loadingIssues; }
    bool isLoadingProjectLinks() const { return m_loadingProjectLinks; }
    bool isSavingProjectLink() const { return m_savingProjectLink; }
    bool isImportingTask() const { return m_importingTask; }
    const QSet<QString> &deletingProjectLinkIds() const { return m_deletingLinkIds; }

    const std::optional<WorkManagementCallbackResult> &lastCallback() const { return m_lastCallback; }
    std::optional<WorkManagementProviderSyncStatus> syncStatus(WorkManagementProvider provider) const;
    const std::optional<QUuid> &cachedIssuesWorkspaceId() const { return m_cachedWorkspaceId; }
    const std::optional<QDateTime> &lastExternalWorkRefreshAt() const { return m_lastRefreshAt; }
    bool hasAutomaticRefresh() const;

    const std::optional<QString> &lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    /// Screens show a failure an operation threw through here, or clear it.
    void setLastError(std::optional<QString> error);
    void clearLastError() { setLastError(std::nullopt); }

    /// The user and workspace results belong to. Another pair empties every list, state and
    /// status, and drops the results still on their way.
    void setSessionScope(const SessionScope &scope);

    // Provider states and connections
    /// Both providers' states; a failure is left in lastError and the states stay.
    virtual QCoro::Task<> refreshState();
    /// The provider's authorization page, for a PKCE (S256) connection returning through the
    /// callback URL. Throws; lastError is cleared on success only.
    QCoro::Task<QUrl> startConnection(WorkManagementProvider provider);
    /// Empties the provider's lists (and their cache); the function keeps the links.
    QCoro::Task<> disconnect(WorkManagementProvider provider);
    /// Whether the URL is a callback of either form while a connection is pending; when it is,
    /// completes it in the background (callbackHandled() follows). Until the stored pending
    /// connection is read at start-up, every URL of the callback's address is taken and judged
    /// once it is.
    bool handleCallback(const QUrl &url);
    /// handleCallback(), awaited to the end.
    QCoro::Task<bool> completeCallback(QUrl url);

    // Projects, issues, cache and refreshes
    virtual QCoro::Task<> loadProjects(WorkManagementProvider provider);
    /// The provider's issues, of one external project when given; success clears lastError, a
    /// failure is left there.
    virtual QCoro::Task<> loadIssues(
        WorkManagementProvider provider, std::optional<QString> externalProjectId);
    QCoro::Task<> refreshIntegration(WorkManagementProvider provider);
    /// State, then links, projects and issues of each included connected provider; the cache is
    /// stored at the end. A call while one runs is dropped.
    QCoro::Task<> refreshExternalWorkData(QUuid workspaceId, bool includeLinear, bool includeAsana);
    /// Restarts the refresh every 15 minutes; none with both flags off.
    void restartAutomaticRefresh(QUuid workspaceId, bool includeLinear, bool includeAsana);
    void stopAutomaticRefresh();
    void restoreIssueCache(QUuid workspaceId);
    void saveIssueCache(QUuid workspaceId);
    /// Brings the issues of the enabled, connected providers up to date for the workspace; with
    /// `force` even when lists are filled. Failures stay in lastError.
    virtual QCoro::Task<> refreshExternalWorkIfNeeded(
        std::optional<QUuid> workspaceId, bool linearEnabled, bool asanaEnabled, bool force);

    // Links, suggestions, imports
    /// The provider's project links; a failure is left in lastError.
    virtual QCoro::Task<> loadProjectLinks(WorkManagementProvider provider);
    /// Saves the link, then reloads the provider's links; a failure is left in lastError.
    virtual QCoro::Task<> saveProjectLink(
        WorkManagementProvider provider, QUuid projectBackendId, WorkManagementExternalProject project);
    /// Removes the link from the provider's list once the function confirms it.
    virtual QCoro::Task<> deleteProjectLink(WorkManagementProvider provider, QString linkId);
    /// Items of the trackers mapped to the local project (its backend id), from a cache younger than
    /// a minute unless `forceRefresh`. Throws; lastError is cleared on success only.
    virtual QCoro::Task<QList<WorkManagementAssociationSuggestion>> loadAssociationSuggestions(
        QUuid projectBackendId, bool forceRefresh);
    /// Has the backend create or reuse the task for the issue in the local project (its backend id).
    /// Throws; lastError is cleared on success only.
    virtual QCoro::Task<WorkManagementImportTaskResponse> importTask(
        WorkManagementProvider provider, WorkManagementExternalIssue issue, QUuid projectBackendId);

Q_SIGNALS:
    void statesChanged();
    void projectLinksChanged();
    void projectsChanged();
    void issuesChanged();
    void loadingChanged();
    void lastErrorChanged();
    void lastCallbackChanged();
    void syncStatusChanged();
    void cacheChanged();
    void callbackHandled();
    /// The pending connection kept from an earlier run is read (or there was none).
    void pendingConnectionLoaded();

protected:
    void setState(WorkManagementProvider provider, std::optional<WorkManagementProviderState> state);
    void setProjectLinks(WorkManagementProvider provider, QList<WorkManagementProjectLink> links);
    void setProjects(WorkManagementProvider provider, QList<WorkManagementExternalProject> projects);
    void setIssues(WorkManagementProvider provider, QList<WorkManagementExternalIssue> issues);
    void setLoadingIssues(bool loading);
    void setLoadingProjectLinks(bool loading);
    void setImportingTask(bool importing);
    void setSavingProjectLink(bool saving) { setFlag(m_savingProjectLink, saving); }
    void setDeletingProjectLink(const QString &linkId, bool deleting);

private:
    /// The scope a request started in; results of an older one are dropped.
    struct Ticket {
        SessionScope scope;
        quint64 generation = 0;
    };
    enum class ListKind { Projects, Issues, Links };

    Ticket ticket() const { return {m_scope, m_scopeGeneration}; }
    bool isCurrent(const Ticket &ticket) const;
    /// A new load of the list: only the latest started may publish.
    quint64 beginLoad(WorkManagementProvider provider, ListKind kind);
    bool isLatestLoad(WorkManagementProvider provider, ListKind kind, quint64 load) const;
    void setFlag(bool &flag, bool value);
    void emptyProvider(WorkManagementProvider provider);
    void recordSync(WorkManagementProvider provider, WorkManagementSyncResource resource,
        const QDateTime &startedAt, std::optional<int> itemCount, std::optional<QString> error);
    void recordSyncStarted(
        WorkManagementProvider provider, WorkManagementSyncResource resource, const QDateTime &startedAt);
    QDateTime now() const;
    /// One load of projects or issues: `publish` reads the answer into the list and returns its size.
    QCoro::Task<> runLoad(WorkManagementProvider provider, WorkManagementSyncResource resource, QString path,
        std::function<int(const QJsonValue &)> publish);
    std::optional<QString> userCacheKey() const;
    /// A callback of either form while a connection is pending.
    struct CallbackWork {
        std::optional<WorkManagementCallbackResult> result;
        std::optional<WorkManagementAuthorizationCallback> authorization;
    };
    std::optional<CallbackWork> recogniseCallback(const QUrl &url) const;
    QCoro::Task<> runCallback(CallbackWork work, Ticket started);
    QCoro::Task<> completeConnection(WorkManagementAuthorizationCallback callback, Ticket started);
    void recordCallback(WorkManagementProvider provider, const QString &status,
        const std::optional<QString> &details, const std::optional<QString> &error);
    void loadPendingConnection();
    /// Waits for the start-up read of the pending connection, when it still runs.
    QCoro::Task<> pendingConnectionRead();
    void keepSuggestions(
        const QUuid &projectBackendId, const QList<WorkManagementAssociationSuggestion> &suggestions);

    WorkManagementServiceDependencies m_deps;
    std::unique_ptr<WorkManagementRequests> m_requests;
    std::unique_ptr<WorkManagementPendingConnections> m_pending;

    SessionScope m_scope;
    quint64 m_scopeGeneration = 0;
    QHash<int, quint64> m_latestLoads;
    quint64 m_loadCounter = 0;

    std::optional<WorkManagementProviderState> m_linearState;
    std::optional<WorkManagementProviderState> m_asanaState;
    QList<WorkManagementProjectLink> m_linearLinks;
    QList<WorkManagementProjectLink> m_asanaLinks;
    QList<WorkManagementExternalProject> m_linearProjects;
    QList<WorkManagementExternalProject> m_asanaProjects;
    QList<WorkManagementExternalIssue> m_linearIssues;
    QList<WorkManagementExternalIssue> m_asanaIssues;
    QHash<int, WorkManagementProviderSyncStatus> m_syncStatus;
    struct CachedSuggestions {
        QDateTime loadedAt;
        QList<WorkManagementAssociationSuggestion> suggestions;
    };
    QHash<QUuid, CachedSuggestions> m_suggestions;
    std::optional<WorkManagementCallbackResult> m_lastCallback;
    std::optional<QUuid> m_cachedWorkspaceId;
    std::optional<QDateTime> m_lastRefreshAt;
    QPointer<BackgroundTask> m_automaticRefresh;
    bool m_refreshingExternalWork = false;
    bool m_pendingLoaded = true;

    bool m_refreshing = false;
    bool m_startingConnection = false;
    bool m_disconnecting = false;
    bool m_loadingProjects = false;
    bool m_loadingIssues = false;
    bool m_loadingProjectLinks = false;
    bool m_savingProjectLink = false;
    bool m_importingTask = false;
    QSet<QString> m_deletingLinkIds;
    std::optional<QString> m_lastError;
};
