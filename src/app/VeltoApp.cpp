#include "app/VeltoApp.h"

#include "ai/AIReportService.h"
#include "ai/AIReportSystemIntegration.h"
#include "app/AppCommands.h"
#include "app/AppComposition.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/AppShortcuts.h"
#include "app/SessionHandOvers.h"
#include "app/StoreModels.h"
#include "app/StoreOpener.h"
#include "app/TimerDeepLinkRouter.h"
#include "app/backup/BackupSettingsModel.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreBackups.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/SharedBackendClient.h"
#include "kit/controls/ControlKitStyle.h"
#include "models/LoadedTaskBases.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/floatingpanel/FloatingPanelLayer.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/frontmost/X11FrontmostLayer.h"
#include "platform/memory/HeapRelease.h"
#include "platform/memory/MemoryPressureSource.h"
#include "platform/shortcuts/X11GlobalShortcutRegistrar.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/updates/UpdateFeed.h"
#include "platform/updates/UpdaterService.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "settings/SettingsEnvironment.h"
#include "sync/TaxonomySyncService.h"
#include "timer/TimerEngine.h"
#include "tracking/views/palette/CommandPaletteLauncher.h"
#include "voice/VoiceTrace.h"
#include "workmanagement/WorkManagementService.h"

#include <QApplication>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTimer>
#include <QVersionNumber>

#include <utility>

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
/// As many entries as a rescued store can hand back at once.
constexpr int rescuedEntriesUploadLimit = 500;
} // namespace

const QString VeltoApp::degradedPersistenceText
    = u"Velto could not open or rebuild the local database, so this session is using a temporary recovery "
      u"store. "
      "Sign in to sync server data, avoid starting new timers in this session, and restart Velto after "
      "updating. "
      "New local changes made before quitting this recovery session may not be saved."_s;

