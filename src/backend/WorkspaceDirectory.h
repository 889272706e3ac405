#pragma once

#include "backend/WorkspaceRecords.h"

#include <QList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class SupabaseClient;

/// The backend calls about workspaces that the session makes: pending invitations,
/// memberships, workspace rows, the first workspace and the logo column. Every call throws the
/// backend client's SupabaseError, decoding failures included.
class WorkspaceDirectory {
public:
    explicit WorkspaceDirectory(SupabaseClient *client);

    /// Accepts every pending invitation of the signed-in user.
    QCoro::Task<QList<AcceptedWorkspaceInvite>> acceptPendingInvites();
    /// The user's memberships, oldest first.
    QCoro::Task<QList<WorkspaceMembership>> memberships(QUuid userId);
    QCoro::Task<QList<WorkspaceRecord>> records(QList<QUuid> workspaceIds);
    /// Creates a workspace owned by the signed-in user; returns its id.
    QCoro::Task<QUuid> createWorkspace(QString name, QUuid ownerId);
    /// Sets or (with none) clears `logo_url` of the workspace.
    QCoro::Task<> setLogo(QUuid workspaceId, std::optional<QString> logoUrl);

private:
    SupabaseClient *m_client;
};
