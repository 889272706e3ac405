#include "app/AppComposition.h"

#include "activity/views/rules/ActivityRulesModel.h"
#include "ai/AIReportService.h"
#include "ai/AIReportSystemIntegration.h"
#include "ai/views/chat/AssistantEnvironment.h"
#include "ai/views/screen/AIReportsScreenModel.h"
#include "ai/views/settings/AISettingsTabModel.h"
#include "ai/views/sheet/ReportGenerationSheetPresenter.h"
#include "app/AppAssistant.h"
#include "app/AppServices.h"
#include "app/AppSyncScheduling.h"
#include "app/ExternalWorkSync.h"
#include "app/SessionHandOvers.h"
#include "app/shell/IdlePromptModel.h"
#include "app/shell/mainwindow/CommandPaletteMainWindowHost.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/menubar/MenuBarExtra.h"
#include "app/shell/sidebar/SidebarEnvironment.h"
#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/ReleaseFlagService.h"
#include "backend/signin/SignInViewModel.h"
#include "calendar/CalendarService.h"
#include "clients/views/ClientsEnvironment.h"
#include "clients/views/EditorEnvironment.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "estimates/StoreEstimateSource.h"
#include "estimates/views/EstimatesEnvironment.h"
#include "invoices/views/detail/InvoiceDetailEnvironment.h"
#include "invoices/views/home/InvoicesEnvironment.h"
#include "invoices/views/home/InvoicesHomeModel.h"
#include "invoices/views/list/InvoiceListEnvironment.h"
#include "invoices/views/sending/SendInvoiceSheetPresenter.h"
#include "models/AIReport.h"
#include "models/Project.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/calendar/DesktopEventStore.h"
#include "platform/documents/SavePanel.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/KeychainSessionStore.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "reports/views/summary/SummaryEnvironment.h"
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
#include "tracking/views/sheets/NewTaskSheetPresenter.h"
#include "tracking/views/sheets/SheetFactory.h"
#include "tracking/views/summary/SummaryModel.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"
#include "voice/NewTaskSheetPrefill.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationPresenter.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

