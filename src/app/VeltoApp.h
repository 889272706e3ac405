#pragma once

#include "app/AppEnvironment.h"
#include "app/TimerDeepLinkRouter.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "tracking/views/palette/CommandPaletteServices.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class AIReportSystemIntegration;
class AppCommands;
class AppServices;
class AppShortcuts;
class GlobalShortcutRegistrar;
class SessionHandOvers;
class FrontmostWindowLayer;
class StoreEstimateSource;
class SettingsEnvironment;
class AuthController;
class BrowserWebAuthenticationSession;
class SignInViewModel;
class AppScenes;
class AppearanceController;
class CalendarService;
class Clock;
class CommandPaletteLauncher;
class ModelContext;
class FloatingPanelLayer;
class WorkManagementService;
class TrackingLedgerSession;
class ErrorReporting;
class ModelContainer;
class NotificationCenter;
class Settings;
class StatusItem;
class StoreBackups;
class StoreOpener;
class SupabaseClient;
class UpdaterService;

/// The application object: owns the store's container and every service, runs the start-up
/// task once and gives the scenes what they show. One per process, on the main thread.
/// Services join it as their areas land; until then their places stay empty.
class VeltoApp : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("backend/AuthController.h")
    Q_MOC_INCLUDE("backend/signin/SignInViewModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("The program entry creates the application object")
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(QString degradedPersistenceMessage READ degradedPersistenceMessage NOTIFY
            degradedPersistenceMessageChanged)
    Q_PROPERTY(
        QString storeUnavailableMessage READ storeUnavailableMessage NOTIFY storeUnavailableMessageChanged)
    Q_PROPERTY(AppCommands *commands READ commands CONSTANT)
    Q_PROPERTY(QString appAccentColorHex READ appAccentColorHex NOTIFY appAccentColorHexChanged)
    Q_PROPERTY(AuthController *authController READ authController NOTIFY readyChanged)
    Q_PROPERTY(SignInViewModel *signInViewModel READ signInViewModel NOTIFY readyChanged)
    Q_PROPERTY(QObject *idlePromptModel READ idlePromptModel NOTIFY readyChanged)
    Q_PROPERTY(QObject *menuBarExtra READ menuBarExtra NOTIFY readyChanged)
    Q_PROPERTY(QObject *taxonomySyncService READ taxonomySyncService NOTIFY readyChanged)
    Q_PROPERTY(QObject *backendConnection READ backendConnection NOTIFY readyChanged)
    Q_PROPERTY(QObject *mainWindowModel READ mainWindowModel NOTIFY readyChanged)
    Q_PROPERTY(QObject *mainWindowPalette READ mainWindowPalette NOTIFY readyChanged)
    Q_PROPERTY(QObject *sidebarEnvironment READ sidebarEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *taskListModel READ taskListModel NOTIFY readyChanged)
    Q_PROPERTY(QObject *summaryModel READ summaryModel NOTIFY readyChanged)
    Q_PROPERTY(QObject *editorEnvironment READ editorEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *clientsEnvironment READ clientsEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *summaryEnvironment READ summaryEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *sheets READ sheets NOTIFY readyChanged)
    Q_PROPERTY(QObject *estimates READ estimates NOTIFY readyChanged)
    Q_PROPERTY(QObject *activityRules READ activityRules NOTIFY readyChanged)
    Q_PROPERTY(QObject *invoices READ invoices NOTIFY readyChanged)
    Q_PROPERTY(QObject *team READ team NOTIFY readyChanged)
    Q_PROPERTY(QObject *externalWork READ externalWork NOTIFY readyChanged)
    Q_PROPERTY(QObject *aiReportsList READ aiReportsList NOTIFY readyChanged)
    Q_PROPERTY(QObject *assistantEnvironment READ assistantEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *newTaskSheetPresenter READ newTaskSheetPresenter NOTIFY readyChanged)
    Q_PROPERTY(
        QObject *externalWorkAssociationPresenter READ externalWorkAssociationPresenter NOTIFY readyChanged)
    Q_PROPERTY(QObject *invoiceListEnvironment READ invoiceListEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *invoiceDetailEnvironment READ invoiceDetailEnvironment NOTIFY readyChanged)
    Q_PROPERTY(QObject *reportSheetPresenter READ reportSheetPresenter NOTIFY readyChanged)
    Q_PROPERTY(QObject *sendInvoiceSheetPresenter READ sendInvoiceSheetPresenter NOTIFY readyChanged)
    Q_PROPERTY(QObject *trackingLedger READ trackingLedger NOTIFY readyChanged)
    Q_PROPERTY(QObject *backupSettings READ backupSettings NOTIFY backupSettingsChanged)
    Q_PROPERTY(QObject *settingsEnvironment READ settingsEnvironment NOTIFY readyChanged)
    Q_PROPERTY(bool initialSessionRestoreCompleted READ initialSessionRestoreCompleted NOTIFY
            initialSessionRestoreCompletedChanged)

public:
    /// The text shown while the session runs on the temporary in-memory store.
    static const QString degradedPersistenceText;

    /// Names, version and window behaviour of the process; called once before the application object exists.
    static void configureApplication();
    /// The exit status that asks a caller who set VELTO_RESTART_BY_CALLER=1 to start the program again.
    static constexpr int restartExitStatus = 75;

    explicit VeltoApp(AppEnvironment environment, QObject *parent = nullptr);
    ~VeltoApp() override;

    /// Declares the scenes: opens the main window and prepares the status item's popover.
    void start();

    /// Starts the start-up task (the main window's placeholder calls it each time it appears).
    Q_INVOKABLE void performStartup();
    Q_INVOKABLE void showMainWindow();
    Q_INVOKABLE void dismissRecoveryAlert();
    /// The person has read why the store cannot be opened: the program ends, the store untouched.
    Q_INVOKABLE void quitForUnavailableStore();
    /// A URL the program was asked to open, at launch or from a later launch, as it was written.
    void openUrl(const QString &urlText);
    /// A timer request of the command line, at launch or from a later launch: a start brings the
    /// main window forward. Held until the handler listens.
    void requestTimer(const TimerDeepLinkRouter::Request &request);
    /// Opens or closes the status item's popover.
    Q_INVOKABLE void setMenuPresented(bool presented);
    /// The status item shows while the launch-time restore runs and while someone is signed in.
    static bool statusItemVisible(bool initialSessionRestoreCompleted, bool signedIn);

    /// The host shows its real content once the wiring has stored the container.
    bool isReady() const { return m_modelContainer != nullptr; }
    ModelContainer *modelContainer() const { return m_modelContainer.get(); }
    QString degradedPersistenceMessage() const { return m_degradedPersistenceMessage; }
    /// Set when the store could not be opened and was left in place: the program cannot run.
    QString storeUnavailableMessage() const { return m_storeUnavailableMessage; }
    /// The damaged store moved aside at this launch, kept for the rescue of its unsynced entries.
    std::optional<QString> recoveryCopyPath() const { return m_recoveryCopyPath; }
    bool isMenuPresented() const;

    QString displayModeRaw() const;
    QString appearanceMode() const;
    QString appAccentColorHex() const;

    Settings *settings() const { return m_settings; }
    NotificationCenter *notificationCenter() const { return m_notificationCenter; }
    ErrorReporting *errorReporting() const { return m_errorReporting; }
    AppearanceController *appearance() const { return m_appearance; }
    StatusItem *statusItem() const { return m_statusItem; }
    AppScenes *scenes() const { return m_scenes; }
    AppCommands *commands() const { return m_commands; }
    AppShortcuts *shortcuts() const { return m_shortcuts; }
    GlobalShortcutRegistrar *shortcutRegistrar() const { return m_shortcutRegistrar; }
    /// The long-lived services; absent until the start-up task has wired them.
    AppServices *services() const { return m_services; }
    AuthController *authController() const;
    SignInViewModel *signInViewModel() const { return m_signInViewModel; }
    /// The timer's idle question, shown over the main window.
    QObject *idlePromptModel() const { return m_idlePromptModel; }
    QObject *trackingLedger() const;
    /// The menu-bar label and popover models, once the services exist.
    QObject *menuBarExtra() const { return m_menuBarExtra; }
    QObject *taxonomySyncService() const;
    QObject *backendConnection() const;
    /// The main window's state: root screen, navigation and what it presents.
    QObject *mainWindowModel() const { return m_mainWindowModel; }
    /// The main window's command palette host.
    QObject *mainWindowPalette() const { return m_mainWindowPalette; }
    CommandPaletteLauncher *commandPaletteLauncher() const { return m_commandPaletteLauncher; }
    /// What the main window's sidebar reads from the application.
    QObject *sidebarEnvironment() const { return m_sidebarEnvironment; }
    /// The Tracking screen's task column and the popover's summary strip.
    QObject *taskListModel() const { return m_taskListModel; }
    QObject *summaryModel() const { return m_summaryModel; }
    /// What the client, project and task editors read; hosts present them with it.
    QObject *editorEnvironment() const { return m_editorEnvironment; }
    /// What the Clients section's screen is made from.
    QObject *clientsEnvironment() const { return m_clientsEnvironment; }
    QObject *summaryEnvironment() const { return m_summaryEnvironment; }
    QObject *sheets() const { return m_sheets; }
    /// The estimate screens' environment.
    QObject *estimates() const { return m_estimates; }
    /// The Rules section's model.
    QObject *activityRules() const { return m_activityRules; }
    QObject *invoices() const { return m_invoices; }
    QObject *team() const { return m_team; }
    /// What the External Work screen and the integration manage sheets are made with.
    QObject *externalWork() const { return m_externalWork; }
    QObject *aiReportsList() const { return m_aiReportsList; }
    QObject *assistantEnvironment() const { return m_assistantEnvironment; }
    QObject *newTaskSheetPresenter() const { return m_newTaskSheetPresenter; }
    /// Shows the project association sheet the command palette asks for.
    QObject *externalWorkAssociationPresenter() const { return m_externalWorkAssociationPresenter; }
    QObject *invoiceListEnvironment() const { return m_invoiceListEnvironment; }
    /// What the invoice list opens an invoice with.
    QObject *invoiceDetailEnvironment() const { return m_invoiceDetailEnvironment; }
    QObject *reportSheetPresenter() const { return m_reportSheetPresenter; }
    /// The send sheet the invoice detail opens.
    QObject *sendInvoiceSheetPresenter() const { return m_sendInvoiceSheetPresenter; }
    /// The launch-time session restore has ended; until then the main window shows its splash.
    bool initialSessionRestoreCompleted() const { return m_initialSessionRestoreCompleted; }
    StoreBackups *storeBackups() const { return m_storeBackups; }
    /// The backup block of the settings; absent until the start-up task has run.
    QObject *backupSettings() const;
    /// What the settings window's tabs work with; absent until the services exist.
    QObject *settingsEnvironment() const;
    /// A staged restore asked for a new start once this process has ended.
    bool restartRequested() const { return m_restartRequested; }
    /// AI reports on the desktop: the report service, report links, intents and notifications.
    AIReportSystemIntegration *aiReports() const { return m_aiReports; }
    /// Created on first use and kept: "Check for Updates…" always talks to the same updater.
    UpdaterService *updaterService();

Q_SIGNALS:
    void readyChanged();
    void degradedPersistenceMessageChanged();
    void storeUnavailableMessageChanged();
    void appAccentColorHexChanged();
    void initialSessionRestoreCompletedChanged();
    /// Every URL the program is asked to open, as written.
    void urlReceived(const QString &urlText);
    void backupSettingsChanged();
    /// The start-up task ended (it ends at once under a test harness or when already done).
    void startupFinished();

private:
    /// The palette's services while the store and session services exist.
    std::optional<CommandPaletteServices> commandPaletteServices(ModelContext &context) const;
    /// The invoice list's services; its new-invoice sheet opens on "requestNewInvoice".
    QObject *createInvoiceListEnvironment(ModelContext &context);
    /// The Invoices screen with its dashboard and payments banner.
    QObject *createInvoicesEnvironment(ModelContext &context);
    QObject *createTeamEnvironment();
    NewInvoiceSheetModel::Dependencies newInvoiceSheetDependencies(ModelContext &context);
    /// The invoice detail, with the send sheet it opens.
    QObject *createInvoiceDetailEnvironment(ModelContext &context, SupabaseClient &client);
    QObject *createReportSheetPresenter(ModelContext &context);
    QObject *createAIReportsScreen(ModelContext &context, SupabaseClient &client);
    void makeCommandPaletteLauncher();
    SettingsEnvironment *makeSettingsEnvironment(ModelContext &context);
    AIReportSystemIntegration *makeAIReports();
    void attachAIReports(ModelContext &context);
    QCoro::Task<> runStartup();
    std::unique_ptr<ModelContainer> openFallbackStore(const QString &reason);
    void configureServices(std::unique_ptr<ModelContainer> container);
    void mainContentAppeared();
    void observeAppNotifications();
    void updateStatusItemVisibility();
    void handleSignInStateChange();
    QCoro::Task<> handleSignInCallback(QUrl url);

    AppEnvironment m_environment;
    Settings *m_settings;
    NotificationCenter *m_notificationCenter;
    Clock *m_clock;
    ErrorReporting *m_errorReporting;
    AppearanceController *m_appearance;
    StatusItem *m_statusItem;
    std::unique_ptr<StoreOpener> m_storeOpener;
    AppScenes *m_scenes;
    AppCommands *m_commands;
    GlobalShortcutRegistrar *m_shortcutRegistrar;
    AppShortcuts *m_shortcuts;
    /// The one frontmost-window layer: timer requests and activity capture read it.
    std::unique_ptr<FrontmostWindowLayer> m_frontmost;
    std::unique_ptr<TimerDeepLinkRouter> m_timerLinks;
    AIReportSystemIntegration *m_aiReports;
    std::vector<NotificationObservation> m_observations;
    QPointer<UpdaterService> m_updaterService;

    std::unique_ptr<ModelContainer> m_modelContainer;
    AppServices *m_services = nullptr;
    BrowserWebAuthenticationSession *m_webAuthentication = nullptr;
    SignInViewModel *m_signInViewModel = nullptr;
    QObject *m_idlePromptModel = nullptr;
    TrackingLedgerSession *m_trackingLedger = nullptr;
    QObject *m_menuBarExtra = nullptr;
    QObject *m_mainWindowModel = nullptr;
    FloatingPanelLayer *m_floatingPanels = nullptr;
    CommandPaletteLauncher *m_commandPaletteLauncher = nullptr;
    CalendarService *m_calendar = nullptr;
    WorkManagementService *m_workManagement = nullptr;
    QObject *m_mainWindowPalette = nullptr;
    QObject *m_sidebarEnvironment = nullptr;
    QObject *m_taskListModel = nullptr;
    QObject *m_summaryModel = nullptr;
    QObject *m_editorEnvironment = nullptr;
    QObject *m_clientsEnvironment = nullptr;
    QObject *m_summaryEnvironment = nullptr;
    QObject *m_sheets = nullptr;
    QObject *m_estimates = nullptr;
    QObject *m_activityRules = nullptr;
    QObject *m_invoices = nullptr;
    QObject *m_team = nullptr;
    QObject *m_externalWork = nullptr;
    QObject *m_aiReportsList = nullptr;
    QObject *m_assistantEnvironment = nullptr;
    std::unique_ptr<StoreEstimateSource> m_estimateSource;
    QObject *m_newTaskSheetPresenter = nullptr;
    QObject *m_externalWorkAssociationPresenter = nullptr;
    QObject *m_invoiceListEnvironment = nullptr;
    QObject *m_invoiceDetailEnvironment = nullptr;
    QObject *m_reportSheetPresenter = nullptr;
    QObject *m_sendInvoiceSheetPresenter = nullptr;
    SettingsEnvironment *m_settingsEnvironment = nullptr;
    SessionHandOvers *m_sessionHandOvers = nullptr;
    bool m_launchFollowUpStarted = false;
    bool m_signedIn = false;
    QString m_degradedPersistenceMessage;
    QString m_storeUnavailableMessage;
    std::optional<QString> m_recoveryCopyPath;
    bool m_startupRunning = false;
    bool m_initialSessionRestoreCompleted = false;
    StoreBackups *m_storeBackups;
    bool m_restartRequested = false;
};