void VeltoApp::configureApplication()
{
    HeapRelease::configureProcess();
    QCoreApplication::setOrganizationName(u"fernlake"_s);
    QCoreApplication::setOrganizationDomain(u"fernlake.com"_s);
    QCoreApplication::setApplicationName(u"Velto"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Velto"_s);
    QGuiApplication::setDesktopFileName(u"com.fernlake.Velto"_s);
    // Every window draws with the control kit, which reads the application palette that carries
    // the chosen appearance.
    ControlKitStyle::use();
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
    , m_storeOpener(std::make_unique<StoreOpener>(m_errorReporting, m_clock, storeModelTypes(),
          StoreOpener::defaultBusyPatience, launchLoadPhases(m_clock->now())))
    , m_scenes(new AppScenes(this))
    , m_commands(new AppCommands(this))
    , m_shortcutRegistrar(m_environment.makeShortcutRegistrar
              ? m_environment.makeShortcutRegistrar(m_settings, this)
              : new X11GlobalShortcutRegistrar(m_settings, this))
    , m_shortcuts(new AppShortcuts(this, m_shortcutRegistrar))
    , m_frontmost(std::make_unique<X11FrontmostLayer>())
    , m_timerLinks(std::make_unique<TimerDeepLinkRouter>(m_notificationCenter, m_frontmost.get()))
    , m_aiReports(makeAIReports())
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
    // Released after the launch's upload passes, rescued entries have no other pass to go up with.
    connect(m_storeBackups, &StoreBackups::rescuedEntriesReleased, this, [this] {
        if (m_composition)
            m_composition->services()->timerEngine()->uploadSoon(rescuedEntriesUploadLimit);
    });
    m_settings->watch(appAccentColorHexKey, this, [this] { Q_EMIT appAccentColorHexChanged(); });
    connect(
        this, &VeltoApp::initialSessionRestoreCompletedChanged, this, &VeltoApp::updateStatusItemVisibility);
    observeAppNotifications();
    makeCommandPaletteLauncher();
    // Links and command-line requests of the launch wait for the handler, made with the services.
    m_timerLinks->holdUntilHandlerListens();

    if (!m_environment.underTestHarness) {
        ErrorReportingConfig config = ErrorReportingConfig::fromEnvironment();
        config.eventLogPath = VeltoLogging::logFolder() + u"/error-events.jsonl"_s;
        config.shortVersion = QCoreApplication::applicationVersion();
        config.buildVersion = QStringLiteral(VELTO_BUILD_NUMBER);
        m_errorReporting->start(config);
    }
    m_appearance->applyStoredAppearance();
}

AIReportSystemIntegration *VeltoApp::makeAIReports()
{
    AIReportSystemIntegration::Dependencies deps;
    deps.client = sharedBackendClient();
    deps.clock = m_clock;
    deps.center = m_notificationCenter;
    deps.settings = m_settings;
    deps.showMainWindow = [this] { showMainWindow(); };
    deps.isInForeground = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    deps.makeMemoryPressureSource = [](QObject *parent) { return new LowMemoryMonitorSource(parent); };
    deps.pasteboards = AIReportServicesProvider::desktopPasteboards(m_notificationCenter);
    return new AIReportSystemIntegration(std::move(deps), this);
}

VeltoApp::~VeltoApp()
{
    // The windows bind to this object and its services: they go first, while all is whole.
    delete m_commandPaletteLauncher;
    delete m_scenes;
    delete m_composition;
}

AppServices *VeltoApp::services() const
{
    return m_composition ? m_composition->services() : nullptr;
}

AuthController *VeltoApp::authController() const
{
    return m_composition ? m_composition->services()->authController() : nullptr;
}

QObject *VeltoApp::backendConnection() const
{
    return m_composition ? m_composition->services()->backendConnection() : nullptr;
}

QObject *VeltoApp::taxonomySyncService() const
{
    return m_composition ? m_composition->services()->taxonomySyncService() : nullptr;
}

SignInViewModel *VeltoApp::signInViewModel() const
{
    return m_composition ? m_composition->signInViewModel() : nullptr;
}

QObject *VeltoApp::idlePromptModel() const
{
    return m_composition ? m_composition->idlePromptModel() : nullptr;
}

QObject *VeltoApp::menuBarExtra() const
{
    return m_composition ? m_composition->menuBarExtra() : nullptr;
}

QObject *VeltoApp::mainWindowModel() const
{
    return m_composition ? m_composition->mainWindowModel() : nullptr;
}

QObject *VeltoApp::mainWindowPalette() const
{
    return m_composition ? m_composition->mainWindowPalette() : nullptr;
}

QObject *VeltoApp::sidebarEnvironment() const
{
    return m_composition ? m_composition->sidebarEnvironment() : nullptr;
}

QObject *VeltoApp::taskListModel() const
{
    return m_composition ? m_composition->taskListModel() : nullptr;
}

QObject *VeltoApp::summaryModel() const
{
    return m_composition ? m_composition->summaryModel() : nullptr;
}

QObject *VeltoApp::editorEnvironment() const
{
    return m_composition ? m_composition->editorEnvironment() : nullptr;
}

QObject *VeltoApp::clientsEnvironment() const
{
    return m_composition ? m_composition->clientsEnvironment() : nullptr;
}

QObject *VeltoApp::summaryEnvironment() const
{
    return m_composition ? m_composition->summaryEnvironment() : nullptr;
}

QObject *VeltoApp::sheets() const
{
    return m_composition ? m_composition->sheets() : nullptr;
}

QObject *VeltoApp::estimates() const
{
    return m_composition ? m_composition->estimates() : nullptr;
}

QObject *VeltoApp::activityRules() const
{
    return m_composition ? m_composition->activityRules() : nullptr;
}

QObject *VeltoApp::invoices() const
{
    return m_composition ? m_composition->invoices() : nullptr;
}

QObject *VeltoApp::team() const
{
    return m_composition ? m_composition->team() : nullptr;
}

QObject *VeltoApp::externalWork() const
{
    return m_composition ? m_composition->externalWork() : nullptr;
}

QObject *VeltoApp::aiReportsList() const
{
    return m_composition ? m_composition->aiReportsList() : nullptr;
}

QObject *VeltoApp::assistantEnvironment() const
{
    return m_composition ? m_composition->assistantEnvironment() : nullptr;
}

QObject *VeltoApp::newTaskSheetPresenter() const
{
    return m_composition ? m_composition->newTaskSheetPresenter() : nullptr;
}

QObject *VeltoApp::externalWorkAssociationPresenter() const
{
    return m_composition ? m_composition->externalWorkAssociationPresenter() : nullptr;
}

QObject *VeltoApp::invoiceListEnvironment() const
{
    return m_composition ? m_composition->invoiceListEnvironment() : nullptr;
}

QObject *VeltoApp::invoiceDetailEnvironment() const
{
    return m_composition ? m_composition->invoiceDetailEnvironment() : nullptr;
}

QObject *VeltoApp::reportSheetPresenter() const
{
    return m_composition ? m_composition->reportSheetPresenter() : nullptr;
}

QObject *VeltoApp::sendInvoiceSheetPresenter() const
{
    return m_composition ? m_composition->sendInvoiceSheetPresenter() : nullptr;
}

QObject *VeltoApp::trackingLedger() const
{
    return m_composition ? m_composition->trackingLedger() : nullptr;
}

QObject *VeltoApp::settingsEnvironment() const
{
    return m_composition ? m_composition->settingsEnvironment() : nullptr;
}

QObject *VeltoApp::backupSettings() const
{
    return m_storeBackups->settingsModel();
}

void VeltoApp::start()
{
    // Without a tray nothing would be left to bring a closed main window back.
    QGuiApplication::setQuitOnLastWindowClosed(!m_statusItem->isTrayAvailable());
    // The main window is built again after the person closed it; each one reports its appearance.
    connect(m_scenes, &AppScenes::windowCreated, this, [this](const QString &identifier, QQuickWindow *main) {
        if (identifier != AppScenes::mainIdentifier)
            return;
        connect(main, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible && isReady())
                mainContentAppeared();
        });
        connect(this, &VeltoApp::readyChanged, main, [this, main] {
            if (main->isVisible() && isReady())
                mainContentAppeared();
        });
    });
    // The store opens on its worker thread while the windows are made: opening a store of years
    // takes longer than making them.
    if (!m_environment.underTestHarness)
        performStartup();
    m_rendererChoice.apply();
    // The icon waits for its popover and menu: clicked before they are made, it would open nothing.
    connect(m_scenes, &AppScenes::declared, this, &VeltoApp::updateStatusItemVisibility);
    m_scenes->declare();
    updateStatusItemVisibility();
}

