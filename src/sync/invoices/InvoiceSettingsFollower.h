#pragma once

#include "sync/SessionScope.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class BackgroundTask;
class RealtimeChannel;
class SupabaseClient;
class WorkspaceInvoiceSettingsSyncService;

/// Keeps the current workspace's invoice settings as the server holds them: read at each hand-over of
/// user and workspace (a sign-in, a change of workspace), whenever their row changes on the server
/// (realtime), and whenever the realtime channel joins, at first (late, when the hand-over found the
/// device offline) and again after a drop, whose changes went unheard. A fresh device so has its
/// sender details before any invoice screen opens. Main thread only.
class InvoiceSettingsFollower : public QObject {
    Q_OBJECT

public:
    InvoiceSettingsFollower(
        SupabaseClient &client, WorkspaceInvoiceSettingsSyncService &settings, QObject *parent = nullptr);
    ~InvoiceSettingsFollower() override;

    /// Follows the scope's workspace; signed out or without a workspace, nothing.
    void follow(const SessionScope &scope);

private:
    void read(const QString &why);
    void listen(const QUuid &workspaceId);
    void leave();

    SupabaseClient &m_client;
    WorkspaceInvoiceSettingsSyncService &m_settings;
    SessionScope m_scope;
    QPointer<RealtimeChannel> m_channel;
    QPointer<BackgroundTask> m_listening;
};
