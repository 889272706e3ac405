#include "app/VeltoApp.h"

#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/StoreModels.h"
#include "app/StoreOpener.h"
#include "app/backup/BackupSettingsModel.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreBackups.h"
#include "backend/AuthController.h"
#include "backend/SharedBackendClient.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/updates/UpdateFeed.h"
#include "platform/updates/UpdaterService.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "timer/TimerEngine.h"
#include "ui/shell/IdlePromptModel.h"

#include <QApplication>
#include <QQuickStyle>
#include <QTimer>
#include <QVersionNumber>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcApp, "com.fernlake.Velto.App")

#ifndef VELTO_VERSION
#define VELTO_VERSION "0"
#endif
#ifndef VELTO_BUILD_NUMBER
#define VELTO_BUILD_NUMBER "0"
#endif

namespace {
const QString menuBarDisplayModeKey = u"menuBarDisplayMode"_s;
const QString appAccentColorHexKey = u"appAccentColorHex"_s;
} // namespace

const QString VeltoApp::degradedPersistenceText
    = u"Velto could not open or rebuild the local database, so this session is using a temporary recovery "
      u"store. "
      "Sign in to sync server data, avoid starting new timers in this session, and restart Velto after "
      "updating. "
      "New local changes made before quitting this recovery session may not be saved."_s;

