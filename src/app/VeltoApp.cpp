#include "app/VeltoApp.h"

#include "activity/rules/ActivityRulesModel.h"
#include "ai/AIReportService.h"
#include "ai/AIReportSystemIntegration.h"
#include "ai/chat/AssistantEnvironment.h"
#include "ai/screen/AIReportsScreenModel.h"
#include "ai/settings/AISettingsTabModel.h"
#include "ai/sheet/ReportGenerationSheetPresenter.h"
#include "app/AppAssistant.h"
#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/AppShortcuts.h"
#include "app/AppSyncScheduling.h"
#include "app/ExternalWorkSync.h"
#include "app/SessionHandOvers.h"
#include "app/StoreModels.h"
#include "app/StoreOpener.h"
#include "app/TimerDeepLinkRouter.h"
#include "app/backup/BackupSettingsModel.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreBackups.h"
#include "app/shell/IdlePromptModel.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/menubar/MenuBarExtra.h"
#include "app/shell/sidebar/SidebarEnvironment.h"
#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/ReleaseFlagService.h"
#include "backend/SharedBackendClient.h"
#include "backend/signin/SignInViewModel.h"
#include "calendar/CalendarService.h"
#include "clients/views/ClientsEnvironment.h"
#include "clients/views/EditorEnvironment.h"
#include "estimates/StoreEstimateSource.h"
#include "estimates/views/EstimatesEnvironment.h"
#include "invoices/detail/InvoiceDetailEnvironment.h"
#include "invoices/home/InvoicesEnvironment.h"
#include "invoices/home/InvoicesHomeModel.h"
#include "invoices/list/InvoiceListEnvironment.h"
#include "invoices/sending/SendInvoiceSheetPresenter.h"
#include "kit/controls/ControlKitStyle.h"
#include "models/Project.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/calendar/DesktopEventStore.h"
#include "platform/documents/SavePanel.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/floatingpanel/FloatingPanelLayer.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/frontmost/X11FrontmostLayer.h"
#include "platform/memory/MemoryPressureSource.h"
#include "platform/shortcuts/X11GlobalShortcutRegistrar.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/KeychainSessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/updates/UpdateFeed.h"
#include "platform/updates/UpdaterService.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "reports/summary/SummaryEnvironment.h"
#include "settings/SettingsEnvironment.h"
#include "settings/SettingsTabs.h"
#include "sync/SyncScheduler.h"
#include "sync/TaxonomySyncService.h"
#include "sync/aireports/AIReportSyncService.h"
#include "sync/invoices/InvoiceSettingsFollower.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "team/views/TeamEnvironment.h"
#include "team/views/TeamModel.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/palette/CommandPaletteLauncher.h"
#include "tracking/views/palette/CommandPaletteMainWindowHost.h"
#include "tracking/views/sheets/NewTaskSheetPresenter.h"
#include "tracking/views/sheets/SheetFactory.h"
#include "tracking/views/summary/SummaryModel.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"
#include "voice/NewTaskSheetPrefill.h"
#include "voice/VoiceTrace.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationPresenter.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"

#include <QApplication>
#include <QFileInfo>
#include <QQuickWindow>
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
    , m_storeOpener(std::make_unique<StoreOpener>(m_errorReporting, m_clock, storeModelTypes()))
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
        if (m_services && m_services->timerEngine())
            m_services->timerEngine()->uploadSoon(rescuedEntriesUploadLimit);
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
    delete m_signInViewModel;
    delete m_mainWindowModel;
    delete m_sidebarEnvironment;
    delete m_taskListModel;
    delete m_summaryModel;
    delete m_clientsEnvironment;
    delete m_summaryEnvironment;
    delete m_editorEnvironment;
    delete m_newTaskSheetPresenter;
    delete m_externalWorkAssociationPresenter;
    delete m_externalWork;
    delete m_invoiceListEnvironment;
    delete m_invoiceDetailEnvironment;
    delete m_sendInvoiceSheetPresenter;
    delete m_reportSheetPresenter;
    delete m_assistantEnvironment;
    delete m_sheets;
    delete m_sessionHandOvers;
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

QObject *VeltoApp::trackingLedger() const
{
    return m_trackingLedger;
}

