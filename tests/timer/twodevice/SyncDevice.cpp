#include "SyncDevice.h"

#include "sync/timeentries/RemoteTimeEntryChange.h"

#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"
#include "app/AppSyncScheduling.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContainer.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

SyncDevice::SyncDevice(
    QString name, quint16 backendPort, const QString &email, const QString &password, const QDateTime &now)
    : m_name(std::move(name))
    , m_email(email)
    , m_password(password)
    , m_proxy(backendPort)
{
    m_fixture.clock.setNow(now);
    m_fixture.idle.setSecondsSinceLastInput(0);
    // Activity rules go up only when the person lets more than the computer keep them.
    m_fixture.settings.setValue(QStringLiteral("activityLocalOnlyMode"), false);
    // The first launch goes on with the client that signed in, as after a sign-in in the program.
    m_client = makeClient();
    m_userId = awaitBlocking(m_client->auth().signInWithPassword(email, password)).user.id;
}

SyncDevice::~SyncDevice()
{
    quit();
}

std::unique_ptr<SupabaseClient> SyncDevice::makeClient()
{
    SupabaseClientOptions options;
    options.sessionStore = m_sessionStore;
    options.realtime.reconnectDelay = std::chrono::milliseconds(50);
    options.realtime.heartbeatInterval = std::chrono::milliseconds(2000);
    options.realtime.timeout = std::chrono::milliseconds(2000);
    return std::make_unique<SupabaseClient>(
        m_proxy.url(), QString::fromLatin1(SupabaseTestBackend::anonKey), std::move(options));
}

