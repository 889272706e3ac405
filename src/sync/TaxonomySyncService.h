#pragma once

#include "platform/supabase/AuthSession.h"
#include "sync/RemoteClient.h"
#include "sync/RemoteProject.h"
#include "sync/RemoteTask.h"
#include "sync/SessionScope.h"
#include "sync/SyncPassState.h"
#include "sync/TaxonomyRecordHandle.h"
#include "sync/TaxonomySyncError.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Client;
class Clock;
class ModelContext;
class ModelObject;
class NotificationCenter;
class Project;
class SupabaseClient;
class TaskItem;
struct PulledTaxonomy;
struct TaxonomyMergeCounts;

/// The counts a full pull returns: project rows received, task rows applied.
struct TaxonomySyncResult {
    qsizetype projects = 0;
    qsizetype tasks = 0;
};

/// Keeps the local clients, projects and tasks in step with the workspace's backend tables: the full
/// pull merges every row of the workspace field by field, then writes the records still pending; the
/// write-throughs push one local create or edit, and what they cannot write stays pending for the next
/// pass. Every asynchronous path keeps the session scope and workspace it started for and drops its
/// result when either changed. Main thread only.
class TaxonomySyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAt NOTIFY lastSyncedAtChanged)
    Q_PROPERTY(bool needsFollowUpSync READ needsFollowUpSync NOTIFY needsFollowUpSyncChanged)
    Q_PROPERTY(QUuid workspaceId READ workspaceIdOrNull NOTIFY workspaceIdChanged)

public:
    /// Receives a failed task write: the underlying failure and its diagnostic tags.
    using ErrorReporter = std::function<void(const CarriedError &error, const QMap<QString, QString> &tags)>;

    TaxonomySyncService(SupabaseClient &client, ModelContext &context, NotificationCenter &notifications,
        const Clock &clock, QObject *parent = nullptr);
    ~TaxonomySyncService() override;

    bool isSyncing() const { return m_pass.isSyncing(); }
    /// The last failed pull or write-through; cleared only when a pull starts.
    const std::optional<TaxonomySyncError> &lastError() const { return m_pass.lastError(); }
    QString lastErrorMessage() const { return m_pass.lastErrorMessage(); }
    QDateTime lastSyncedAt() const { return m_pass.lastSyncedAt(); }
    bool needsFollowUpSync() const { return m_needsFollowUpSync; }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    QUuid workspaceIdOrNull() const { return m_workspaceId.value_or(QUuid()); }
    /// Set by the session controller before it starts a pull for that workspace.
    void setWorkspaceId(const std::optional<QUuid> &workspaceId);
    void setErrorReporter(ErrorReporter reporter);
    /// The signed-in user and workspace of the work started from now on; work started under an
    /// earlier scope drops its result.
    void setSessionScope(SessionScope scope);
    const SessionScope &sessionScope() const { return m_scope; }

    /// The most rows the backend returns for one read: pulls read page by page.
    static constexpr int pageSize = 1000;
    /// The most project or task rows one turn of the event loop merges and saves.
    static constexpr qsizetype mergeSliceRows = 250;

    /// The full pull, then the write of every record still pending in the workspace. A call while one
    /// runs returns (0, 0) at once and queues one follow-up pull; a pull whose scope changed before it
    /// merged returns (0, 0) and merges nothing. Throws TaxonomySyncError.
    QCoro::Task<TaxonomySyncResult> sync();
    /// The clients, projects and tasks of the current workspace still to be written; 0 without one or
    /// signed out.
    qsizetype pendingCount() const;
    /// Writes what waits in the current workspace without pulling first; failures stay pending.
    QCoro::Task<> pushPending();

    // Write-throughs: each throws TaxonomySyncError (a failed second session read in the task writes
    // throws the backend client's own error).
    QCoro::Task<> createClient(Client &client);
    /// Creates the client instead when it has no backend id yet.
    QCoro::Task<> updateClient(Client &client);
    QCoro::Task<> createProject(Project &project);
    /// Creates the project instead when it has no backend id yet.
    QCoro::Task<> updateProject(Project &project);
    /// The backend id of the project's client, creating the client on the backend first when needed.
    QCoro::Task<QUuid> ensureRemoteClientId(Project &project);
    /// The backend id of the task's project, creating the project (and its client) first when needed.
    QCoro::Task<QUuid> ensureRemoteProjectId(TaskItem &task);
    QCoro::Task<> createTask(TaskItem &task);
    /// Creates the task instead when it has no backend id yet.
    QCoro::Task<> updateTask(TaskItem &task);

    /// The workspace's client whose name, trimmed and lower-cased, equals the given one treated alike.
    QCoro::Task<std::optional<RemoteClient>> findRemoteClient(QString name, QUuid workspaceId);
    /// Whether the backend refused a client for a name the workspace already has.
    static bool isDuplicateClientNameError(const std::exception_ptr &error);