QObject *VeltoApp::backendConnection() const
{
    return m_services ? m_services->backendConnection() : nullptr;
}

QObject *VeltoApp::taxonomySyncService() const
{
    return m_services ? m_services->taxonomySyncService() : nullptr;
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
    m_scenes->declare();
    updateStatusItemVisibility();
}

void VeltoApp::mainContentAppeared()
{
    // The appearance action runs at every appearance; the shortcuts and the launch-time
    // restore belong to the process and run once.
    m_appearance->applyStoredAppearance();
    m_sessionHandOvers->handOverOnAppearance();
    m_shortcuts->setUp();
    m_aiReports->startSystemIntegration();
    if (m_launchFollowUpStarted)
        return;
    m_launchFollowUpStarted = true;
    BackgroundTask::start(this, [](QPointer<VeltoApp> self, CancellationToken) -> QCoro::Task<> {
        if (self)
            co_await self->m_sessionHandOvers->followUpLaunch();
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
    m_statusItem->setVisible(statusItemVisible(m_initialSessionRestoreCompleted, auth && auth->isSignedIn()));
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
    if (m_workManagement && m_workManagement->handleCallback(url))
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

void VeltoApp::requestTimer(const TimerDeepLinkRouter::Request &request)
{
    if (request.notification == AppNotificationName::requestStartTimerFromIntent)
        showMainWindow();
    m_timerLinks->post(request);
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
    m_settingsEnvironment->setBackupSettings(backupSettings());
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
    AppServices::Shared shared;
    shared.client = sharedBackendClient();
    shared.settings = m_settings;
    shared.clock = m_clock;
    shared.notifications = m_notificationCenter;
    shared.errorReporting = m_errorReporting;
    shared.frontmost = m_frontmost.get();
    shared.dataFolder = QFileInfo(m_environment.storePath).absolutePath();
    m_services = new AppServices(container->mainContext(), shared, this);
    m_webAuthentication = new BrowserWebAuthenticationSession(this);
    m_signInViewModel = new SignInViewModel(
        {m_services->authController(), shared.client, m_webAuthentication, m_clock, {}}, this);
    m_idlePromptModel = new IdlePromptModel(m_services->timerEngine(), this);
    m_menuBarExtra = new MenuBarExtra(m_services->timerEngine(), m_settings, m_statusItem, this);
    m_taskListModel = new TaskListModel(m_services->timerEngine(), m_services->authController(), this);
    m_summaryModel = new SummaryModel(m_services->timerEngine(), m_services->authController(), this);
    m_mainWindowModel
        = new MainWindowModel({m_services->authController(), m_services->releaseFlagService(),
                                  m_services->timerEngine(), m_notificationCenter, m_settings, m_clock},
            this);
    // One for every screen; the connection waiting for its callback is kept in the keychain.
    WorkManagementServiceDependencies workManagement;
    workManagement.client = shared.client;
    workManagement.settings = m_settings;
    workManagement.secretStore = std::make_shared<KeychainSessionStore>();
    workManagement.clock = m_clock;
    workManagement.errorReporting = m_errorReporting;
    m_workManagement = new WorkManagementService(std::move(workManagement), this);
    QPointer<AuthController> estimatesAuth = m_services->authController();
    m_estimateSource = std::make_unique<StoreEstimateSource>(container->mainContext(),
        [estimatesAuth] { return estimatesAuth ? estimatesAuth->workspaceId() : std::nullopt; });
    m_estimates = new EstimatesEnvironment(
        {&container->mainContext(), m_services->authController(), shared.client, nullptr, nullptr}, this);
    auto *sheets = new SheetFactory(
        {&container->mainContext(), m_clock, m_settings, m_notificationCenter, m_services->authController(),
            m_services->releaseFlagService(), m_services->taxonomySyncService(), m_services->timerEngine(),
            m_services->timeEntrySyncService(), m_workManagement, m_estimateSource.get()},
        this);
    m_sheets = sheets;
    m_newTaskSheetPresenter
        = new NewTaskSheetPresenter(static_cast<MainWindowModel *>(m_mainWindowModel), sheets, this);
    m_externalWorkAssociationPresenter
        = new ExternalWorkAssociationPresenter(static_cast<MainWindowModel *>(m_mainWindowModel),
            {&container->mainContext(), m_services->authController(), m_workManagement,
                m_services->timerEngine()},
            this);
    m_invoiceListEnvironment = createInvoiceListEnvironment(container->mainContext());
    m_invoices = createInvoicesEnvironment(container->mainContext());
    m_team = createTeamEnvironment();
    m_externalWork = new ExternalWorkEnvironment(
        {&container->mainContext(), m_services->authController(), m_services->releaseFlagService(),
            m_workManagement, m_services->timerEngine(), m_notificationCenter, {}, m_clock,
            QTimeZone::systemTimeZone(), m_services->backendConnection()},
        this);
    m_invoiceDetailEnvironment = createInvoiceDetailEnvironment(container->mainContext(), *shared.client);
    m_reportSheetPresenter = createReportSheetPresenter(container->mainContext());
    // One calendar service for the ledger and every palette. Its store asks the session bus, so it
    // is made when a screen first reads calendars, not at start-up.
    m_calendar = new CalendarService(
        [] { return createDesktopEventStore(); }, m_settings, m_clock, QTimeZone::systemTimeZone(), this);
    m_mainWindowPalette = new CommandPaletteMainWindowHost(*commandPaletteServices(container->mainContext()),
        static_cast<MainWindowModel *>(m_mainWindowModel), this);
    const WhatsNewRelease &release = WhatsNewRelease::current();
    m_sidebarEnvironment = new SidebarEnvironment(
        {m_services->authController(), m_services->timerEngine(), m_services->releaseFlagService(),
            m_settings, m_notificationCenter,
            [this](const QString &identifier) { m_scenes->openWindow(identifier); }, shared.client->url(),
            {release.id, release.versionLabel, QVariant::fromValue(WhatsNewPresentationMode::SidebarPill)},
            m_services->syncScheduler(), m_services->backendConnection()},
        this);
    m_editorEnvironment = new EditorEnvironment(
        {&container->mainContext(), m_services->authController(), m_services->taxonomySyncService(),
            m_notificationCenter, m_clock, m_estimateSource.get()},
        this);
    ClientsViewModel::Services clients {&container->mainContext(), m_services->authController(),
        m_services->taxonomySyncService(), m_notificationCenter, m_settings, m_clock, shared.client,
        static_cast<EditorEnvironment *>(m_editorEnvironment)};
    clients.releaseFlags = m_services->releaseFlagService();
    clients.workManagement = m_workManagement;
    clients.estimates = m_estimates;
    // The project page's "Add Task": the main window's new-task sheet with the project chosen.
    clients.newTaskForProject = [center = m_notificationCenter](Project &project) {
        NewTaskSheetPrefill prefill;
        prefill.project = std::static_pointer_cast<Project>(project.shared_from_this());
        center->post(AppNotificationName::requestNewTaskWithPrefill, QVariant::fromValue(prefill));
    };
    clients.scope = [this] { return m_sessionHandOvers ? m_sessionHandOvers->scope() : SessionScope(); };
    clients.invoiceSheet = newInvoiceSheetDependencies(container->mainContext());
    m_clientsEnvironment = new ClientsEnvironment(std::move(clients), this);
    SummaryWorkspaceModel::Services summary {
        &container->mainContext(), m_services->authController(), m_settings, m_clock, m_notificationCenter};
    summary.timer = m_services->timerEngine();
    summary.backend = shared.client;
    m_summaryEnvironment = new SummaryEnvironment(std::move(summary), this);
    TaskAssociationServices associations;
    associations.workManagement = m_workManagement;
    associations.releaseFlags = m_services->releaseFlagService();
    associations.auth = m_services->authController();
    associations.timer = m_services->timerEngine();
    associations.timeEntrySync = m_services->timeEntrySyncService();
    associations.context = &container->mainContext();
    associations.clock = m_clock;
    m_trackingLedger = new TrackingLedgerSession(
        {m_services->authController(), m_services->timerEngine(), m_services->taxonomySyncService(),
            m_services->notificationService(), m_settings, m_clock, m_notificationCenter, m_calendar,
            m_services->activitySessionSource(), associations, static_cast<TaskListModel *>(m_taskListModel),
            m_services->releaseFlagService()},
        this);
    m_activityRules = ActivityRulesModel::forAuth(
        {&container->mainContext(), m_settings, m_clock, m_services->activityContextService(),
            m_services->activityRuleSyncService()},
        m_services->authController(), this);
    m_settingsEnvironment = makeSettingsEnvironment(container->mainContext());
    m_sessionHandOvers = new SessionHandOvers(m_services->authController(), m_services->timerEngine(), this);
    m_sessionHandOvers->setUserPreferencesSync(m_services->userPreferencesSyncService());
    m_sessionHandOvers->setActivityCapture(m_services->activityContextService(),
        m_services->activityRuleSyncService(), m_services->activitySessionSyncService());
    // The syncs keep the scope each piece of their work started in.
    const auto handSyncScope = [services = m_services](const SessionScope &scope) {
        services->taxonomySyncService()->setSessionScope(scope);
        services->invoiceSyncService()->setSessionScope(scope);
        services->invoiceSettingsSyncService()->setSessionScope(scope);
        services->invoiceSettingsFollower()->follow(scope);
    };
    handSyncScope(m_sessionHandOvers->scope());
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver, this, handSyncScope);
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver,
        static_cast<InvoicesEnvironment *>(m_invoices)->home(), &InvoicesHomeModel::workspaceChanged);
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver, this, [this](const SessionScope &scope) {
        configureExternalWorkSync(*m_workManagement, m_services->releaseFlagService(), scope);
    });
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver,
        static_cast<TeamEnvironment *>(m_team)->model(), &TeamModel::sessionChanged);
    connect(m_sessionHandOvers, &SessionHandOvers::initialRestoreCompleted, this, [this] {
        m_initialSessionRestoreCompleted = true;
        Q_EMIT initialSessionRestoreCompletedChanged();
    });
    SyncScheduler *scheduler = m_services->syncScheduler();
    scheduler->triggerOn(m_sessionHandOvers, &SessionHandOvers::initialRestoreCompleted, u"launch"_s);
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver, scheduler,
        [scheduler](const SessionScope &scope) {
            if (scope.userId())
                scheduler->request(u"sign-in"_s);
        });
    m_aiReportsList = createAIReportsScreen(container->mainContext(), *shared.client);
    m_signedIn = m_services->authController()->isSignedIn();
    m_commands->setSignedIn(m_signedIn);
    attachAIReports(container->mainContext());
    m_assistantEnvironment = createAppAssistant(
        {&container->mainContext(), shared.client, m_services->authController(), m_aiReports->service(),
            m_notificationCenter, m_clock, [this] { m_commands->openSettings(); }},
        this);
    connect(m_services->authController(), &AuthController::authStateChanged, this,
        &VeltoApp::handleSignInStateChange);
    m_modelContainer = std::move(container);
    Q_EMIT readyChanged();
}

