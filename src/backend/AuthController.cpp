#include "backend/AuthController.h"
#include "platform/foundation/BackgroundTask.h"

#include "backend/AuthLogging.h"
#include "backend/AuthSessionState.h"
#include "backend/KnownWorkspaces.h"
#include "backend/WorkspaceDirectory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"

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

} // namespace

AuthController::AuthController(
    SupabaseClient *client, Settings *settings, const Clock *clock, TaxonomyPuller *taxonomy, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_settings(settings)
    , m_directory(std::make_unique<WorkspaceDirectory>(client))
    , m_known(std::make_unique<KnownWorkspaces>(settings))
    , m_state(std::make_unique<AuthSessionState>(*m_known))
    , m_core(std::make_unique<AuthCore>(
          AuthCore {client, settings, clock, *m_directory, *m_known, *m_state, {}}))
    , m_workspaces(std::make_unique<SessionWorkspaces>(*m_core, taxonomy))
    , m_images(std::make_unique<ProfileImages>(*m_state, client, settings, clock, *m_directory))
    // Before the session's change is passed on: an operation's wait ends as the state leaves it.
    , m_watchdog(std::make_unique<AuthWatchdog>(*m_state, clock))
    , m_session(std::make_unique<AuthSessionFollower>(*m_core, *m_watchdog, *m_workspaces))
    , m_signIn(std::make_unique<AuthSignIn>(*m_core, *m_session))
    , m_signOut(std::make_unique<AuthSignOut>(*m_core, *m_session))
{
    connect(m_state.get(), &AuthSessionState::authStateChanged, this, &AuthController::authStateChanged);
    connect(m_watchdog.get(), &AuthWatchdog::operationGenerationChanged, this,
        &AuthController::authOperationGenerationChanged);
    connect(m_state.get(), &AuthSessionState::userRoleChanged, this, &AuthController::userRoleChanged);
    connect(m_state.get(), &AuthSessionState::workspaceIdChanged, this, &AuthController::workspaceIdChanged);
    connect(
        m_state.get(), &AuthSessionState::workspaceNameChanged, this, &AuthController::workspaceNameChanged);
    connect(m_state.get(), &AuthSessionState::workspaceLogoURLChanged, this,
        &AuthController::workspaceLogoURLChanged);
    connect(m_state.get(), &AuthSessionState::workspaceOptionsChanged, this,
        &AuthController::workspaceOptionsChanged);
    connect(m_state.get(), &AuthSessionState::isSettingUpWorkspaceChanged, this,
        &AuthController::isSettingUpWorkspaceChanged);
    connect(m_state.get(), &AuthSessionState::workspaceSetupErrorChanged, this,
        &AuthController::workspaceSetupErrorChanged);
    connect(m_state.get(), &AuthSessionState::dataGenerationChanged, this,
        &AuthController::dataGenerationChanged);
    connect(m_state.get(), &AuthSessionState::lastSignedInUserIdChanged, this,
        &AuthController::lastSignedInUserIdChanged);
    connect(m_workspaces.get(), &SessionWorkspaces::defaultWorkspaceCreationFinished, this,
        &AuthController::defaultWorkspaceCreationFinished);
}

AuthController::~AuthController() = default;

void AuthController::setTaxonomySyncService(TaxonomyPuller *taxonomy)
{
    m_workspaces->setTaxonomy(taxonomy);
}

void AuthController::setReleaseFlagService(ReleaseFlagRefresher *releaseFlags)
{
    m_workspaces->setReleaseFlags(releaseFlags);
}

bool AuthController::hasSignedInBefore() const
{
    return m_known->anyoneSignedInBefore();
}

void AuthController::setBackendConnection(BackendConnection *connection)
{
    m_session->setBackendConnection(connection);
}

void AuthController::setConfigurationCheck(std::function<std::optional<QString>()> check)
{
    m_signIn->setConfigurationCheck(std::move(check));
}

// --- Values for display ---

QString AuthController::userRoleText() const
{
    return m_state->userRole() ? UserRoles::rawValue(*m_state->userRole()) : QString();
}

QString AuthController::workspaceIdText() const
{
    return m_state->workspaceId() ? UuidText::lower(*m_state->workspaceId()) : QString();
}

QVariantList AuthController::workspaceOptionList() const
{
    QVariantList list;
    for (const WorkspaceOption &option : m_state->workspaceOptions())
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
    const AuthUser *user = m_state->authState().user();
    if (!user)
        return std::nullopt;
    for (const QString &key : {u"avatar_url"_s, u"picture"_s, u"photo_url"_s}) {
        const std::optional<QString> text = trimmedText(user->userMetadata.value(key));
        if (!text)
            continue;
        const QUrl url(*text, QUrl::StrictMode);
        if (!url.isValid())
            continue;
        m_settings->setValue(ProfileImages::avatarCacheKey(user->id), url.toString(QUrl::FullyEncoded));
        return url;
    }
    const std::optional<QString> cached = m_settings->text(ProfileImages::avatarCacheKey(user->id));
    if (!cached)
        return std::nullopt;
    const QUrl url(*cached, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString AuthController::workspaceDisplayName() const
{
    const QString trimmed = m_state->workspaceName().value_or(QString()).trimmed();
    return trimmed.isEmpty() ? u"Workspace"_s : trimmed;
}

// --- Sign-in ---

QCoro::Task<> AuthController::signInWithEmail(QString email, QString password)
{
    return m_signIn->signInWithEmail(std::move(email), std::move(password));
}

QCoro::Task<> AuthController::signInWithApple(AppleIdCredential credential, std::optional<QString> rawNonce)
{
    return m_signIn->signInWithApple(std::move(credential), std::move(rawNonce));
}

// --- Sign-out and account deletion ---

QCoro::Task<> AuthController::signOut()
{
    return m_signOut->signOut();
}

QCoro::Task<> AuthController::deleteAccount()
{
    return m_signOut->deleteAccount();
}

// --- Avatar and workspace logo ---

QCoro::Task<QUrl> AuthController::uploadAvatar(QUrl fileUrl)
{
    return m_images->uploadAvatar(std::move(fileUrl));
}

QCoro::Task<> AuthController::removeAvatar()
{
    return m_images->removeAvatar();
}

QCoro::Task<QUrl> AuthController::uploadWorkspaceLogo(QUrl fileUrl)
{
    return m_images->uploadWorkspaceLogo(std::move(fileUrl));
}

QCoro::Task<> AuthController::removeWorkspaceLogo()
{
    return m_images->removeWorkspaceLogo();
}

void AuthController::clearCachedAvatarURL(const std::optional<QUuid> &userId)
{
    m_images->clearCachedAvatarURL(userId);
}

// --- Workspaces ---

QCoro::Task<> AuthController::acceptPendingInvites()
{
    return m_workspaces->acceptPendingInvites();
}

QCoro::Task<> AuthController::loadWorkspaceMembership(QUuid userId)
{
    return m_workspaces->loadWorkspaceMembership(userId);
}

QCoro::Task<> AuthController::retryWorkspaceSetup()
{
    return m_workspaces->retryWorkspaceSetup();
}

QCoro::Task<> AuthController::triggerTaxonomySync()
{
    return m_workspaces->triggerTaxonomySync();
}

QCoro::Task<> AuthController::refreshReleaseFlags()
{
    return m_workspaces->refreshReleaseFlags();
}

void AuthController::applyWorkspace(const WorkspaceOption &option)
{
    m_workspaces->applyWorkspace(option);
}

QCoro::Task<> AuthController::switchWorkspace(WorkspaceOption option)
{
    return m_workspaces->switchWorkspace(std::move(option));
}

// --- Watchdog ---

void AuthController::beginAuthOperation(
    const std::optional<QString> &message, const QString &context, double seconds)
{
    m_session->beginOperation(message, context, seconds);
}

// --- Session restore, events and refreshes ---

QCoro::Task<> AuthController::restoreSession()
{
    return m_session->restoreSession();
}

void AuthController::startAuthListener()
{
    m_session->startListener();
}

QCoro::Task<> AuthController::refreshCurrentUser()
{
    return m_session->refreshCurrentUser();
}

QCoro::Task<> AuthController::refreshExternalSession()
{
    return m_session->refreshExternalSession();
}

void AuthController::notePriorSessionUser(const QUuid &userId)
{
    m_session->notePriorSessionUser(userId);
}

QCoro::Task<> AuthController::reloadWorkspaceAccess()
{
    return m_session->reloadWorkspaceAccess();
}

void AuthController::applySignedOutState()
{
    m_session->applySignedOutState();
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
