#pragma once

#include "backend/AppleIdCredential.h"
#include "backend/AuthCore.h"
#include "backend/AuthSessionFollower.h"
#include "backend/AuthSessionState.h"
#include "backend/AuthSignIn.h"
#include "backend/AuthSignOut.h"
#include "backend/AuthState.h"
#include "backend/AuthWatchdog.h"
#include "backend/ProfileImages.h"
#include "backend/SessionFollowUps.h"
#include "backend/SessionWorkspaces.h"
#include "backend/UserRole.h"
#include "backend/WorkspaceRecords.h"
#include "platform/foundation/CancellationToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <exception>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class BackendConnection;
class Clock;
class KnownWorkspaces;
class Settings;
class SupabaseClient;
class WorkspaceDirectory;

/// The session as the app and its views see it: who is signed in, their role and current
/// workspace, every workspace they belong to, workspace set-up progress, and the data generation
/// screens watch. A facade over the shared session state and its jobs, each a class of its own:
/// the session with the backend, sign-in, sign-out, the workspaces, the profile images and the
/// operation watchdog. Main thread only.
class AuthController : public QObject {
    Q_OBJECT
    Q_PROPERTY(AuthState authState READ authState NOTIFY authStateChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY authStateChanged)
    Q_PROPERTY(QString userId READ userIdText NOTIFY authStateChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY authStateChanged)
    Q_PROPERTY(QString userDisplayName READ userDisplayName NOTIFY authStateChanged)
    Q_PROPERTY(QUrl userAvatarURL READ userAvatarUrlOrEmpty NOTIFY authStateChanged)
    Q_PROPERTY(QString userRole READ userRoleText NOTIFY userRoleChanged)
    Q_PROPERTY(bool isOwnerOrAdmin READ isOwnerOrAdmin NOTIFY userRoleChanged)
    Q_PROPERTY(QString workspaceId READ workspaceIdText NOTIFY workspaceIdChanged)
    Q_PROPERTY(QString workspaceName READ workspaceNameText NOTIFY workspaceNameChanged)
    Q_PROPERTY(QString workspaceDisplayName READ workspaceDisplayName NOTIFY workspaceNameChanged)
    Q_PROPERTY(QUrl workspaceLogoURL READ workspaceLogoUrlOrEmpty NOTIFY workspaceLogoURLChanged)
    Q_PROPERTY(QVariantList workspaceOptions READ workspaceOptionList NOTIFY workspaceOptionsChanged)
    Q_PROPERTY(bool isSettingUpWorkspace READ isSettingUpWorkspace NOTIFY isSettingUpWorkspaceChanged)
    Q_PROPERTY(QString workspaceSetupError READ workspaceSetupErrorText NOTIFY workspaceSetupErrorChanged)
    Q_PROPERTY(qint64 dataGeneration READ dataGeneration NOTIFY dataGenerationChanged)
    Q_PROPERTY(
        qint64 authOperationGeneration READ authOperationGeneration NOTIFY authOperationGenerationChanged)

public:
    static inline const QString &selectedWorkspaceDefaultsKey
        = SessionWorkspaces::selectedWorkspaceDefaultsKey;
    static inline const QString &userAvatarURLDefaultsPrefix = ProfileImages::avatarURLDefaultsPrefix;

    using Timing = AuthTiming;

    /// `client`, `settings` and `clock` must outlive the controller; `taxonomy` may be null.
    AuthController(SupabaseClient *client, Settings *settings, const Clock *clock,
        TaxonomyPuller *taxonomy = nullptr, QObject *parent = nullptr);
    ~AuthController() override;

    // Wiring
    SupabaseClient *client() const { return m_client; }
    TaxonomyPuller *taxonomySyncService() const { return m_workspaces->taxonomy(); }
    void setTaxonomySyncService(TaxonomyPuller *taxonomy);
    ReleaseFlagRefresher *releaseFlagService() const { return m_workspaces->releaseFlags(); }
    /// Set once by the start-up wiring; not owned.
    void setReleaseFlagService(ReleaseFlagRefresher *releaseFlags);
    /// Its word that the backend may be back starts a waiting retry at once. Not owned.
    void setBackendConnection(BackendConnection *connection);
    /// The build's configuration check; by default SupabaseConfig::configurationIssue on the
    /// raw configured values. Tests replace it.
    void setConfigurationCheck(std::function<std::optional<QString>()> check);
    void setTiming(const Timing &timing) { m_core->timing = timing; }
    /// Largest avatar or logo file accepted, in bytes.
    static constexpr qint64 maximumImageBytes = ProfileImages::maximumImageBytes;

    // State
    const AuthState &authState() const { return m_state->authState(); }
    bool isSignedIn() const { return m_state->authState().isSignedIn(); }
    QString userIdText() const { return m_state->authState().userIdText(); }
    QString userEmail() const { return m_state->authState().userEmail(); }
    std::optional<UserRole> userRole() const { return m_state->userRole(); }
    QString userRoleText() const;
    bool isOwnerOrAdmin() const { return userRole() && UserRoles::isOwnerOrAdmin(*userRole()); }
    std::optional<QUuid> workspaceId() const { return m_state->workspaceId(); }
    QString workspaceIdText() const;
    std::optional<QString> workspaceName() const { return m_state->workspaceName(); }
    QString workspaceNameText() const { return workspaceName().value_or(QString()); }
    std::optional<QUrl> workspaceLogoURL() const { return m_state->workspaceLogoURL(); }
    QUrl workspaceLogoUrlOrEmpty() const { return workspaceLogoURL().value_or(QUrl()); }
    const QList<WorkspaceOption> &workspaceOptions() const { return m_state->workspaceOptions(); }
    QVariantList workspaceOptionList() const;
    bool isSettingUpWorkspace() const { return m_state->isSettingUpWorkspace(); }
    std::optional<QString> workspaceSetupError() const { return m_state->workspaceSetupError(); }
    QString workspaceSetupErrorText() const { return workspaceSetupError().value_or(QString()); }
    qint64 dataGeneration() const { return m_state->dataGeneration(); }
    std::optional<QUuid> lastSignedInUserId() const { return m_state->lastSignedInUserId(); }
    qint64 authOperationGeneration() const { return m_watchdog->operationGeneration(); }
    /// Someone has signed in on this computer before.
    bool hasSignedInBefore() const;
    /// Whether the task following the backend's authentication events runs.
    bool hasAuthListener() const { return m_session->hasListener(); }