QObject *VeltoApp::createInvoiceListEnvironment(ModelContext &context)
{
    InvoiceListModel::Services list;
    list.context = &context;
    list.auth = m_services->authController();
    list.invoiceSync = m_services->invoiceSyncService();
    list.client = sharedBackendClient();
    list.clock = m_clock;
    list.notifications = m_notificationCenter;
    list.sheet = newInvoiceSheetDependencies(context);
    return new InvoiceListEnvironment(std::move(list), this);
}

NewInvoiceSheetModel::Dependencies VeltoApp::newInvoiceSheetDependencies(ModelContext &context)
{
    NewInvoiceSheetModel::Dependencies deps;
    deps.context = &context;
    deps.settings = m_settings;
    deps.clock = m_clock;
    deps.session = [auth = QPointer<AuthController>(m_services->authController())]() -> InvoiceSheetSession {
        if (!auth)
            return {};
        return {auth->workspaceId(), auth->authState().userId()};
    };
    deps.settingsSync = m_services->invoiceSettingsSyncService();
    // The entries a draft marked invoiced go up at once, so other devices see them billed.
    deps.afterSave = [engine = QPointer<TimerEngine>(m_services->timerEngine())] {
        if (!engine)
            return;
        BackgroundTask::start(
            engine.data(), [](QPointer<TimerEngine> timer, CancellationToken) -> QCoro::Task<> {
                if (timer)
                    co_await timer->pushUnsyncedEntries(500);
            });
    };
    return deps;
}

