#pragma once

#include "app/AppEnvironment.h"
#include "app/RendererChoice.h"
#include "app/TimerDeepLinkRouter.h"
#include "platform/foundation/NotificationCenter.h"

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
class AppComposition;
class AppCommands;
class AppServices;
class AppShortcuts;
class GlobalShortcutRegistrar;
class HeapRelease;
class FrontmostWindowLayer;
class AuthController;
class SignInViewModel;
class AppScenes;
class AppearanceController;
class Clock;
class CommandPaletteLauncher;
class FloatingPanelLayer;
class ErrorReporting;
class ModelContainer;
class ModelContext;
class NotificationCenter;
class Settings;
class StatusItem;
class StoreBackups;
class StoreOpener;
class UpdaterService;

/// The application object: the program's lifecycle. It owns the store's container, runs the
/// start-up task once, declares the scenes and routes the URLs it is asked to open; the
/// composition root it makes over the opened store builds the services and what the scenes show.
/// One per process, on the main thread.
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

    /// Declares the scenes: the main window opens, and the popover goes to the status item, once their
    /// scenes are loaded (scenes()->declared()); the event loop turns meanwhile.
    void start();

    /// Starts the start-up task: start() does, and the main window's placeholder each time it appears.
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
    AppServices *services() const;
    AuthController *authController() const;
    SignInViewModel *signInViewModel() const;
    /// The timer's idle question, shown over the main window.
    QObject *idlePromptModel() const;
    QObject *trackingLedger() const;
    /// The menu-bar label and popover models, once the services exist.
    QObject *menuBarExtra() const;
    QObject *taxonomySyncService() const;
    QObject *backendConnection() const;
    /// The main window's state: root screen, navigation and what it presents.
    QObject *mainWindowModel() const;
    /// The main window's command palette host.
    QObject *mainWindowPalette() const;
    CommandPaletteLauncher *commandPaletteLauncher() const { return m_commandPaletteLauncher; }
    /// What the main window's sidebar reads from the application.
    QObject *sidebarEnvironment() const;
    /// The Tracking screen's task column and the popover's summary strip.
    QObject *taskListModel() const;
    QObject *summaryModel() const;
    /// What the client, project and task editors read; hosts present them with it.
    QObject *editorEnvironment() const;
    /// What the Clients section's screen is made from.
    QObject *clientsEnvironment() const;
    QObject *summaryEnvironment() const;
    QObject *sheets() const;
    /// The estimate screens' environment.
    QObject *estimates() const;
    /// The Rules section's model.
    QObject *activityRules() const;
    QObject *invoices() const;
    QObject *team() const;
    /// What the External Work screen and the integration manage sheets are made with.
    QObject *externalWork() const;
    QObject *aiReportsList() const;
    QObject *assistantEnvironment() const;
    QObject *newTaskSheetPresenter() const;
    /// Shows the project association sheet the command palette asks for.
    QObject *externalWorkAssociationPresenter() const;
    QObject *invoiceListEnvironment() const;
    /// What the invoice list opens an invoice with.
    QObject *invoiceDetailEnvironment() const;
    QObject *reportSheetPresenter() const;
    /// The send sheet the invoice detail opens.
    QObject *sendInvoiceSheetPresenter() const;
    /// The launch-time session restore has ended; until then the main window shows its splash.
    bool initialSessionRestoreCompleted() const { return m_initialSessionRestoreCompleted; }
    StoreBackups *storeBackups() const { return m_storeBackups; }
    /// Hands freed heap back after the load, a pull or a screen left; absent until the services exist.
    HeapRelease *heapRelease() const { return m_heapRelease; }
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
    void makeCommandPaletteLauncher();
    AIReportSystemIntegration *makeAIReports();
    QCoro::Task<> runStartup();
    std::unique_ptr<ModelContainer> openFallbackStore(const QString &reason);
    void configureServices(std::unique_ptr<ModelContainer> container);
    void releaseHeapAfterBursts(ModelContext &context);
    void mainContentAppeared();
    void observeAppNotifications();
    void updateStatusItemVisibility();
    void handleSignInStateChange();
    QCoro::Task<> handleSignInCallback(QUrl url);

    // First, so the GL renderer is read while the rest is made.
    RendererChoice m_rendererChoice;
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
    /// Every service and screen over the opened store.
    AppComposition *m_composition = nullptr;
    FloatingPanelLayer *m_floatingPanels = nullptr;
    CommandPaletteLauncher *m_commandPaletteLauncher = nullptr;
    bool m_launchFollowUpStarted = false;
    bool m_signedIn = false;
    QString m_degradedPersistenceMessage;
    QString m_storeUnavailableMessage;
    std::optional<QString> m_recoveryCopyPath;
    bool m_startupRunning = false;
    bool m_initialSessionRestoreCompleted = false;
    StoreBackups *m_storeBackups;
    HeapRelease *m_heapRelease = nullptr;
    bool m_restartRequested = false;
};
