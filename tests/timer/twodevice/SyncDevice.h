#pragma once

#include "../TimerFixture.h"
#include "LoopbackTcpProxy.h"
#include "activity/ActivityContextService.h"
#include "app/SessionTaxonomyPuller.h"
#include "app/TaxonomyCatchUp.h"
#include "app/backup/TimeEntryRescue.h"
#include "backend/AuthController.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/SyncScheduler.h"
#include "sync/TaxonomySyncService.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"
#include "sync/aireports/AIReportSyncService.h"
#include "sync/invoices/InvoiceSettingsFollower.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"
#include "sync/timeentries/TimeEntrySyncService.h"

#include <functional>
#include <memory>
#include <vector>

/// One installation of the program for one user: a store file, a clock, a network path of its own
/// through a loopback proxy, the backend client and the sync services, and the timer engine over
/// them. A restart keeps the folder, the settings and the signed-in session, as quitting does.
class SyncDevice {
public:
    struct Scope {
        QUuid userId;
        QUuid workspaceId;
    };

    /// Signs in with `email` through its own proxy in front of the backend on `backendPort`.
    SyncDevice(QString name, quint16 backendPort, const QString &email, const QString &password,
        const QDateTime &now);
    ~SyncDevice();

    const QString &name() const { return m_name; }
    const QString &email() const { return m_email; }
    const QUuid &userId() const { return m_userId; }

    /// Opens the store from its file and builds the client, services and engine; hands over the scope.
    /// `opened` runs once the store is open, before anything syncs.
    void launch(const Scope &scope, const std::function<void()> &opened = {});
    /// Destroys the engine, services, client and store, as quitting the program does.
    void quit();
    bool isLaunched() const { return m_engine != nullptr; }

    /// Offline refuses and cuts every connection and tells the services the path is gone.
    void setOnline(bool online);
    bool isOnline() const { return m_proxy.isOnline(); }
    /// How many times the device came online: a change made offline went nowhere while it stays.
    int timesOnline() const { return m_timesOnline; }
    /// Cuts the realtime websocket only; the network stays up.
    void dropRealtime() { m_proxy.dropWebSockets(); }
    /// The answer to the next write to `fragment` is lost after the server acted on it; with
    /// `offlineAtTheCut` the network goes with it.
    void loseNextAnswerTo(const QByteArray &fragment, bool offlineAtTheCut = false)
    {
        m_proxy.loseNextAnswerTo(fragment,
            offlineAtTheCut ? std::function<void()>([this] { setOnline(false); }) : std::function<void()>());
    }
    /// Nothing more leaves or arrives, and the program is not told: what a process killed sees.
    void cutNetworkSilently() { m_proxy.setOnline(false); }
    /// Answers whether an answer was lost since the last call to loseNextAnswerTo, and stops.
    bool stopLosingAnswers();
    /// Copies the store's files as they are on disk now, which is what a kill -9 leaves.
    void imageStore(const QString &imagePath);
    /// Dies without quitting and launches again on the store `imagePath` holds.
    void killAndRelaunch(const QString &imagePath, const Scope &scope);
    quint64 networkActivity() const { return m_proxy.activity(); }
    /// Requests the device's client sent whose answer has not arrived, from the moment they are
    /// sent: before their bytes reach the proxy as well.
    int requestsInFlight() const;
    /// Signs out as the account menu does (the session ends on every device) and hands the services
    /// no scope, as the program's hand-over does.
    void signOut();
    /// Signs in again with the account it was made for, as the sign-in window does, and hands the
    /// services the scope.
    void signIn(const Scope &scope);
    /// Switches to the scope's workspace as the workspace menu does, and hands it over.
    void switchWorkspace(const Scope &scope);
    /// Whether the engine has asked the server for its running row since launch and finished the
    /// catch-up that starts with realtime: until then the store may still show what it was opened with.
    bool caughtUpSinceLaunch() const;

    TimerFixture &fixture() { return m_fixture; }
    ManualClock &clock() { return m_fixture.clock; }
    TimerEngine &engine() { return *m_engine; }
    ModelContext &context() { return m_fixture.context(); }
    TimeEntrySyncService &entrySync() { return *m_entrySync; }
    TaxonomySyncService &taxonomy() { return *m_taxonomy; }
    AIReportSyncService &reports() { return *m_reports; }
    InvoiceSyncService &invoices() { return *m_invoices; }
    WorkspaceInvoiceSettingsSyncService &invoiceSettings() { return *m_invoiceSettings; }
    ActivityRuleSyncService &rules() { return *m_rules; }
    ActivitySessionSyncService &sessions() { return *m_sessions; }
    /// Sends what waits of every kind on the program's own triggers, as the program wires it.
    SyncScheduler &scheduler() { return *m_scheduler; }
    /// What joins the program's scheduler from beside the device's services (the preferences of
    /// whoever uses it), now and at every launch.
    void joinScheduler(std::function<void(SyncScheduler &)> join);
    /// The session as the editors, sheets and panes read it: restored from the stored session at launch.
    AuthController &auth() { return *m_auth; }
    SupabaseClient &client() { return *m_client; }
    /// Brings entries back from a store moved aside; releases them at the next task pull.
    TimeEntryRescue &rescue() { return *m_rescue; }
    QString storePath() { return m_fixture.dir.filePath(QStringLiteral("store.sqlite")); }

private:
    std::unique_ptr<SupabaseClient> makeClient();
    /// What the program's session hand-over does for a new user and workspace: a new scope for the
    /// services that follow it, and the engine's; the activity rules and sessions sync in it.
    void handOver(const std::optional<Scope> &scope);
    void syncActivity(const SessionScope &scope);

    QString m_name;
    QString m_email;
    QString m_password;
    TimerFixture m_fixture;
    LoopbackTcpProxy m_proxy;
    std::shared_ptr<InMemorySessionStore> m_sessionStore = std::make_shared<InMemorySessionStore>();
    QUuid m_userId;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_entrySync;
    std::unique_ptr<TaxonomySyncService> m_taxonomy;
    std::unique_ptr<AIReportSyncService> m_reports;
    std::unique_ptr<InvoiceSyncService> m_invoices;
    std::unique_ptr<WorkspaceInvoiceSettingsSyncService> m_invoiceSettings;
    std::unique_ptr<InvoiceSettingsFollower> m_invoiceSettingsFollower;
    std::unique_ptr<ActivityRuleSyncService> m_rules;
    std::unique_ptr<ActivitySessionSyncService> m_sessions;
    std::unique_ptr<ActivityContextService> m_capture;
    std::unique_ptr<SyncScheduler> m_scheduler;
    std::vector<std::function<void(SyncScheduler &)>> m_joins;
    std::unique_ptr<SessionTaxonomyPuller> m_taxonomyPuller;
    std::unique_ptr<TaxonomyCatchUp> m_taxonomyCatchUp;
    std::unique_ptr<AuthController> m_auth;
    ErrorReporting m_reporting;
    std::unique_ptr<TimeEntryRescue> m_rescue;
    int m_timesOnline = 0;
    TimerEngine *m_engine = nullptr;
};