QObject *VeltoApp::createInvoicesEnvironment(ModelContext &context)
{
    const QPointer<AuthController> auth = m_services->authController();
    InvoicesEnvironment::Services services;
    services.context = &context;
    services.settings = m_settings;
    services.clock = m_clock;
    services.client = sharedBackendClient();
    services.invoiceSync = m_services->invoiceSyncService();
    services.settingsSync = m_services->invoiceSettingsSyncService();
    services.stripe = m_services->stripeService();
    services.scope = [this] { return m_sessionHandOvers ? m_sessionHandOvers->scope() : SessionScope(); };
    services.managesWorkspace = [auth] { return auth && auth->isOwnerOrAdmin(); };
    services.notifications = m_notificationCenter;
    services.sheet = newInvoiceSheetDependencies(context);
    auto *environment = new InvoicesEnvironment(std::move(services), this);
    connect(auth, &AuthController::userRoleChanged, environment->home(), &InvoicesHomeModel::bannerChanged);
    return environment;
}

QObject *VeltoApp::createTeamEnvironment()
{
    TeamEnvironment::Services services;
    services.client = sharedBackendClient();
    services.auth = m_services->authController();
    services.stripe = m_services->stripeService();
    services.workManagement = m_workManagement;
    services.flags = m_services->releaseFlagService();
    services.notifications = m_notificationCenter;
    services.scope = [this] { return m_sessionHandOvers ? m_sessionHandOvers->scope() : SessionScope(); };
    services.connection = m_services->backendConnection();
    services.settings = m_settings;
    return new TeamEnvironment(std::move(services), this);
}