void VeltoApp::configureApplication()
{
    QCoreApplication::setOrganizationName(u"fernlake"_s);
    QCoreApplication::setOrganizationDomain(u"fernlake.com"_s);
    QCoreApplication::setApplicationName(u"Velto"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Velto"_s);
    QGuiApplication::setDesktopFileName(u"com.fernlake.Velto"_s);
#ifndef Q_OS_MACOS
    // Fusion draws with the application palette, which carries the chosen appearance.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        QQuickStyle::setStyle(u"Fusion"_s);
#endif
}

VeltoApp::VeltoApp(AppEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_settings(m_environment.settingsFilePath.isEmpty()
              ? new Settings(this)
              : new Settings(m_environment.settingsFilePath, this))
    , m_notificationCenter(new NotificationCenter(this))
    , m_clock(new SystemClock(this))
    , m_errorReporting(new ErrorReporting(this))
    , m_appearance(new AppearanceController(m_settings, this))
    , m_statusItem(new StatusItem(this))
    , m_storeOpener(std::make_unique<StoreOpener>(m_errorReporting, m_clock, storeModelTypes()))
    , m_scenes(new AppScenes(this))
    , m_commands(new AppCommands(this))
    , m_storeBackups(new StoreBackups(
          {m_settings, m_clock, m_notificationCenter, m_errorReporting}, m_environment.storePath, this))
{
    connect(m_storeBackups, &StoreBackups::restartRequested, this, [this] {
        // The screen promises a restart: end this process, and main starts the next one.
        QTimer::singleShot(500, this, [this] {
            m_restartRequested = true;
            QCoreApplication::quit();
        });
    });
    m_settings->watch(appAccentColorHexKey, this, [this] { Q_EMIT appAccentColorHexChanged(); });

    if (!m_environment.underTestHarness) {
        ErrorReportingConfig config = ErrorReportingConfig::fromEnvironment();
        config.eventLogPath = VeltoLogging::logFolder() + u"/error-events.jsonl"_s;
        config.shortVersion = QCoreApplication::applicationVersion();
        config.buildVersion = QStringLiteral(VELTO_BUILD_NUMBER);
        m_errorReporting->start(config);
    }
    m_appearance->applyStoredAppearance();
}

VeltoApp::~VeltoApp()
{
    // The windows bind to this object and its services: they go first, while all is whole.
    delete m_scenes;
    delete m_signInViewModel;
    delete m_services;
}

QObject *VeltoApp::backupSettings() const
{
    return m_storeBackups->settingsModel();
}

AuthController *VeltoApp::authController() const
{
    return m_services ? m_services->authController() : nullptr;
}

void VeltoApp::start()
{
    // Without a tray nothing would be left to bring a closed main window back.
    QGuiApplication::setQuitOnLastWindowClosed(!m_statusItem->isTrayAvailable());
    m_scenes->declare();
}

QString VeltoApp::displayModeRaw() const
{
    return m_settings->text(menuBarDisplayModeKey).value_or(u"currentEntry"_s);
}

QString VeltoApp::appearanceMode() const
{
    return m_settings->text(AppearanceController::settingsKey).value_or(AppearanceController::defaultMode);
}

QString VeltoApp::appAccentColorHex() const
{
    return m_settings->text(appAccentColorHexKey).value_or(u"#007AFF"_s);
}

bool VeltoApp::isMenuPresented() const
{
    return m_statusItem->isPresented();
}

UpdaterService *VeltoApp::updaterService()
{
    if (!m_updaterService) {
        m_updaterService = new UpdaterService(UpdateFeed::feedUrlFromEnvironment(),
            QVersionNumber::fromString(QCoreApplication::applicationVersion()), this);
    }
    return m_updaterService;
}

void VeltoApp::showMainWindow()
{
    m_scenes->showMainWindow();
}

void VeltoApp::dismissRecoveryAlert()
{
    if (m_degradedPersistenceMessage.isEmpty())
        return;
    m_degradedPersistenceMessage.clear();
    Q_EMIT degradedPersistenceMessageChanged();
}

void VeltoApp::openUrl(const QUrl &url)
{
    // The query may carry a sign-in code: only the scheme and host go to the log.
    veltoLog(lcApp, "VeltoApp") << "Opening URL " << url.scheme() << "://" << url.host();
    Q_EMIT urlReceived(url);
    // Timer deep links and integration callbacks are claimed by their areas as they land;
    // every other URL is a sign-in callback: the browser sign-in waiting for it takes it first.
    if (url.scheme() == u"velto"_s && url.host() == u"timer"_s)
        return;
    if (m_webAuthentication && m_webAuthentication->handleCallback(url))
        return;
    BackgroundTask::start(this, [url](QPointer<VeltoApp> self, CancellationToken) -> QCoro::Task<> {
        if (self)
            co_await self->handleSignInCallback(url);
    });
}

QCoro::Task<> VeltoApp::handleSignInCallback(QUrl url)
{
    QPointer<VeltoApp> self(this);
    try {
        co_await sharedBackendClient()->auth().exchangeCodeForSession(url);
    } catch (const std::exception &error) {
        veltoWarning(lcApp, "VeltoApp")
            << "⚠️ Failed to load auth session from callback URL: " << error.what();
    }
    if (!self)
        co_return;
    if (AuthController *auth = authController())
        co_await auth->refreshExternalSession();
}

void VeltoApp::performStartup()
{
    // Under a test harness no store is opened and no service is created.
    // The main window's placeholder starts this each time it appears: one run per process.
    if (m_environment.underTestHarness || m_modelContainer || m_startupRunning) {
        Q_EMIT startupFinished();
        return;
    }
    m_startupRunning = true;
    BackgroundTask::start(this, [](QPointer<VeltoApp> self, CancellationToken) -> QCoro::Task<> {
        if (self)
            co_await self->runStartup();
    });
}

QCoro::Task<> VeltoApp::runStartup()
{
    QPointer<VeltoApp> self(this);
    // A restore chosen in the last session replaces the store before anything opens it.
    PendingRestore::apply(m_environment.storePath);
    StoreOpenOutcome outcome = co_await m_storeOpener->openInBackground(m_environment.storePath);
    if (!self)
        co_return;
    std::unique_ptr<ModelContainer> container
        = outcome.error ? openFallbackStore(outcome.error->message()) : std::move(outcome.result.container);
    configureServices(std::move(container));
    m_storeBackups->start(
        m_modelContainer.get(), authController(), outcome.error ? std::nullopt : outcome.result.backupPath);
    Q_EMIT backupSettingsChanged();
    veltoLog(lcApp, "App") << "Velto started; pid=" << QCoreApplication::applicationPid();
    m_startupRunning = false;
    Q_EMIT startupFinished();
}

std::unique_ptr<ModelContainer> VeltoApp::openFallbackStore(const QString &reason)
{
    m_errorReporting->captureFailure({u"StoreError"_s, reason}, u"model_container_startup_failure"_s);
    veltoWarning(lcApp, "VeltoApp") << "Persistent ModelContainer unavailable after reset: " << reason
                                    << ". Launching with an in-memory store.";
    m_degradedPersistenceMessage = degradedPersistenceText;
    Q_EMIT degradedPersistenceMessageChanged();
    try {
        return m_storeOpener->openInMemory();
    } catch (const StoreError &error) {
        m_errorReporting->captureFailure(
            {u"StoreError"_s, error.message()}, u"model_container_ephemeral_startup_failure"_s);
        // Without any store the program cannot run.
        qFatal("Failed to create fallback in-memory ModelContainer: %s", qPrintable(error.message()));
    }
}

void VeltoApp::configureServices(std::unique_ptr<ModelContainer> container)
{
    // Storing the container comes last: the scenes show their real content from then on.
    AppServices::Shared shared;
    shared.client = sharedBackendClient();
    shared.settings = m_settings;
    shared.clock = m_clock;
    shared.notifications = m_notificationCenter;
    shared.errorReporting = m_errorReporting;
    m_services = new AppServices(container->mainContext(), shared, this);
    m_webAuthentication = new BrowserWebAuthenticationSession(this);
    m_signInViewModel = new SignInViewModel(
        {m_services->authController(), shared.client, m_webAuthentication, m_clock, {}}, this);
    m_idlePromptModel = new IdlePromptModel(m_services->timerEngine(), this);
    connectSessionHandOvers();
    m_modelContainer = std::move(container);
    Q_EMIT readyChanged();
    BackgroundTask::start(this, [](QPointer<VeltoApp> self, CancellationToken) -> QCoro::Task<> {
        if (self)
            co_await self->followUpSession();
    });
}

void VeltoApp::connectSessionHandOvers()
{
    AuthController *auth = m_services->authController();
    TimerEngine *timer = m_services->timerEngine();
    // The timer follows the signed-in user and the current workspace, and with them the server:
    // only a change of either is handed over, not every step of a sign-in.
    auto last = std::make_shared<std::pair<std::optional<QUuid>, std::optional<QUuid>>>();
    const auto handOver = [auth, timer, last] {
        const QString userText = auth->userIdText();
        const std::optional<QUuid> userId
            = userText.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid::fromString(userText));
        const std::pair current {userId, auth->workspaceId()};
        if (current == *last)
            return;
        *last = current;
        timer->startRealtimeSync(current.first, current.second);
    };
    connect(auth, &AuthController::authStateChanged, timer, handOver);
    connect(auth, &AuthController::workspaceIdChanged, timer, handOver);
}

QCoro::Task<> VeltoApp::followUpSession()
{
    QPointer<VeltoApp> self(this);
    // The launch-time restore: the stored session, if any, comes back before anything else.
    co_await m_services->authController()->restoreSession();
    if (!self)
        co_return;
    m_initialSessionRestoreCompleted = true;
    Q_EMIT initialSessionRestoreCompletedChanged();
}
