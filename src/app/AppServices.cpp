#include "app/AppServices.h"

#include "activity/ActivityContextService.h"
#include "activity/StoreActivitySessionSource.h"
#include "app/AppSyncScheduling.h"
#include "app/SessionTaxonomyPuller.h"
#include "app/TaxonomyCatchUp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/ReleaseFlagService.h"
#include "invoices/sending/SendInvoiceService.h"
#include "invoices/sending/StripeService.h"
#include "notifications/NotificationService.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/frontmost/X11FrontmostLayer.h"
#include "platform/idle/X11IdleTimeSource.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "platform/notifications/DesktopNotificationPresenter.h"
#include "platform/notifications/PendingNotificationFile.h"
#include "platform/power/LogindActivityAssertion.h"
#include "platform/power/LogindPowerEvents.h"
#include "platform/reachability/SystemNetworkReachability.h"
#include "streamdeck/StreamDeckSnapshotService.h"
#include "sync/TaxonomySyncService.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"
#include "sync/invoices/InvoiceSettingsFollower.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"
#include "sync/preferences/UserPreferencesSyncService.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerEngine.h"
#include "timer/TimerEnvironment.h"
#include "voice/TimerIntentHandlerService.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

AppServices::AppServices(ModelContext &context, const Shared &shared, QObject *parent)
    : QObject(parent)
{
    createPlatformLayers(shared);

    m_timeEntrySync = new TimeEntrySyncService(shared.client, m_reachability, this);
    m_userPreferencesSync
        = new UserPreferencesSyncService(shared.client, shared.settings, shared.clock, this);

    TimerEnvironment timerEnvironment;
    timerEnvironment.settings = shared.settings;
    timerEnvironment.clock = shared.clock;
    timerEnvironment.notifications = shared.notifications;
    timerEnvironment.activityAssertion = m_activityAssertion;
    timerEnvironment.idleTimeSource = m_idleTimeSource.get();
    timerEnvironment.powerEvents = m_powerEvents;
    timerEnvironment.notificationService = m_notificationService;
    m_timerEngine = new TimerEngine(context, timerEnvironment, this);
    m_timerEngine->setTimeEntrySyncService(m_timeEntrySync);
    createActivityCapture(context, shared);

    m_taxonomySync
        = new TaxonomySyncService(*shared.client, context, *shared.notifications, *shared.clock, this);
    ErrorReporting *reporting = shared.errorReporting;
    m_taxonomySync->setErrorReporter(
        [reporting](const CarriedError &error, const QMap<QString, QString> &tags) {
            reporting->captureFailure({error.type, error.description}, u"taxonomy_task_write_failed"_s, tags);
        });

    m_taxonomyCatchUp
        = new TaxonomyCatchUp(*m_taxonomySync, *m_timeEntrySync, *m_timerEngine, *shared.clock, this);
    followActivitySessions(*m_taxonomyCatchUp, *m_activitySessionSync, *m_activityRuleSync);
    createInvoiceSyncs(context, shared);

    m_taxonomyPuller = std::make_unique<SessionTaxonomyPuller>(*m_taxonomySync);
    m_taxonomyPuller->sendWaitingEntriesThrough(m_timerEngine);
    m_authController
        = new AuthController(shared.client, shared.settings, shared.clock, m_taxonomyPuller.get(), this);
    const QPointer<AuthController> auth(m_authController);
    m_userPreferencesSync->setSignedInUser([auth]() -> std::optional<QUuid> {
        return auth && auth->isSignedIn() ? auth->authState().userId() : std::nullopt;
    });
    m_backendConnection = new BackendConnection(shared.client, shared.settings, shared.clock, this);
    connect(m_reachability, &NetworkReachability::pathReported, m_backendConnection,
        &BackendConnection::noteNetworkPath);
    m_authController->setBackendConnection(m_backendConnection);
    m_releaseFlags = new ReleaseFlagService(shared.client, shared.clock, this);
    m_authController->setReleaseFlagService(m_releaseFlags);
    m_sendInvoice = new SendInvoiceService(
        *shared.client, [auth] { return auth && auth->isSignedIn(); }, this);
    // The account that receives the workspace's invoice payments.
    m_stripe = new StripeService(*shared.client, this);

    m_timerIntents = new TimerIntentHandlerService(
        {&context, m_timerEngine, shared.notifications, signInReaderOf(m_authController), m_frontmost,
            shared.clock, &MainWindowModel::pendingNewTaskPrefill()},
        this);
    m_timerIntents->registerObservers();
    createSyncScheduler(context, shared);
    m_streamDeck
        = new StreamDeckSnapshotService({&context, m_timerEngine, shared.notifications, shared.settings,
                                            signInReaderOf(m_authController), shared.dataFolder},
            this);
}