Q_SIGNALS:
    void isSyncingChanged();
    void lastErrorChanged();
    void lastSyncedAtChanged();
    void needsFollowUpSyncChanged();
    void workspaceIdChanged();
    void errorReporterChanged();

private:
    /// The session scope and workspace a piece of work started for.
    struct WorkScope {
        SessionScope session;
        std::optional<QUuid> workspaceId;
    };
    WorkScope currentScope() const { return {m_scope, m_workspaceId}; }
    /// True while the scope is the current one; otherwise logs that `work`'s result is dropped.
    bool keepsScope(const WorkScope &scope, const QString &work) const;

    /// Nothing when the scope changed before the rows were merged.
    QCoro::Task<std::optional<TaxonomySyncResult>> pull(WorkScope scope);
    /// The pulled rows merged and saved; none when the scope changed between two slices.
    QCoro::Task<std::optional<TaxonomyMergeCounts>> mergeInSlices(PulledTaxonomy rows, WorkScope scope);
    /// Every row of the workspace's table, page by page in id order; nothing when the scope changed.
    template <typename Row>
    QCoro::Task<std::optional<QList<Row>>> readAllRows(QString table, WorkScope scope);
    /// Writes the records of the scope's workspace still pending, parents first. Failures stay pending.
    QCoro::Task<> writePending(WorkScope scope);
    void finishPull();
    [[noreturn]] void failPull(const TaxonomySyncError &error);

    QCoro::Task<AuthSession> requireSession();
    // The steps every task write takes first; each records and logs its failure before throwing.
    QCoro::Task<> requireTaskSession(QString operation);
    QCoro::Task<QUuid> requireRemoteProjectId(TaskItem &task, QString operation);
    QUuid requireTaskWorkspace(const TaskItem &task, const QString &operation);
    QCoro::Task<> resolveDuplicateClient(TaxonomyRecordHandle<Client> handle, QString name, QUuid workspaceId,
        std::exception_ptr conflict, WorkScope scope);
    qint64 serverOffsetMs() const;
    /// Records a failed remote write or save: lastError, the failure line; returns the error to throw.
    TaxonomySyncError writeFailure(const QString &operation, const std::exception_ptr &failure);
    /// As writeFailure, and hands the failure with its tags to the error reporter first.
    TaxonomySyncError reportedTaskWriteFailure(const QString &operation, const std::exception_ptr &failure,
        const QUuid &workspaceId, const QUuid &projectId, const QUuid &taskId,
        const TaxonomyRecordHandle<TaskItem> &task);
    void setNeedsFollowUpSync(bool needed);

    SupabaseClient &m_client;
    ModelContext &m_context;
    NotificationCenter &m_notifications;
    const Clock &m_clock;

    SyncPassState<TaxonomySyncService, TaxonomySyncError> m_pass {this,
        &TaxonomySyncService::isSyncingChanged, &TaxonomySyncService::lastErrorChanged,
        &TaxonomySyncService::lastSyncedAtChanged};
    bool m_needsFollowUpSync = false;
    ErrorReporter m_errorReporter;
    std::optional<QUuid> m_workspaceId;
    SessionScope m_scope;
};