AppComposition::AppComposition(ModelContext &context, const Application &application, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_client(application.shared.client)
    , m_settings(application.shared.settings)
    , m_clock(application.clock)
    , m_notificationCenter(application.shared.notifications)
    , m_errorReporting(application.shared.errorReporting)
    , m_frontmost(application.shared.frontmost)
    , m_statusItem(application.statusItem)
    , m_shortcutRegistrar(application.shortcutRegistrar)
    , m_appearance(application.appearance)
    , m_aiReports(application.aiReports)
    , m_openWindow(application.openWindow)
    , m_openSettings(application.openSettings)
{
    m_services = new AppServices(m_context, application.shared, this);
    createScreens();
    wireSessionHandOvers();
    m_aiReportsList = createAIReportsScreen(*m_client);
    attachAIReports();
    m_assistantEnvironment
        = createAppAssistant({&m_context, m_client, m_services->authController(), m_aiReports->service(),
                                 m_notificationCenter, m_clock, m_openSettings},
            this);
}

AppComposition::~AppComposition()
{
    // The screens bind to the services: they go first, while all is whole.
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

QObject *AppComposition::trackingLedger() const
{
    return m_trackingLedger;
}

void AppComposition::createScreens()
{
    m_webAuthentication = new BrowserWebAuthenticationSession(this);
    m_signInViewModel = new SignInViewModel(
        {m_services->authController(), m_client, m_webAuthentication, m_clock, {}}, this);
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
    workManagement.client = m_client;
    workManagement.settings = m_settings;
    workManagement.secretStore = std::make_shared<KeychainSessionStore>();
    workManagement.clock = m_clock;
    workManagement.errorReporting = m_errorReporting;
    m_workManagement = new WorkManagementService(std::move(workManagement), this);
    QPointer<AuthController> estimatesAuth = m_services->authController();
    m_estimateSource = std::make_unique<StoreEstimateSource>(
        m_context, [estimatesAuth] { return estimatesAuth ? estimatesAuth->workspaceId() : std::nullopt; });
    m_estimates = new EstimatesEnvironment(
        {&m_context, m_services->authController(), m_client, nullptr, nullptr}, this);
    auto *sheets = new SheetFactory(
        {&m_context, m_clock, m_settings, m_notificationCenter, m_services->authController(),
            m_services->releaseFlagService(), m_services->taxonomySyncService(), m_services->timerEngine(),
            m_services->timeEntrySyncService(), m_workManagement, m_estimateSource.get()},
        this);
    m_sheets = sheets;
    presentSheetsOfMainWindow(*sheets);
    m_invoiceListEnvironment = createInvoiceListEnvironment();
    m_invoices = createInvoicesEnvironment();
    m_team = createTeamEnvironment();
    m_externalWork = new ExternalWorkEnvironment(
        {&m_context, m_services->authController(), m_services->releaseFlagService(), m_workManagement,
            m_services->timerEngine(), m_notificationCenter, {}, m_clock, QTimeZone::systemTimeZone(),
            m_services->backendConnection()},
        this);
    m_invoiceDetailEnvironment = createInvoiceDetailEnvironment(*m_client);
    m_reportSheetPresenter = createReportSheetPresenter();
    // One calendar service for the ledger and every palette. Its store asks the session bus, so it
    // is made when a screen first reads calendars, not at start-up.
    m_calendar = new CalendarService(
        [] { return createDesktopEventStore(); }, m_settings, m_clock, QTimeZone::systemTimeZone(), this);
    m_mainWindowPalette = new CommandPaletteMainWindowHost(
        commandPaletteServices(), static_cast<MainWindowModel *>(m_mainWindowModel), this);
    const WhatsNewRelease &release = WhatsNewRelease::current();
    m_sidebarEnvironment = new SidebarEnvironment(
        {m_services->authController(), m_services->timerEngine(), m_services->releaseFlagService(),
            m_settings, m_notificationCenter, [this](const QString &identifier) { m_openWindow(identifier); },
            m_client->url(),
            {release.id, release.versionLabel, QVariant::fromValue(WhatsNewPresentationMode::SidebarPill)},
            m_services->syncScheduler(), m_services->backendConnection()},
        this);
    m_editorEnvironment
        = new EditorEnvironment({&m_context, m_services->authController(), m_services->taxonomySyncService(),
                                    m_notificationCenter, m_clock, m_estimateSource.get()},
            this);
    ClientsViewModel::Services clients {&m_context, m_services->authController(),
        m_services->taxonomySyncService(), m_notificationCenter, m_settings, m_clock, m_client,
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
    clients.invoiceSheet = newInvoiceSheetDependencies();
    m_clientsEnvironment = new ClientsEnvironment(std::move(clients), this);
    SummaryWorkspaceModel::Services summary {
        &m_context, m_services->authController(), m_settings, m_clock, m_notificationCenter};
    summary.timer = m_services->timerEngine();
    summary.backend = m_client;
    summary.entryRows = LedgerEntryRowModel::maker(*m_clock);
    m_summaryEnvironment = new SummaryEnvironment(std::move(summary), this);
    TaskAssociationServices associations;
    associations.workManagement = m_workManagement;
    associations.releaseFlags = m_services->releaseFlagService();
    associations.auth = m_services->authController();
    associations.timer = m_services->timerEngine();
    associations.timeEntrySync = m_services->timeEntrySyncService();
    associations.context = &m_context;
    associations.clock = m_clock;
    m_trackingLedger = new TrackingLedgerSession(
        {m_services->authController(), m_services->timerEngine(), m_services->taxonomySyncService(),
            m_services->notificationService(), m_settings, m_clock, m_notificationCenter, m_calendar,
            m_services->activitySessionSource(), associations, static_cast<TaskListModel *>(m_taskListModel),
            m_services->releaseFlagService()},
        this);
    m_activityRules
        = ActivityRulesModel::forAuth({&m_context, m_settings, m_clock, m_services->activityContextService(),
                                          m_services->activityRuleSyncService()},
            m_services->authController(), this);
    m_settingsEnvironment = makeSettingsEnvironment();
}

void AppComposition::wireSessionHandOvers()
{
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
    SyncScheduler *scheduler = m_services->syncScheduler();
    scheduler->triggerOn(m_sessionHandOvers, &SessionHandOvers::initialRestoreCompleted, u"launch"_s);
    connect(m_sessionHandOvers, &SessionHandOvers::scopeHandedOver, scheduler,
        [scheduler](const SessionScope &scope) {
            if (scope.userId())
                scheduler->request(u"sign-in"_s);
        });
}

QObject *AppComposition::createInvoiceListEnvironment()
{
    InvoiceListModel::Services list;
    list.context = &m_context;
    list.auth = m_services->authController();
    list.invoiceSync = m_services->invoiceSyncService();
    list.client = m_client;
    list.clock = m_clock;
    list.notifications = m_notificationCenter;
    list.sheet = newInvoiceSheetDependencies();
    return new InvoiceListEnvironment(std::move(list), this);
}

NewInvoiceSheetModel::Dependencies AppComposition::newInvoiceSheetDependencies()
{
    NewInvoiceSheetModel::Dependencies deps;
    deps.context = &m_context;
    deps.settings = m_settings;
    deps.clock = m_clock;
    deps.session = [auth = QPointer<AuthController>(m_services->authController())]() -> InvoiceSheetSession {
        if (!auth)
            return {};
        return {auth->workspaceId(), auth->authState().userId()};
    };
    deps.settingsSync = m_services->invoiceSettingsSyncService();
    // The draft and the entries it marked invoiced go up at once, as an entry's save does, so other
    // devices see them billed: a pass sends the entries before the invoice lines that name them.
    deps.afterSave = [scheduler = QPointer<SyncScheduler>(m_services->syncScheduler())] {
        if (scheduler)
            scheduler->request(u"invoice saved"_s);
    };
    return deps;
}

QObject *AppComposition::createInvoicesEnvironment()
{
    const QPointer<AuthController> auth = m_services->authController();
    InvoicesEnvironment::Services services;
    services.context = &m_context;
    services.settings = m_settings;
    services.clock = m_clock;
    services.client = m_client;
    services.invoiceSync = m_services->invoiceSyncService();
    services.settingsSync = m_services->invoiceSettingsSyncService();
    services.stripe = m_services->stripeService();
    services.scope = [this] { return m_sessionHandOvers ? m_sessionHandOvers->scope() : SessionScope(); };
    services.managesWorkspace = [auth] { return auth && auth->isOwnerOrAdmin(); };
    services.notifications = m_notificationCenter;
    services.sheet = newInvoiceSheetDependencies();
    auto *environment = new InvoicesEnvironment(std::move(services), this);
    connect(auth, &AuthController::userRoleChanged, environment->home(), &InvoicesHomeModel::bannerChanged);
    return environment;
}

QObject *AppComposition::createTeamEnvironment()
{
    TeamEnvironment::Services services;
    services.client = m_client;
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

QObject *AppComposition::createInvoiceDetailEnvironment(SupabaseClient &client)
{
    InvoiceDetailModel::Dependencies deps;
    deps.context = &m_context;
    deps.sync = m_services->invoiceSyncService();
    deps.settingsSync = m_services->invoiceSettingsSyncService();
    deps.clock = m_clock;
    deps.workspaceId
        = [auth = QPointer<AuthController>(m_services->authController())]() -> std::optional<QUuid> {
        return auth ? auth->workspaceId() : std::nullopt;
    };
    deps.backendUrl = client.url().toString();
    SendInvoiceSheetModel::Dependencies send;
    send.context = &m_context;
    send.sendService = m_services->sendInvoiceService();
    send.syncService = m_services->invoiceSyncService();
    send.workspaceId = deps.workspaceId;
    send.backendUrl = client.url();
    send.clock = m_clock;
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

QObject *AppComposition::createReportSheetPresenter()
{
    AuthController *auth = m_services->authController();
    ReportGenerationSheetModel::Dependencies deps;
    deps.context = &m_context;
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

QObject *AppComposition::createAIReportsScreen(SupabaseClient &client)
{
    AIReportsScreenModel::Dependencies deps;
    deps.context = &m_context;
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

SettingsEnvironment *AppComposition::makeSettingsEnvironment()
{
    SettingsEnvironment::Services services;
    services.context = &m_context;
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
    services.frontmost = m_frontmost;
    services.calendarStore = [] { return createDesktopEventStore(); };
    services.launchAtLogin = LaunchAtLogin::forThisProgram();
    services.backendUrl = m_client->url();
    services.buildNumber = QStringLiteral(VELTO_BUILD_NUMBER);
    services.backupView = QUrl(u"qrc:/qt/qml/Velto/App/backup/BackupSettingsView.qml"_s);
    auto *environment = new SettingsEnvironment(std::move(services), this);
    AISettingsTabModel::addTab(
        *environment->tabs(), QUrl(u"qrc:/qt/qml/Velto/App/settings/AISettingsTabPage.qml"_s));
    return environment;
}

void AppComposition::attachAIReports()
{
    AuthController *auth = m_services->authController();
    QPointer<AuthController> guard(auth);
    m_aiReports->attach(&m_context, m_services->userNotificationCenter(),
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

void AppComposition::presentSheetsOfMainWindow(SheetFactory &sheets)
{
    auto *window = static_cast<MainWindowModel *>(m_mainWindowModel);
    auto *newTask = new NewTaskSheetPresenter(&sheets, this);
    const auto followNewTask = [window, newTask] {
        newTask->follow(window->showNewTaskSheet(), window->newTaskPrefillId(), window->newTaskPrefill());
    };
    connect(window, &MainWindowModel::presentationChanged, newTask, followNewTask);
    connect(newTask, &NewTaskSheetPresenter::dismissRequested, window,
        [window] { window->setShowNewTaskSheet(false); });
    followNewTask();
    m_newTaskSheetPresenter = newTask;

    auto *externalWork = new ExternalWorkAssociationPresenter(
        {&m_context, m_services->authController(), m_workManagement, m_services->timerEngine()}, this);
    const auto followExternalWork = [window, externalWork] {
        externalWork->follow(window->externalWorkAssociationRequest(), window->externalWorkAssociationId());
    };
    connect(window, &MainWindowModel::presentationChanged, externalWork, followExternalWork);
    connect(externalWork, &ExternalWorkAssociationPresenter::finished, window,
        &MainWindowModel::finishExternalWorkAssociation);
    connect(externalWork, &ExternalWorkAssociationPresenter::cancelled, window,
        &MainWindowModel::cancelExternalWorkAssociation);
    followExternalWork();
    m_externalWorkAssociationPresenter = externalWork;
}

CommandPaletteServices AppComposition::commandPaletteServices() const
{
    CommandPaletteServices services;
    services.context = &m_context;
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