void SyncDevice::launch(const Scope &scope, const std::function<void()> &opened)
{
    m_fixture.openStore(true);
    // As in the program, every launch watches for the task pull that lets rescued entries go.
    m_rescue = std::make_unique<TimeEntryRescue>(
        &m_fixture.settings, &m_fixture.notifications, &m_reporting, m_fixture.container.get());
    if (opened)
        opened();
    if (!m_client) {
        // A later launch restores the stored session before the hand-over, as the program does.
        m_client = makeClient();
        try {
            awaitBlocking(m_client->auth().session());
        } catch (...) {
            // Offline with a token due for renewal: the services renew it when the network returns.
        }
    }
    m_network = std::make_unique<ControllableNetworkReachability>(m_proxy.isOnline());
    QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
    m_entrySync = std::make_unique<TimeEntrySyncService>(m_client.get(), m_network.get());
    if (firstReport.isEmpty())
        firstReport.wait(1000);
    m_taxonomy = std::make_unique<TaxonomySyncService>(
        *m_client, m_fixture.context(), m_fixture.notifications, m_fixture.clock);
    m_taxonomy->setWorkspaceId(scope.workspaceId);
    m_taxonomy->setSessionScope(SessionScope(scope.userId, scope.workspaceId));
    m_taxonomyPuller = std::make_unique<SessionTaxonomyPuller>(*m_taxonomy);
    m_reports = std::make_unique<AIReportSyncService>(*m_client, m_fixture.context());
    m_reports->setClock(&m_fixture.clock);
    m_reports->setSessionScope(SessionScope(scope.userId, scope.workspaceId));
    m_auth = std::make_unique<AuthController>(
        m_client.get(), &m_fixture.settings, &m_fixture.clock, m_taxonomyPuller.get());
    // The client reaches the test's backend, whatever the build was configured with.
    m_auth->setConfigurationCheck([]() -> std::optional<QString> { return std::nullopt; });
    // Offline, the stored session stands and the workspace is looked up when the check is retried.
    awaitBlocking(m_auth->restoreSession());
    m_engine = &m_fixture.makeEngine();
    m_engine->setTimeEntrySyncService(m_entrySync.get());
    m_taxonomyPuller->sendWaitingEntriesThrough(m_engine);
    m_taxonomyCatchUp
        = std::make_unique<TaxonomyCatchUp>(*m_taxonomy, *m_entrySync, *m_engine, m_fixture.clock);
    // As the program does, released rescued entries go up at once.
    QObject::connect(m_rescue.get(), &TimeEntryRescue::entriesReleased, m_engine, [engine = m_engine] {
        BackgroundTask::start(engine, [](QPointer<TimerEngine> timer, CancellationToken) -> QCoro::Task<> {
            if (timer)
                co_await timer->pushUnsyncedEntries(500);
        });
    });
    // The invoice sync as the program wires it: billing marks go up with the entries' uploads.
    const SessionScope session(scope.userId, scope.workspaceId);
    m_invoices = std::make_unique<InvoiceSyncService>(*m_client, m_fixture.context());
    m_invoices->setClock(&m_fixture.clock);
    m_invoices->setSessionScope(session);
    InvoiceTimeEntryLink link;
    link.uploadPendingEntries
        = [engine = m_engine]() -> QCoro::Task<> { co_await engine->pushUnsyncedEntries(500); };
    link.mergeEntryRow = [engine = m_engine](QJsonObject row) -> QCoro::Task<> {
        co_await engine->applyRemoteChange(RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(row)));
    };
    m_invoices->setTimeEntryLink(std::move(link));
    m_invoiceSettings = std::make_unique<WorkspaceInvoiceSettingsSyncService>(*m_client, m_fixture.context());
    m_invoiceSettings->setClock(&m_fixture.clock);
    m_invoiceSettings->setSessionScope(session);
    m_invoiceSettingsFollower = std::make_unique<InvoiceSettingsFollower>(*m_client, *m_invoiceSettings);
    m_invoiceSettingsFollower->follow(session);
    m_rules = std::make_unique<ActivityRuleSyncService>(
        *m_client, m_fixture.context(), m_fixture.clock, &m_fixture.settings);
    m_rules->setSessionScope(session);
    m_sessions = std::make_unique<ActivitySessionSyncService>(
        m_fixture.context(), *m_client, &m_fixture.settings, m_fixture.clock);
    m_sessions->setNetworkCheck([network = m_entrySync.get()] { return network->isOnline(); });
    // The capture as the program wires it, without a window to watch: the engine's return to the
    // network syncs the sessions through it.
    m_capture = std::make_unique<ActivityContextService>(
        m_fixture.context(), nullptr, &m_fixture.settings, &m_fixture.clock);
    m_capture->setRuleSyncService(m_rules.get());
    m_capture->setSessionSyncService(m_sessions.get());
    m_capture->setScope(scope.userId, scope.workspaceId);
    m_engine->setActivityCapture(m_capture.get());
    followActivitySessions(*m_taxonomyCatchUp, *m_sessions, *m_rules);
    m_scheduler = std::make_unique<SyncScheduler>(m_fixture.clock);
    scheduleAppSync(*m_scheduler, m_fixture.context(),
        {m_engine, m_entrySync.get(), m_taxonomy.get(), m_invoices.get(), m_invoiceSettings.get(),
            m_rules.get(), m_sessions.get()});
    m_scheduler->addKind(aiReportSyncKind([reports = QPointer(m_reports.get())] { return reports.data(); }));
    for (const auto &join : m_joins)
        join(*m_scheduler);
    // The session hand-over: the engine follows the scope, the taxonomy pull starts beside it; the
    // launch asks for a pass of what waits.
    m_engine->startRealtimeSync(scope.userId, scope.workspaceId);
    syncActivity(session);
    m_scheduler->request(u"launch"_s);
    BackgroundTask::start(
        m_taxonomy.get(), [](QPointer<TaxonomySyncService> taxonomy, CancellationToken) -> QCoro::Task<> {
            try {
                if (taxonomy)
                    co_await taxonomy->sync();
            } catch (const TaxonomySyncError &) {
                // Recorded in lastError; the next pull tries again.
            }
        });
}

void SyncDevice::joinScheduler(std::function<void(SyncScheduler &)> join)
{
    if (m_scheduler)
        join(*m_scheduler);
    m_joins.push_back(std::move(join));
}

bool SyncDevice::caughtUpSinceLaunch() const
{
    if (!m_engine)
        return true;
    const BackgroundTask *catchUp = m_engine->realtimeStartupSyncTask();
    return m_engine->hasFetchedInitialRemoteRunningEntry() && (!catchUp || catchUp->isFinished());
}

int SyncDevice::requestsInFlight() const
{
    if (!m_client)
        return 0;
    // The manager parents every reply it makes.
    int waiting = 0;
    const auto replies = m_client->network()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies)
        waiting += reply->isFinished() ? 0 : 1;
    return waiting;
}

