#pragma once

#include "backend/AuthState.h"
#include "backend/UserRole.h"
#include "backend/WorkspaceRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class KnownWorkspaces;

/// What the session's jobs share: who is signed in, their role and current workspace, every
/// workspace they belong to, workspace set-up progress and the data generation screens watch.
/// The jobs write it; `AuthController` shows it. Every setter notifies only when the value changes.
class AuthSessionState : public QObject {
    Q_OBJECT
public:
    /// `known` keeps each signed-in user's record for an offline launch; it must outlive this.
    explicit AuthSessionState(KnownWorkspaces &known, QObject *parent = nullptr);

    const AuthState &authState() const { return m_authState; }
    std::optional<UserRole> userRole() const { return m_userRole; }
    std::optional<QUuid> workspaceId() const { return m_workspaceId; }
    std::optional<QString> workspaceName() const { return m_workspaceName; }
    std::optional<QUrl> workspaceLogoURL() const { return m_workspaceLogoURL; }
    const QList<WorkspaceOption> &workspaceOptions() const { return m_workspaceOptions; }
    bool isSettingUpWorkspace() const { return m_isSettingUpWorkspace; }
    std::optional<QString> workspaceSetupError() const { return m_workspaceSetupError; }
    qint64 dataGeneration() const { return m_dataGeneration; }
    std::optional<QUuid> lastSignedInUserId() const { return m_lastSignedInUserId; }
    /// Whether `userId` is still the signed-in user: work of an ended sign-in applies nothing.
    bool isSignedInAs(const QUuid &userId) const { return m_authState.userId() == userId; }

    void setAuthState(const AuthState &state);
    void setUserRole(const std::optional<UserRole> &role);
    void setWorkspaceId(const std::optional<QUuid> &id);
    void setWorkspaceName(const std::optional<QString> &name);
    void setWorkspaceLogoURL(const std::optional<QUrl> &url);
    void setWorkspaceOptions(const QList<WorkspaceOption> &options);
    void setIsSettingUpWorkspace(bool value);
    void setWorkspaceSetupError(const std::optional<QString> &error);
    void setLastSignedInUserId(const std::optional<QUuid> &id);
    /// Tells the screens that the workspace's data changed.
    void bumpDataGeneration();
    /// No role, workspace, name or logo.
    void clearWorkspace();
    /// The listed workspace's logo changed.
    void replaceOptionLogo(const QUuid &workspaceId, const std::optional<QUrl> &logo);

Q_SIGNALS:
    void authStateChanged();
    void userRoleChanged();
    void workspaceIdChanged();
    void workspaceNameChanged();
    void workspaceLogoURLChanged();
    void workspaceOptionsChanged();
    void isSettingUpWorkspaceChanged();
    void workspaceSetupErrorChanged();
    void dataGenerationChanged();
    void lastSignedInUserIdChanged();

private:
    KnownWorkspaces &m_known;
    AuthState m_authState;
    std::optional<UserRole> m_userRole;
    std::optional<QUuid> m_workspaceId;
    std::optional<QString> m_workspaceName;
    std::optional<QUrl> m_workspaceLogoURL;
    QList<WorkspaceOption> m_workspaceOptions;
    bool m_isSettingUpWorkspace = false;
    std::optional<QString> m_workspaceSetupError;
    qint64 m_dataGeneration = 0;
    std::optional<QUuid> m_lastSignedInUserId;
};