QObject *VeltoApp::createInvoiceDetailEnvironment(ModelContext &context, SupabaseClient &client)
{
    InvoiceDetailModel::Dependencies deps;
    deps.context = &context;
    deps.sync = m_services->invoiceSyncService();
    deps.settingsSync = m_services->invoiceSettingsSyncService();
    deps.clock = m_clock;
    deps.workspaceId
        = [auth = QPointer<AuthController>(m_services->authController())]() -> std::optional<QUuid> {
        return auth ? auth->workspaceId() : std::nullopt;
    };
    deps.backendUrl = client.url().toString();
    SendInvoiceSheetModel::Dependencies send;
    send.context = &context;
    send.sendService = m_services->sendInvoiceService();
    send.syncService = m_services->invoiceSyncService();
    send.workspaceId = deps.workspaceId;
    send.backendUrl = client.url();
    // No renderer given: the invoice PDF drawn on its worker thread from a snapshot.
    auto *presenter = new SendInvoiceSheetPresenter(std::move(send), this);
    m_sendInvoiceSheetPresenter = presenter;
    deps.presentSendSheet = [presenter = QPointer(presenter)](QUuid invoiceId) {
        if (presenter)
            presenter->present(invoiceId.toString(QUuid::WithoutBraces));
    };
    deps.fetchReminders = [client = &client](QUuid invoiceId, int limit) {
        return InvoiceReminderLogService(*client).fetchRemindersForInvoice(invoiceId, limit);
    };
    return new InvoiceDetailEnvironment(std::move(deps), this);
}

QObject *VeltoApp::createReportSheetPresenter(ModelContext &context)
{
    AuthController *auth = m_services->authController();
    ReportGenerationSheetModel::Dependencies deps;
    deps.context = &context;
    deps.service = m_aiReports->service();
    deps.center = m_notificationCenter;
    deps.settings = m_settings;
    deps.clock = m_clock;
    deps.session = [guard = QPointer<AuthController>(auth)]() -> ReportSheetSession {
        if (!guard)
            return {};
        return {guard->isSignedIn(), guard->authState().userId(), guard->userRole(), guard->workspaceId()};
    };
    auto *presenter = new ReportGenerationSheetPresenter(*m_notificationCenter, deps, this);
    for (auto signal : {&AuthController::authStateChanged, &AuthController::userRoleChanged,
             &AuthController::workspaceIdChanged})
        connect(auth, signal, presenter, &ReportGenerationSheetPresenter::refreshSession);
    return presenter;
}