void VeltoApp::mainContentAppeared()
{
    // The appearance action runs at every appearance; the shortcuts and the launch-time
    // restore belong to the process and run once.
    m_appearance->applyStoredAppearance();
    m_composition->sessionHandOvers()->handOverOnAppearance();
    m_shortcuts->setUp();
    m_aiReports->startSystemIntegration();
    if (m_launchFollowUpStarted)
        return;
    m_launchFollowUpStarted = true;
    BackgroundTask::start(this, [](QPointer<VeltoApp> self, CancellationToken) -> QCoro::Task<> {
        if (self)
            co_await self->m_composition->sessionHandOvers()->followUpLaunch();
    });
}

void VeltoApp::observeAppNotifications()
{
    m_observations.push_back(m_notificationCenter->observe(
        AppNotificationName::appReturnURL, this, [this](const AppNotification &notification) {
            if (const std::optional<QUrl> url = notification.objectAs<QUrl>())
                openUrl(url->toString(QUrl::FullyEncoded));
        }));
    m_observations.push_back(m_notificationCenter->observe(
        AppNotificationName::presentExternalWorkProjectAssociation, this, [this](const AppNotification &) {
            // The main window presents the sheet itself; with no main window open nobody answers.
            QQuickWindow *main = m_scenes->window(AppScenes::mainIdentifier);
            if (main && main->isVisible())
                showMainWindow();
        }));
}

bool VeltoApp::statusItemVisible(bool initialSessionRestoreCompleted, bool signedIn)
{
    return !initialSessionRestoreCompleted || signedIn;
}

void VeltoApp::updateStatusItemVisibility()
{
    const AuthController *auth = authController();
    m_statusItem->setVisible(m_scenes->isDeclared()
        && statusItemVisible(m_initialSessionRestoreCompleted, auth && auth->isSignedIn()));
}

void VeltoApp::handleSignInStateChange()
{
    const bool signedIn = authController()->isSignedIn();
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    m_commands->setSignedIn(signedIn);
    updateStatusItemVisibility();
    // Every sign-in, sign-out or failure closes the popover, whose content belonged to the old state.
    QTimer::singleShot(100, this, [this] { setMenuPresented(false); });
}