AppServices::~AppServices()
{
    m_activityContext->closeForQuit();
    // The readers of the session and the timer go first; then the session, which holds the
    // puller, which holds the taxonomy sync.
    delete m_streamDeck;
    delete m_timerIntents;
    delete m_authController;
}

void AppServices::createPlatformLayers(const Shared &shared)
{
    m_reachability = new SystemNetworkReachability(this);
    m_idleTimeSource = std::make_unique<X11IdleTimeSource>();
    m_frontmost = shared.frontmost ? shared.frontmost : new X11FrontmostLayer(this);
    m_powerEvents = new LogindPowerEvents(this);
    m_activityAssertion = new LogindActivityAssertion(this);
    auto *presenter = new DesktopNotificationPresenter(this);
    m_userNotifications = new DesktopNotificationCenter(
        shared.clock, presenter, PendingNotificationFile::defaultPath(), this);
    m_notificationService = new NotificationService(m_userNotifications, shared.clock, this);
}

void AppServices::createInvoiceSyncs(ModelContext &context, const Shared &shared)
{
    // An invoice's marks and the other pending entries of the user, newest first.
    static constexpr int invoiceBillingUploadLimit = 500;
    m_invoiceSync = new InvoiceSyncService(*shared.client, context, this);
    m_invoiceSettingsSync = new WorkspaceInvoiceSettingsSyncService(*shared.client, context, this);
    m_invoiceSync->setClock(shared.clock);
    m_invoiceSettingsSync->setClock(shared.clock);
    m_invoiceSettingsFollower = new InvoiceSettingsFollower(*shared.client, *m_invoiceSettingsSync, this);
    // Billing marks travel with the entries' own uploads; a row the billing update returns is merged
    // as any server row is.
    const QPointer<TimerEngine> engine(m_timerEngine);
    InvoiceTimeEntryLink link;
    link.uploadPendingEntries = [engine]() -> QCoro::Task<> {
        if (engine)
            co_await engine->pushUnsyncedEntries(invoiceBillingUploadLimit);
    };
    link.mergeEntryRow = [engine](QJsonObject row) -> QCoro::Task<> {
        if (engine)
            co_await engine->applyRemoteChange(
                RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(row)));
    };
    m_invoiceSync->setTimeEntryLink(std::move(link));
}

void AppServices::createActivityCapture(ModelContext &context, const Shared &shared)
{
    m_activityContext = new ActivityContextService(context, m_frontmost, shared.settings, shared.clock, this);
    m_activityRuleSync
        = new ActivityRuleSyncService(*shared.client, context, *shared.clock, shared.settings, this);
    m_activitySessionSync
        = new ActivitySessionSyncService(context, *shared.client, shared.settings, *shared.clock, this);
    const QPointer<TimeEntrySyncService> timeEntrySync(m_timeEntrySync);
    m_activitySessionSync->setNetworkCheck(
        [timeEntrySync] { return !timeEntrySync || timeEntrySync->isOnline(); });
    ErrorReporting *reporting = shared.errorReporting;
    m_activitySessionSync->setErrorReporter(
        [reporting](const QString &error, const QMap<QString, QString> &tags) {
            reporting->captureFailure(
                {u"ActivitySessionSyncError"_s, error}, u"activity_session_sync_failed"_s, tags);
        });
    m_activityContext->setRuleSyncService(m_activityRuleSync);
    m_activityContext->setSessionSyncService(m_activitySessionSync);
    m_timerEngine->setActivityCapture(m_activityContext);
    // The sessions of an earlier run are among the rows a launch reads after its first screen; this
    // run's own session is never closed by it.
    if (context.isWhole()) {
        m_activityContext->closeSessionsLeftOpen();
    } else {
        connect(&context, &ModelContext::becameWhole, m_activityContext,
            &ActivityContextService::closeSessionsLeftOpen, Qt::SingleShotConnection);
    }
    m_activitySessions = new StoreActivitySessionSource(context, this);
}