void SyncDevice::quit()
{
    if (!m_engine)
        return;
    m_scheduler.reset();
    m_taxonomyCatchUp.reset();
    if (m_engine)
        m_engine->setActivityCapture(nullptr);
    m_engine = nullptr;
    m_fixture.engine.reset();
    m_auth.reset();
    m_taxonomyPuller.reset();
    m_taxonomy.reset();
    m_reports.reset();
    m_invoiceSettingsFollower.reset();
    m_invoiceSettings.reset();
    m_invoices.reset();
    m_capture.reset();
    m_sessions.reset();
    m_rules.reset();
    m_entrySync.reset();
    m_network.reset();
    m_client.reset();
    m_rescue.reset();
    m_fixture.container.reset();
    QCoreApplication::processEvents();
}

bool SyncDevice::stopLosingAnswers()
{
    const bool lost = !m_proxy.losesAnAnswer();
    m_proxy.stopLosingAnswers();
    return lost;
}

void SyncDevice::imageStore(const QString &imagePath)
{
    // The database and its write-ahead log; the shared-memory index is rebuilt on opening.
    const QStringList from = ModelContainer::filePaths(storePath());
    const QStringList to = ModelContainer::filePaths(imagePath);
    for (int i = 0; i < 2; ++i) {
        QFile::remove(to[i]);
        if (QFile::exists(from[i]))
            QFile::copy(from[i], to[i]);
    }
}

void SyncDevice::killAndRelaunch(const QString &imagePath, const Scope &scope)
{
    quit();
    const QStringList image = ModelContainer::filePaths(imagePath);
    const QStringList store = ModelContainer::filePaths(storePath());
    for (int i = 0; i < 3; ++i) {
        QFile::remove(store[i]);
        if (QFile::exists(image[i]))
            QFile::rename(image[i], store[i]);
    }
    launch(scope);
}

void SyncDevice::setOnline(bool online)
{
    if (m_proxy.isOnline() == online)
        return;
    m_proxy.setOnline(online);
    if (online)
        ++m_timesOnline;
    if (m_network)
        m_network->report(online);
}

void SyncDevice::handOver(const std::optional<Scope> &scope)
{
    const SessionScope session = scope ? SessionScope(scope->userId, scope->workspaceId) : SessionScope();
    m_taxonomy->setSessionScope(session);
    m_reports->setSessionScope(session);
    m_invoices->setSessionScope(session);
    m_invoiceSettings->setSessionScope(session);
    m_invoiceSettingsFollower->follow(session);
    m_rules->setSessionScope(session);
    m_capture->setScope(session.userId(), session.workspaceId());
    m_engine->startRealtimeSync(session.userId(), session.workspaceId());
    syncActivity(session);
    if (session.userId())
        m_scheduler->request(u"sign-in"_s);
}

void SyncDevice::syncActivity(const SessionScope &scope)
{
    // As the program's hand-over does: the rules, then the sessions of the scope.
    BackgroundTask::start(m_rules.get(),
        [scope, sessions = QPointer(m_sessions.get())](
            QPointer<ActivityRuleSyncService> rules, CancellationToken) -> QCoro::Task<> {
            if (!rules)
                co_return;
            co_await rules->sync();
            if (!scope.isCurrent() || !sessions)
                co_return;
            co_await sessions->sync(scope.userId(), scope.workspaceId());
        });
}

void SyncDevice::signOut()
{
    awaitBlocking(m_auth->signOut());
    handOver(std::nullopt);
}

void SyncDevice::signIn(const Scope &scope)
{
    awaitBlocking(m_auth->signInWithEmail(m_email, m_password));
    if (!m_auth->isSignedIn())
        throw std::runtime_error(
            (m_name + u" could not sign in again: "_s + m_auth->authState().message()).toStdString());
    handOver(scope);
}

void SyncDevice::switchWorkspace(const Scope &scope)
{
    const QList<WorkspaceOption> &options = m_auth->workspaceOptions();
    const auto option = std::find_if(options.cbegin(), options.cend(),
        [&scope](const WorkspaceOption &each) { return each.id == scope.workspaceId; });
    if (option != options.cend())
        awaitBlocking(m_auth->switchWorkspace(*option));
    handOver(scope);
}
