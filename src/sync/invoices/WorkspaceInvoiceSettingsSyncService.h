#pragma once

#include "sync/SessionScope.h"
#include "sync/SyncClock.h"
#include "sync/SyncPassState.h"
#include "sync/invoices/InvoiceSyncError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class Clock;
class ModelContext;
class SupabaseClient;
class WorkspaceInvoiceSettings;
struct RemoteWorkspaceInvoiceSettings;

/// Keeps a workspace's invoice settings in step with its one row of `workspace_invoice_settings`,
/// field by field against the values last agreed on: a field only the server changed is taken, one
/// changed here stays and is written. An update made while a run is in progress is kept pending and
/// written when that run ends. Main thread only.
class WorkspaceInvoiceSettingsSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAt NOTIFY lastSyncedAtChanged)

public:
    WorkspaceInvoiceSettingsSyncService(
        SupabaseClient &client, ModelContext &context, QObject *parent = nullptr);
    ~WorkspaceInvoiceSettingsSyncService() override;

    bool isSyncing() const { return m_pass.isSyncing(); }
    const std::optional<InvoiceSyncError> &lastError() const { return m_pass.lastError(); }
    QString lastErrorMessage() const { return m_pass.lastErrorMessage(); }
    QDateTime lastSyncedAt() const { return m_pass.lastSyncedAt(); }
    void setSessionScope(SessionScope scope);
    /// The program's clock, which dates the changes made here (the wall clock without one); not owned.
    void setClock(const Clock *clock);

    /// Pulls the workspace's row into its local settings (made with the defaults when neither side has
    /// any) and returns them. While a run is in progress it returns the local settings at once, or none,
    /// and reads once that run has ended well: what changed on the server meanwhile is not missed.
    /// Throws notAuthenticated, fetchFailed or persistFailed.
    QCoro::Task<WorkspaceInvoiceSettings *> fetchSettings(QUuid workspaceId);
    /// Writes the settings' changed fields (the whole row the first time, inserted only if absent).
    /// They are marked pending first, so a failure, or a run already in progress, leaves them for the
    /// next write. Throws missingWorkspaceId, notAuthenticated or writeFailed.
    QCoro::Task<> updateSettings(WorkspaceInvoiceSettings &settings);
    /// Merges a settings row the server answered another call with (numbering's) and saves; a row
    /// that cannot be read or saved is left for the next fetch.
    void takeServerRow(const QJsonObject &row);
    /// 1 while the current workspace's settings wait to be written, else 0 (also signed out).
    qsizetype pendingCount() const;
    /// Writes the current workspace's settings when they wait; a failure stays pending.
    QCoro::Task<> pushPending();

Q_SIGNALS:
    void isSyncingChanged();
    void lastErrorChanged();
    void lastSyncedAtChanged();

private:
    QDateTime now() const { return m_clock.now(); }
    qint64 serverOffsetMs() const { return m_clock.serverOffsetMs(); }
    QCoro::Task<> requireSession();
    QCoro::Task<> write(QUuid settingsId);
    /// Writes the settings' changes over the row they agreed on; a row that moved is read, merged and
    /// written over again, a few times. Throws when a request fails or the row kept moving.
    QCoro::Task<> writeOverRow(QUuid settingsId, QUuid workspaceId, SessionScope scope);
    /// Writes the workspace's settings when they are still pending after a run.
    QCoro::Task<> writeFollowUp(QUuid workspaceId);
    WorkspaceInvoiceSettings *apply(const RemoteWorkspaceInvoiceSettings &row, bool acknowledged);
    /// The read asked for during the run that just ended; a failure stays in lastError.
    QCoro::Task<> readAgainIfAsked();

    SupabaseClient &m_client;
    ModelContext &m_context;
    SessionScope m_scope;
    SyncClock m_clock;
    /// A read asked for while a run was in progress, for this workspace.
    std::optional<QUuid> m_readAfterRun;
    SyncPassState<WorkspaceInvoiceSettingsSyncService, InvoiceSyncError> m_pass {this,
        &WorkspaceInvoiceSettingsSyncService::isSyncingChanged,
        &WorkspaceInvoiceSettingsSyncService::lastErrorChanged,
        &WorkspaceInvoiceSettingsSyncService::lastSyncedAtChanged};
};
