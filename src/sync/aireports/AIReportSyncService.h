#pragma once

#include "sync/SessionScope.h"
#include "sync/SyncClock.h"
#include "sync/SyncPassState.h"
#include "sync/aireports/AIReportSyncError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class AIReport;
class Clock;
class ModelContext;
class SupabaseClient;
class SyncTombstone;

/// Keeps the stored AI reports in step with the backend's `ai_reports` table. A row merges into its
/// report field by field against the row last agreed on (kind, scope, days, archive flag); a row older
/// than that is stale. The pull brings in the workspace's newest reports and removes those archived or
/// gone on the server; the push inserts the signed-in user's pending reports where no row has their id
/// (a row found there is merged and written over) and retries archives that could not reach the
/// server. Every result belongs to the session scope it started in and is dropped when that changed.
/// Main thread only.
class AIReportSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAt NOTIFY lastSyncedAtChanged)
    Q_PROPERTY(int pendingSyncCount READ pendingSyncCount NOTIFY pendingSyncCountChanged)

public:
    /// The newest reports one pull reads, under the backend's row cap.
    static constexpr int pullLimit = 100;
    /// Ids per request when the pull asks which held reports are archived or gone.
    static constexpr int archiveCheckChunk = 100;

    AIReportSyncService(SupabaseClient &client, ModelContext &context, QObject *parent = nullptr);
    ~AIReportSyncService() override;

    bool isSyncing() const { return m_pass.isSyncing(); }
    const std::optional<AIReportSyncError> &lastError() const { return m_pass.lastError(); }
    QString lastErrorMessage() const { return m_pass.lastErrorMessage(); }
    QDateTime lastSyncedAt() const { return m_pass.lastSyncedAt(); }
    /// The signed-in user's reports still to be inserted, as of the last recount.
    int pendingSyncCount() const { return m_pendingSyncCount; }

    /// The program's clock, which dates what the sync writes; the wall clock until one is given.
    void setClock(const Clock *clock);

    /// The signed-in user and workspace of the work started from now on.
    void setSessionScope(SessionScope scope);
    const SessionScope &sessionScope() const { return m_scope; }

    /// Pulls the workspace's newest reports. Returns at once while a pull runs. Throws
    /// AIReportSyncError (notAuthenticated, fetchFailed) or the store's save error.
    QCoro::Task<> syncReports(QUuid workspaceId);
    /// Inserts the signed-in user's pending reports one by one and retries archives not yet
    /// confirmed; a report that fails stays pending. Throws notAuthenticated or the save error.
    QCoro::Task<> pushPendingReports();
    /// Archives the report on the backend, then removes it here. When the archive cannot reach the
    /// backend (offline, time-out, server error) the report goes here all the same, remembered by a
    /// tombstone the push retries, and lastError says so. A refusal throws deleteFailed and keeps it.
    QCoro::Task<> deleteReport(AIReport &report);

    /// Counts the signed-in user's pending reports into pendingSyncCount.
    void refreshPendingSyncCount();
    /// What pushPendingReports would send: the pending reports and the archives not yet confirmed.
    qsizetype waitingCount() const;
    /// Whether a report is one the push takes: pending and the user's.
    static bool isPendingFor(const AIReport &report, const std::optional<QUuid> &userId);

Q_SIGNALS:
    void isSyncingChanged();
    void lastErrorChanged();
    void lastSyncedAtChanged();
    void pendingSyncCountChanged();

private:
    struct PullResult;
    /// Throws notAuthenticated unless a session is at hand; a session check that cannot reach the
    /// backend throws its own error when `passingThrough` is set.
    QCoro::Task<> requireSession(bool passingThrough = false);
    QCoro::Task<> pull(QUuid workspaceId, SessionScope scope);
    QCoro::Task<PullResult> fetchPull(QUuid workspaceId, SessionScope scope);
    void applyPull(const PullResult &result);
    QCoro::Task<std::optional<QJsonObject>> fetchContent(QUuid id);
    /// Ids among `held` that the backend lists as archived or no longer has; nothing when any
    /// answer is missing.
    QCoro::Task<std::optional<QList<QUuid>>> archivedOrGone(QList<QUuid> held);
    QCoro::Task<> pushReport(QUuid id, SessionScope scope);
    /// Archives the row: true once the backend holds it archived or no longer has it; false when it
    /// refused. Throws the backend client's error when there was no answer.
    QCoro::Task<bool> archive(QUuid id);
    QCoro::Task<> retryArchive(QUuid id, SessionScope scope);
    void removeReportLocally(const QUuid &id, const QString &reason);

    QDateTime now() const { return m_clock.now(); }
    qint64 serverOffsetMs() const { return m_clock.serverOffsetMs(); }

    SupabaseClient &m_client;
    ModelContext &m_context;
    SyncClock m_clock;
    SessionScope m_scope;
    SyncPassState<AIReportSyncService, AIReportSyncError> m_pass {this,
        &AIReportSyncService::isSyncingChanged, &AIReportSyncService::lastErrorChanged,
        &AIReportSyncService::lastSyncedAtChanged};
    int m_pendingSyncCount = 0;
};
