#pragma once

#include "app/AppServices.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "tracking/views/palette/CommandPaletteServices.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AIReportSystemIntegration;
class AppearanceController;
class BrowserWebAuthenticationSession;
class CalendarService;
class GlobalShortcutRegistrar;
class ModelContext;
class SessionHandOvers;
class SettingsEnvironment;
class SheetFactory;
class SignInViewModel;
class StatusItem;
class StoreEstimateSource;
class SupabaseClient;
class TrackingLedgerSession;
class WorkManagementService;

/// The composition root: over one opened store it builds every service and each feature's
/// environment, and wires the session's hand-overs between them. The application object makes it
/// once the store is open and reads what the scenes show from it; it lives until the program quits.
class AppComposition : public QObject {
    Q_OBJECT
public:
    /// What the application object lends: the shared layers and the parts of its lifecycle that
    /// features reach (the status item, shortcuts, appearance, windows, the settings command).
    struct Application {
        AppServices::Shared shared;
        /// The program's clock; the shared layers read it too.
        Clock *clock = nullptr;
        StatusItem *statusItem = nullptr;
        GlobalShortcutRegistrar *shortcutRegistrar = nullptr;
        AppearanceController *appearance = nullptr;
        /// Made with the application: report links are answered before the store opens.
        AIReportSystemIntegration *aiReports = nullptr;
        std::function<void(const QString &identifier)> openWindow;
        std::function<void()> openSettings;
    };

    AppComposition(ModelContext &context, const Application &application, QObject *parent = nullptr);
    ~AppComposition() override;

    AppServices *services() const { return m_services; }
    /// The palette's services; every window's palette is made with them.
    CommandPaletteServices commandPaletteServices() const;
    /// The browser sign-in, which waits for its callback URL.
    BrowserWebAuthenticationSession *webAuthentication() const { return m_webAuthentication; }
    WorkManagementService *workManagement() const { return m_workManagement; }
    /// Hands each new session scope to the services and screens that keep one.
    SessionHandOvers *sessionHandOvers() const { return m_sessionHandOvers; }

    SignInViewModel *signInViewModel() const { return m_signInViewModel; }
    QObject *idlePromptModel() const { return m_idlePromptModel; }
    QObject *trackingLedger() const;
    QObject *menuBarExtra() const { return m_menuBarExtra; }
    QObject *mainWindowModel() const { return m_mainWindowModel; }
    QObject *mainWindowPalette() const { return m_mainWindowPalette; }
    QObject *sidebarEnvironment() const { return m_sidebarEnvironment; }
    QObject *taskListModel() const { return m_taskListModel; }
    QObject *summaryModel() const { return m_summaryModel; }
    QObject *editorEnvironment() const { return m_editorEnvironment; }
    QObject *clientsEnvironment() const { return m_clientsEnvironment; }
    QObject *summaryEnvironment() const { return m_summaryEnvironment; }
    QObject *sheets() const { return m_sheets; }
    QObject *estimates() const { return m_estimates; }
    QObject *activityRules() const { return m_activityRules; }
    QObject *invoices() const { return m_invoices; }
    QObject *team() const { return m_team; }
    QObject *externalWork() const { return m_externalWork; }
    QObject *aiReportsList() const { return m_aiReportsList; }
    QObject *assistantEnvironment() const { return m_assistantEnvironment; }
    QObject *newTaskSheetPresenter() const { return m_newTaskSheetPresenter; }
    QObject *externalWorkAssociationPresenter() const { return m_externalWorkAssociationPresenter; }
    QObject *invoiceListEnvironment() const { return m_invoiceListEnvironment; }
    QObject *invoiceDetailEnvironment() const { return m_invoiceDetailEnvironment; }
    QObject *reportSheetPresenter() const { return m_reportSheetPresenter; }
    QObject *sendInvoiceSheetPresenter() const { return m_sendInvoiceSheetPresenter; }
    SettingsEnvironment *settingsEnvironment() const { return m_settingsEnvironment; }

private:
    void createScreens();
    void wireSessionHandOvers();
    /// The invoice list's services; its new-invoice sheet opens on "requestNewInvoice".
    QObject *createInvoiceListEnvironment();
    /// The Invoices screen with its dashboard and payments banner.
    QObject *createInvoicesEnvironment();
    QObject *createTeamEnvironment();
    NewInvoiceSheetModel::Dependencies newInvoiceSheetDependencies();
    /// The invoice detail, with the send sheet it opens.
    QObject *createInvoiceDetailEnvironment(SupabaseClient &client);
    QObject *createReportSheetPresenter();
    QObject *createAIReportsScreen(SupabaseClient &client);
    SettingsEnvironment *makeSettingsEnvironment();
    void attachAIReports();
    /// The new-task and external-work sheets, shown while the main window's model asks for them;
    /// their endings clear its request.
    void presentSheetsOfMainWindow(SheetFactory &sheets);

    ModelContext &m_context;
    SupabaseClient *m_client;
    Settings *m_settings;
    Clock *m_clock;
    NotificationCenter *m_notificationCenter;
    ErrorReporting *m_errorReporting;
    FrontmostWindowLayer *m_frontmost;
    StatusItem *m_statusItem;
    GlobalShortcutRegistrar *m_shortcutRegistrar;
    AppearanceController *m_appearance;
    AIReportSystemIntegration *m_aiReports;
    std::function<void(const QString &)> m_openWindow;
    std::function<void()> m_openSettings;

    AppServices *m_services = nullptr;
    BrowserWebAuthenticationSession *m_webAuthentication = nullptr;
    SignInViewModel *m_signInViewModel = nullptr;
    QObject *m_idlePromptModel = nullptr;
    TrackingLedgerSession *m_trackingLedger = nullptr;
    QObject *m_menuBarExtra = nullptr;
    QObject *m_mainWindowModel = nullptr;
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
};