    // Derived values
    /// "full_name", else "name" of the metadata (trimmed), else the e-mail's local part, else "Account".
    QString userDisplayName() const { return displayNameFor(authState().user()); }
    static QString displayNameFor(const AuthUser *user);
    /// The metadata's "avatar_url", "picture" or "photo_url", else the cached one; writes the cache.
    std::optional<QUrl> userAvatarURL() const;
    QUrl userAvatarUrlOrEmpty() const { return userAvatarURL().value_or(QUrl()); }
    /// The workspace name trimmed, or "Workspace".
    QString workspaceDisplayName() const;

    // Timeouts and watchdog
    /// Marks an operation as started: `authenticating`, and after `seconds` — if this is still
    /// the latest operation and still `authenticating` — `error` with the message, or
    /// `signedOut` without one.
    void beginAuthOperation(const std::optional<QString> &message, const QString &context, double seconds);

    // Session restore, events and refreshes
    /// Adopts the session the backend client kept. Signs out only when none is kept or the
    /// backend refuses it: a session whose renewal needs a backend out of reach keeps the
    /// stored user signed in, in the workspaces last read, and is checked again later.
    QCoro::Task<> restoreSession();
    /// Whether a session check or post-sign-in sequence waits to be tried again.
    bool isRetryScheduled() const { return m_session->isRetryScheduled(); }
    /// Replaces the task that follows the backend's authentication events.
    void startAuthListener();
    QCoro::Task<> refreshCurrentUser();
    /// Adopts a session established outside the controller (web sign-in callback, e-mail code).
    QCoro::Task<> refreshExternalSession();

    // Workspaces
    void notePriorSessionUser(const QUuid &userId);
    QCoro::Task<> acceptPendingInvites();
    QCoro::Task<> loadWorkspaceMembership(QUuid userId);
    QCoro::Task<> retryWorkspaceSetup();
    QCoro::Task<> reloadWorkspaceAccess();
    QCoro::Task<> triggerTaxonomySync();
    QCoro::Task<> refreshReleaseFlags();
    /// Makes the option current; starts a release-flag refresh it does not wait for.
    void applyWorkspace(const WorkspaceOption &option);
    /// Switches to the listed workspace of that id and remembers it; unknown ids are ignored.
    QCoro::Task<> switchWorkspace(WorkspaceOption option);

    // Sign-in. Neither throws: the outcome is in authState.
    QCoro::Task<> signInWithEmail(QString email, QString password);
    /// `rawNonce` is the nonce whose SHA-256 the Apple request carried (AppleSignInNonce).
    QCoro::Task<> signInWithApple(AppleIdCredential credential, std::optional<QString> rawNonce);

    // Sign-out and account deletion
    void applySignedOutState();
    QCoro::Task<> signOut();
    /// Throws AccountDeletionError or the backend client's SupabaseError (transport).
    QCoro::Task<> deleteAccount();

    // Avatar and workspace logo. Throw ProfileImageError or the backend client's error.
    QCoro::Task<QUrl> uploadAvatar(QUrl fileUrl);
    QCoro::Task<> removeAvatar();
    QCoro::Task<QUrl> uploadWorkspaceLogo(QUrl fileUrl);
    QCoro::Task<> removeWorkspaceLogo();
    void clearCachedAvatarURL(const std::optional<QUuid> &userId);

    // For QML: start an operation without waiting for it.
    Q_INVOKABLE void requestSignInWithEmail(const QString &email, const QString &password);
    Q_INVOKABLE void requestSwitchWorkspace(const QString &workspaceId);
    Q_INVOKABLE void requestRetryWorkspaceSetup();
    Q_INVOKABLE void requestReloadWorkspaceAccess();
    Q_INVOKABLE void requestRefreshCurrentUser();
    Q_INVOKABLE void requestRefreshExternalSession();
    Q_INVOKABLE void requestSignOut();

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
    void authOperationGenerationChanged();
    void lastSignedInUserIdChanged();
    /// A default workspace creation of this sign-in finished (for loads waiting on it).
    void defaultWorkspaceCreationFinished();

private:
    SupabaseClient *m_client;
    Settings *m_settings;
    std::unique_ptr<WorkspaceDirectory> m_directory;
    std::unique_ptr<KnownWorkspaces> m_known;
    /// Who is signed in and where: what the jobs below share.
    std::unique_ptr<AuthSessionState> m_state;
    /// What the jobs share of the above.
    std::unique_ptr<AuthCore> m_core;
    std::unique_ptr<SessionWorkspaces> m_workspaces;
    std::unique_ptr<ProfileImages> m_images;
    /// The latest operation's time limit.
    std::unique_ptr<AuthWatchdog> m_watchdog;
    std::unique_ptr<AuthSessionFollower> m_session;
    std::unique_ptr<AuthSignIn> m_signIn;
    std::unique_ptr<AuthSignOut> m_signOut;
};