QObject *VeltoApp::createAIReportsScreen(ModelContext &context, SupabaseClient &client)
{
    AIReportsScreenModel::Dependencies deps;
    deps.context = &context;
    deps.client = &client;
    deps.connection = m_services->backendConnection();
    deps.reports = m_aiReports->service();
    deps.center = m_notificationCenter;
    deps.settings = m_settings;
    deps.clock = m_clock;
    deps.savePanel = new QmlSavePanel(this);
    deps.sheetShown
        = [presenter = QPointer(static_cast<ReportGenerationSheetPresenter *>(m_reportSheetPresenter))] {
              return presenter && presenter->sheet();
          };
    auto *screen = new AIReportsScreenModel(std::move(deps), this);
    screen->setSessionScope(m_sessionHandOvers->scope());
    const QPointer<AIReportsScreenModel> reports(screen);
    m_services->syncScheduler()->addKind(
        aiReportSyncKind([reports] { return reports ? &reports->syncService() : nullptr; }));
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver, screen,
        &AIReportsScreenModel::setSessionScope);
    return screen;
}

QObject *VeltoApp::settingsEnvironment() const
{
    return m_settingsEnvironment;
}

SettingsEnvironment *VeltoApp::makeSettingsEnvironment(ModelContext &context)
{
    SettingsEnvironment::Services services;
    services.context = &context;
    services.invoiceSettingsSync = m_services->invoiceSettingsSyncService();
    services.auth = m_services->authController();
    services.releaseFlags = m_services->releaseFlagService();
    services.timer = m_services->timerEngine();
    services.preferences = m_services->userPreferencesSyncService();
    services.settings = m_settings;
    services.clock = m_clock;
    services.shortcuts = m_shortcutRegistrar;
    services.appearance = m_appearance;
    services.workManagement = m_workManagement;
    services.frontmost = m_frontmost.get();
    services.calendarStore = [] { return createDesktopEventStore(); };
    services.launchAtLogin = LaunchAtLogin::forThisProgram();
    services.backendUrl = sharedBackendClient()->url();
    services.buildNumber = QStringLiteral(VELTO_BUILD_NUMBER);
    services.backupView = QUrl(u"qrc:/qt/qml/Velto/App/backup/BackupSettingsView.qml"_s);
    auto *environment = new SettingsEnvironment(std::move(services), this);
    AISettingsTabModel::addTab(*environment->tabs());
    return environment;
}

void VeltoApp::attachAIReports(ModelContext &context)
{
    AuthController *auth = m_services->authController();
    QPointer<AuthController> guard(auth);
    m_aiReports->attach(&context, m_services->userNotificationCenter(),
        [guard]() -> std::optional<QUuid> { return guard ? guard->workspaceId() : std::nullopt; });
    // Cached and queued reports belong to the person they were made for.
    const auto followUser = [this, guard] {
        if (guard)
            m_aiReports->service()->setSignedInUser(
                guard->isSignedIn() ? guard->authState().userId() : std::nullopt);
    };
    followUser();
    connect(auth, &AuthController::authStateChanged, m_aiReports, followUser);
}

std::optional<CommandPaletteServices> VeltoApp::commandPaletteServices(ModelContext &context) const
{
    if (!m_services || !m_calendar || !m_workManagement)
        return std::nullopt;
    CommandPaletteServices services;
    services.context = &context;
    services.auth = m_services->authController();
    services.timer = m_services->timerEngine();
    services.releaseFlags = m_services->releaseFlagService();
    services.workManagement = m_workManagement;
    services.calendar = m_calendar;
    services.center = m_notificationCenter;
    services.settings = m_settings;
    services.clock = m_clock;
    return services;
}

void VeltoApp::makeCommandPaletteLauncher()
{
    m_floatingPanels = new FloatingPanelLayer(this);
    CommandPaletteLauncher::Dependencies dependencies;
    dependencies.services = [this]() -> std::optional<CommandPaletteServices> {
        if (!m_modelContainer)
            return std::nullopt;
        return commandPaletteServices(m_modelContainer->mainContext());
    };
    dependencies.showMainWindow = [this] { showMainWindow(); };
    dependencies.center = m_notificationCenter;
    dependencies.layer = m_floatingPanels;
    dependencies.engine = m_scenes->engine();
    m_commandPaletteLauncher = new CommandPaletteLauncher(std::move(dependencies), this);
}
