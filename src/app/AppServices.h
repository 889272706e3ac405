#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ActivityAssertion;
class ActivityContextService;
class ActivityRuleSyncService;
class ActivitySessionSyncService;
class FrontmostWindowLayer;
class ActivitySessionSource;
class AuthController;
class BackendConnection;
class Clock;
class ErrorReporting;
class IdleTimeSource;
class InvoiceSettingsFollower;
class InvoiceSyncService;
class SendInvoiceService;
class StripeService;
class ModelContext;
class NetworkReachability;
class NotificationCenter;
class NotificationService;
class PowerEvents;
class ReleaseFlagService;
class SessionTaxonomyPuller;
class Settings;
class SupabaseClient;
class SyncScheduler;
class TaxonomyCatchUp;
class TaxonomySyncService;
class TimeEntrySyncService;
class StreamDeckSnapshotService;
class TimerEngine;
class TimerIntentHandlerService;
class UserNotificationCenter;
class WorkspaceInvoiceSettingsSyncService;
class UserPreferencesSyncService;

/// The long-lived services, created and wired once in their fixed order; they live until the
/// program quits. Services of areas that have not landed yet have no place here.
class AppServices : public QObject {
    Q_OBJECT
public:
    struct Shared {
        SupabaseClient *client = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        NotificationCenter *notifications = nullptr;
        ErrorReporting *errorReporting = nullptr;
        /// Shared with the timer-link router; the services make their own when absent.
        FrontmostWindowLayer *frontmost = nullptr;
        /// The folder of the store, where the Stream Deck snapshot is written too.
        QString dataFolder;
    };

    AppServices(ModelContext &context, const Shared &shared, QObject *parent = nullptr);
    ~AppServices() override;

    TimeEntrySyncService *timeEntrySyncService() const { return m_timeEntrySync; }
    UserPreferencesSyncService *userPreferencesSyncService() const { return m_userPreferencesSync; }
    TimerEngine *timerEngine() const { return m_timerEngine; }
    TaxonomySyncService *taxonomySyncService() const { return m_taxonomySync; }
    InvoiceSyncService *invoiceSyncService() const { return m_invoiceSync; }
    WorkspaceInvoiceSettingsSyncService *invoiceSettingsSyncService() const { return m_invoiceSettingsSync; }
    InvoiceSettingsFollower *invoiceSettingsFollower() const { return m_invoiceSettingsFollower; }
    AuthController *authController() const { return m_authController; }
    /// Whether the backend answers, for the session and the screens that say so.
    BackendConnection *backendConnection() const { return m_backendConnection; }
    ReleaseFlagService *releaseFlagService() const { return m_releaseFlags; }
    ActivitySessionSource *activitySessionSource() const { return m_activitySessions; }
    ActivityContextService *activityContextService() const { return m_activityContext; }
    ActivityRuleSyncService *activityRuleSyncService() const { return m_activityRuleSync; }
    ActivitySessionSyncService *activitySessionSyncService() const { return m_activitySessionSync; }
    NotificationService *notificationService() const { return m_notificationService; }
    /// The desktop's notifications, for every part of the program that shows some.
    UserNotificationCenter *userNotificationCenter() const { return m_userNotifications; }
    TimerIntentHandlerService *timerIntentHandler() const { return m_timerIntents; }
    StreamDeckSnapshotService *streamDeckSnapshotService() const { return m_streamDeck; }
    SendInvoiceService *sendInvoiceService() const { return m_sendInvoice; }
    StripeService *stripeService() const { return m_stripe; }
    /// Sends what waits of every record kind on the program's triggers.
    SyncScheduler *syncScheduler() const { return m_syncScheduler; }

private:
    void createPlatformLayers(const Shared &shared);
    void createActivityCapture(ModelContext &context, const Shared &shared);
    void createInvoiceSyncs(ModelContext &context, const Shared &shared);
    void createSyncScheduler(ModelContext &context, const Shared &shared);

    // Platform layers the services work with.
    NetworkReachability *m_reachability = nullptr;
    std::unique_ptr<IdleTimeSource> m_idleTimeSource;
    PowerEvents *m_powerEvents = nullptr;
    ActivityAssertion *m_activityAssertion = nullptr;
    UserNotificationCenter *m_userNotifications = nullptr;
    NotificationService *m_notificationService = nullptr;

    TimeEntrySyncService *m_timeEntrySync = nullptr;
    UserPreferencesSyncService *m_userPreferencesSync = nullptr;
    TimerEngine *m_timerEngine = nullptr;
    ActivitySessionSource *m_activitySessions = nullptr;
    FrontmostWindowLayer *m_frontmost = nullptr;
    ActivityContextService *m_activityContext = nullptr;
    ActivityRuleSyncService *m_activityRuleSync = nullptr;
    ActivitySessionSyncService *m_activitySessionSync = nullptr;
    TaxonomySyncService *m_taxonomySync = nullptr;
    std::unique_ptr<SessionTaxonomyPuller> m_taxonomyPuller;
    TaxonomyCatchUp *m_taxonomyCatchUp = nullptr;
    InvoiceSyncService *m_invoiceSync = nullptr;
    WorkspaceInvoiceSettingsSyncService *m_invoiceSettingsSync = nullptr;
    InvoiceSettingsFollower *m_invoiceSettingsFollower = nullptr;
    AuthController *m_authController = nullptr;
    BackendConnection *m_backendConnection = nullptr;
    ReleaseFlagService *m_releaseFlags = nullptr;
    TimerIntentHandlerService *m_timerIntents = nullptr;
    StreamDeckSnapshotService *m_streamDeck = nullptr;
    SendInvoiceService *m_sendInvoice = nullptr;
    StripeService *m_stripe = nullptr;
    SyncScheduler *m_syncScheduler = nullptr;
};
