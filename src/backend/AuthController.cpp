#include "backend/AuthController.h"
#include "platform/foundation/BackgroundTask.h"

#include "backend/AuthLogging.h"
#include "backend/BackendConnection.h"
#include "backend/KnownWorkspaces.h"
#include "backend/SupabaseConfig.h"
#include "backend/WorkspaceDirectory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/foundation/Waits.h"

#include <QJsonValue>

Q_LOGGING_CATEGORY(lcAuthController, "com.fernlake.Velto.AuthController")

using namespace Qt::StringLiterals;

namespace {

// A metadata value usable as text: a JSON string that is not blank, trimmed.
std::optional<QString> trimmedText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString avatarCacheKey(const QUuid &userId)
{
    return AuthController::userAvatarURLDefaultsPrefix + u'.' + UuidText::lower(userId);
}

} // namespace

AuthController::AuthController(
    SupabaseClient *client, Settings *settings, const Clock *clock, TaxonomyPuller *taxonomy, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_settings(settings)
    , m_clock(clock)
    , m_taxonomy(taxonomy)
    , m_directory(std::make_unique<WorkspaceDirectory>(client))
    , m_known(std::make_unique<KnownWorkspaces>(settings))
    , m_configurationCheck([] {
        return SupabaseConfig::configurationIssue(
            SupabaseConfig::rawURLString(), SupabaseConfig::rawAnonKey());
    })
{
}

AuthController::~AuthController()
{
    stopAuthListener();
    cancelRestoreRetry();
}

void AuthController::setTaxonomySyncService(TaxonomyPuller *taxonomy)
{
    m_taxonomy = taxonomy;
}

void AuthController::setReleaseFlagService(ReleaseFlagRefresher *releaseFlags)
{
    m_releaseFlags = releaseFlags;
}

bool AuthController::hasSignedInBefore() const
{
    return m_known->anyoneSignedInBefore();
}

void AuthController::setBackendConnection(BackendConnection *connection)
{
    m_connection = connection;
    // The backend answering again, or the network coming back, ends the wait before a retry.
    connect(connection, &BackendConnection::worthTryingAgain, this, [this] {
        if (m_restoreRetry)
            scheduleRestoreRetry(0);
    });
}

void AuthController::setConfigurationCheck(std::function<std::optional<QString>()> check)
{
    m_configurationCheck = std::move(check);
}

std::optional<QString> AuthController::configurationProblem() const
{
    return m_configurationCheck ? m_configurationCheck() : std::nullopt;
}

// --- Observable setters: each notifies only on a change ---

void AuthController::setAuthState(const AuthState &state)
{
    if (m_authState == state)
        return;
    m_authState = state;
    if (const AuthUser *user = state.user())
        m_known->keepUser(*user);
    if (m_authWatchdog && !state.isAuthenticating()) {
        m_authWatchdog->cancel();
        m_authWatchdog.reset();
    }
    Q_EMIT authStateChanged();
}

void AuthController::setUserRole(const std::optional<UserRole> &role)
{
    if (m_userRole == role)
        return;
    m_userRole = role;
    Q_EMIT userRoleChanged();
}

void AuthController::setWorkspaceId(const std::optional<QUuid> &id)
{
    if (m_workspaceId == id)
        return;
    m_workspaceId = id;
    Q_EMIT workspaceIdChanged();
}

void AuthController::setWorkspaceName(const std::optional<QString> &name)
{
    if (m_workspaceName == name)
        return;
    m_workspaceName = name;
    Q_EMIT workspaceNameChanged();
}

void AuthController::setWorkspaceLogoURL(const std::optional<QUrl> &url)
{
    if (m_workspaceLogoURL == url)
        return;
    m_workspaceLogoURL = url;
    Q_EMIT workspaceLogoURLChanged();
}

void AuthController::setWorkspaceOptions(const QList<WorkspaceOption> &options)
{
    if (m_workspaceOptions == options)
        return;
    m_workspaceOptions = options;
    Q_EMIT workspaceOptionsChanged();
}

void AuthController::setIsSettingUpWorkspace(bool value)
{
    if (m_isSettingUpWorkspace == value)
        return;
    m_isSettingUpWorkspace = value;
    Q_EMIT isSettingUpWorkspaceChanged();
}

void AuthController::setWorkspaceSetupError(const std::optional<QString> &error)
{
    if (m_workspaceSetupError == error)
        return;
    m_workspaceSetupError = error;
    Q_EMIT workspaceSetupErrorChanged();
}

void AuthController::setLastSignedInUserId(const std::optional<QUuid> &id)
{
    if (m_lastSignedInUserId == id)
        return;
    m_lastSignedInUserId = id;
    Q_EMIT lastSignedInUserIdChanged();
}

void AuthController::clearWorkspace()
{
    setUserRole(std::nullopt);
    setWorkspaceId(std::nullopt);
    setWorkspaceName(std::nullopt);
    setWorkspaceLogoURL(std::nullopt);
}

// --- Values for display ---

QString AuthController::userRoleText() const
{
    return m_userRole ? UserRoles::rawValue(*m_userRole) : QString();
}

QString AuthController::workspaceIdText() const
{
    return m_workspaceId ? UuidText::lower(*m_workspaceId) : QString();
}

QVariantList AuthController::workspaceOptionList() const
{
    QVariantList list;
    for (const WorkspaceOption &option : m_workspaceOptions)
        list.append(QVariant::fromValue(option));
    return list;
}

QString AuthController::displayNameFor(const AuthUser *user)
{
    if (!user)
        return u"Account"_s;
    for (const QString &key : {u"full_name"_s, u"name"_s}) {
        if (const std::optional<QString> name = trimmedText(user->userMetadata.value(key)))
            return *name;
    }
    if (!user->email.isEmpty()) {
        const qsizetype at = user->email.indexOf(u'@');
        const QString localPart = at < 0 ? user->email : user->email.left(at);
        if (!localPart.trimmed().isEmpty())
            return localPart;
    }
    return u"Account"_s;
}

std::optional<QUrl> AuthController::userAvatarURL() const
{
    const AuthUser *user = m_authState.user();
    if (!user)
        return std::nullopt;
    for (const QString &key : {u"avatar_url"_s, u"picture"_s, u"photo_url"_s}) {
        const std::optional<QString> text = trimmedText(user->userMetadata.value(key));
        if (!text)
            continue;
        const QUrl url(*text, QUrl::StrictMode);
        if (!url.isValid())
            continue;
        m_settings->setValue(avatarCacheKey(user->id), url.toString(QUrl::FullyEncoded));
        return url;
    }
    const std::optional<QString> cached = m_settings->text(avatarCacheKey(user->id));
    if (!cached)
        return std::nullopt;
    const QUrl url(*cached, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString AuthController::workspaceDisplayName() const
{
    const QString trimmed = m_workspaceName.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? u"Workspace"_s : trimmed;
}

void AuthController::clearCachedAvatarURL(const std::optional<QUuid> &userId)
{
    if (userId)
        m_settings->remove(avatarCacheKey(*userId));
}

// --- Watchdog ---

void AuthController::beginAuthOperation(
    const std::optional<QString> &message, const QString &context, double seconds)
{
    // A newer operation decides the state; a pending retry of an offline restore would not.
    cancelRestoreRetry();
    // Wraps around rather than overflowing.
    m_authOperationGeneration = qint64(quint64(m_authOperationGeneration) + 1);
    Q_EMIT authOperationGenerationChanged();
    const qint64 generation = m_authOperationGeneration;
    setAuthState(AuthState::authenticating());
    if (m_authWatchdog)
        m_authWatchdog->cancel();
    const CancellationToken watchdog;
    m_authWatchdog = watchdog;

    BackgroundTask::detach([](QPointer<AuthController> self, QPointer<const Clock> clock, qint64 generation,
                               std::optional<QString> message, QString context, double seconds,
                               CancellationToken token) -> QCoro::Task<> {
        if (clock) {
            const QDateTime deadline = clock->now().addMSecs(qint64(seconds * 1000));
            co_await Waits::waitUntil(clock.data(), deadline, token);
        }
        if (!self || self->m_authOperationGeneration != generation || !self->m_authState.isAuthenticating())
            co_return;
        self->setAuthState(message ? AuthState::error(*message) : AuthState::signedOut());
        authWarning() << u"⚠️ Auth operation timed out: "_s << context;
    }(QPointer<AuthController>(this), m_clock, generation, message, context, seconds, watchdog));
}

// --- For QML ---

void AuthController::requestSignInWithEmail(const QString &email, const QString &password)
{
    BackgroundTask::detach(signInWithEmail(email, password));
}

void AuthController::requestSwitchWorkspace(const QString &workspaceId)
{
    const std::optional<QUuid> id = UuidText::parse(workspaceId);
    if (!id)
        return;
    WorkspaceOption option;
    option.id = *id;
    BackgroundTask::detach(switchWorkspace(option));
}

void AuthController::requestRetryWorkspaceSetup()
{
    BackgroundTask::detach(retryWorkspaceSetup());
}

void AuthController::requestReloadWorkspaceAccess()
{
    BackgroundTask::detach(reloadWorkspaceAccess());
}

void AuthController::requestRefreshCurrentUser()
{
    BackgroundTask::detach(refreshCurrentUser());
}

void AuthController::requestRefreshExternalSession()
{
    BackgroundTask::detach(refreshExternalSession());
}

void AuthController::requestSignOut()
{
    BackgroundTask::detach(signOut());
}
