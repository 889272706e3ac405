#include "backend/AuthSessionState.h"

#include "backend/KnownWorkspaces.h"

AuthSessionState::AuthSessionState(KnownWorkspaces &known, QObject *parent)
    : QObject(parent)
    , m_known(known)
{
}

void AuthSessionState::setAuthState(const AuthState &state)
{
    if (m_authState == state)
        return;
    m_authState = state;
    if (const AuthUser *user = state.user())
        m_known.keepUser(*user);
    Q_EMIT authStateChanged();
}

void AuthSessionState::setUserRole(const std::optional<UserRole> &role)
{
    if (m_userRole == role)
        return;
    m_userRole = role;
    Q_EMIT userRoleChanged();
}

void AuthSessionState::setWorkspaceId(const std::optional<QUuid> &id)
{
    if (m_workspaceId == id)
        return;
    m_workspaceId = id;
    Q_EMIT workspaceIdChanged();
}

void AuthSessionState::setWorkspaceName(const std::optional<QString> &name)
{
    if (m_workspaceName == name)
        return;
    m_workspaceName = name;
    Q_EMIT workspaceNameChanged();
}

void AuthSessionState::setWorkspaceLogoURL(const std::optional<QUrl> &url)
{
    if (m_workspaceLogoURL == url)
        return;
    m_workspaceLogoURL = url;
    Q_EMIT workspaceLogoURLChanged();
}

void AuthSessionState::setWorkspaceOptions(const QList<WorkspaceOption> &options)
{
    if (m_workspaceOptions == options)
        return;
    m_workspaceOptions = options;
    Q_EMIT workspaceOptionsChanged();
}

void AuthSessionState::setIsSettingUpWorkspace(bool value)
{
    if (m_isSettingUpWorkspace == value)
        return;
    m_isSettingUpWorkspace = value;
    Q_EMIT isSettingUpWorkspaceChanged();
}

void AuthSessionState::setWorkspaceSetupError(const std::optional<QString> &error)
{
    if (m_workspaceSetupError == error)
        return;
    m_workspaceSetupError = error;
    Q_EMIT workspaceSetupErrorChanged();
}

void AuthSessionState::setLastSignedInUserId(const std::optional<QUuid> &id)
{
    if (m_lastSignedInUserId == id)
        return;
    m_lastSignedInUserId = id;
    Q_EMIT lastSignedInUserIdChanged();
}

void AuthSessionState::bumpDataGeneration()
{
    ++m_dataGeneration;
    Q_EMIT dataGenerationChanged();
}

void AuthSessionState::clearWorkspace()
{
    setUserRole(std::nullopt);
    setWorkspaceId(std::nullopt);
    setWorkspaceName(std::nullopt);
    setWorkspaceLogoURL(std::nullopt);
}

void AuthSessionState::replaceOptionLogo(const QUuid &workspaceId, const std::optional<QUrl> &logo)
{
    QList<WorkspaceOption> options = m_workspaceOptions;
    for (WorkspaceOption &option : options) {
        if (option.id == workspaceId)
            option.logoURL = logo;
    }
    setWorkspaceOptions(options);
}