void VeltoApp::setMenuPresented(bool presented)
{
    m_statusItem->setPresented(presented);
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

void VeltoApp::quitForUnavailableStore()
{
    QCoreApplication::exit(1);
}

void VeltoApp::openUrl(const QString &urlText)
{
    const QUrl url(urlText, QUrl::StrictMode);
    // The query may carry a sign-in code: only the scheme and host go to the log.
    veltoLog(lcApp, "VeltoApp") << "Opening URL " << url.scheme() << "://" << url.host();
    Q_EMIT urlReceived(urlText);
    if (m_timerLinks->handleIfTimerLink(urlText))
        return;
    if (m_aiReports->handleLink(urlText))
        return;
    // A work-management callback while a connection waits for it; every other URL is a sign-in
    // callback: the browser sign-in waiting for it takes it first.
    if (m_composition && m_composition->workManagement()->handleCallback(url))
        return;
    if (m_composition && m_composition->webAuthentication()->handleCallback(url))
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

void VeltoApp::requestTimer(const TimerDeepLinkRouter::Request &request)
{
    if (request.notification == AppNotificationName::requestStartTimerFromIntent)
        showMainWindow();
    m_timerLinks->post(request);
}

void VeltoApp::performStartup()
{
    // Under a test harness no store is opened and no service is created.
    // The launch starts this, and the main window's placeholder each time it appears: one run per
    // process, which says when it has finished.
    if (m_startupRunning)
        return;
    if (m_environment.underTestHarness || m_modelContainer) {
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
    if (outcome.error && !outcome.foundDamaged) {
        // Busy, write-protected, a full disk: a fresh store would not cure it, and an in-memory session
        // would lose what is tracked in it.
        m_storeUnavailableMessage = StoreOpener::leftInPlaceMessage(*outcome.error, m_environment.storePath);
        veltoWarning(lcApp, "VeltoApp") << m_storeUnavailableMessage;
        Q_EMIT storeUnavailableMessageChanged();
        co_return;
    }
    m_recoveryCopyPath = outcome.result.backupPath;
    std::unique_ptr<ModelContainer> container
        = outcome.error ? openFallbackStore(outcome.error->message()) : std::move(outcome.result.container);
    configureServices(std::move(container));
    m_storeBackups->start(
        m_modelContainer.get(), authController(), outcome.error ? std::nullopt : outcome.result.backupPath);
    Q_EMIT backupSettingsChanged();
    m_composition->settingsEnvironment()->setBackupSettings(backupSettings());
    voiceTrace(u"[App] Velto started; pid=%1"_s.arg(QCoreApplication::applicationPid()));
    m_timerLinks->openToHandler();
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
    AppComposition::Application application;
    application.shared.client = sharedBackendClient();
    application.shared.settings = m_settings;
    application.shared.clock = m_clock;
    application.clock = m_clock;
    application.shared.notifications = m_notificationCenter;
    application.shared.errorReporting = m_errorReporting;
    application.shared.frontmost = m_frontmost.get();
    application.shared.dataFolder = QFileInfo(m_environment.storePath).absolutePath();
    application.statusItem = m_statusItem;
    application.shortcutRegistrar = m_shortcutRegistrar;
    application.appearance = m_appearance;
    application.aiReports = m_aiReports;
    application.openWindow = [this](const QString &identifier) { m_scenes->openWindow(identifier); };
    application.openSettings = [this] { m_commands->openSettings(); };
    m_composition = new AppComposition(container->mainContext(), application, this);
    connect(m_composition->sessionHandOvers(), &SessionHandOvers::initialRestoreCompleted, this, [this] {
        m_initialSessionRestoreCompleted = true;
        Q_EMIT initialSessionRestoreCompletedChanged();
    });
    m_signedIn = authController()->isSignedIn();
    m_commands->setSignedIn(m_signedIn);
    connect(authController(), &AuthController::authStateChanged, this, &VeltoApp::handleSignInStateChange);
    releaseHeapAfterBursts(container->mainContext());
    m_modelContainer = std::move(container);
    Q_EMIT readyChanged();
}

void VeltoApp::releaseHeapAfterBursts(ModelContext &context)
{
    m_heapRelease = new HeapRelease(std::chrono::seconds(1), this);
    // The store's load has just ended; the kept session's hand-over and its first pull follow.
    m_heapRelease->request();
    connect(this, &VeltoApp::initialSessionRestoreCompletedChanged, m_heapRelease, &HeapRelease::request);
    connect(&StoreBulks::of(context), &StoreBulks::settled, m_heapRelease, &HeapRelease::request);
    // The rest of a launch's store came in after the first screen: its readers' buffers are freed.
    connect(&context, &ModelContext::becameWhole, m_heapRelease, &HeapRelease::request);
    // So are the base texts the loaded tasks agreeing with the server let go.
    auto *taskBases = new LoadedTaskBases(context, std::chrono::seconds(1));
    connect(taskBases, &LoadedTaskBases::settled, m_heapRelease, &HeapRelease::request);
    // The screen left goes with its rows and caches.
    MainWindowNavigation *navigation
        = static_cast<MainWindowModel *>(m_composition->mainWindowModel())->navigation();
    connect(navigation, &MainWindowNavigation::changed, m_heapRelease,
        [this, navigation, shown = navigation->sidebarSelection()]() mutable {
            if (std::exchange(shown, navigation->sidebarSelection()) != shown)
                m_heapRelease->request();
        });
}

void VeltoApp::makeCommandPaletteLauncher()
{
    m_floatingPanels = new FloatingPanelLayer(this);
    CommandPaletteLauncher::Dependencies dependencies;
    dependencies.services = [this]() -> std::optional<CommandPaletteServices> {
        if (!m_modelContainer || !m_composition)
            return std::nullopt;
        return m_composition->commandPaletteServices();
    };
    dependencies.showMainWindow = [this] { showMainWindow(); };
    dependencies.center = m_notificationCenter;
    dependencies.layer = m_floatingPanels;
    dependencies.engine = m_scenes->engine();
    m_commandPaletteLauncher = new CommandPaletteLauncher(std::move(dependencies), this);
}
