// One scope per sign-in: answers fetched for one account that arrive after a switch to another are
// dropped, and a server row of another user is never merged.
#include "HoldingHttpProxy.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "platform/foundation/Logging.h"
#include "platform/supabase/SupabaseAuth.h"

using namespace Qt::StringLiterals;

class TimerScopeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    std::unique_ptr<HoldingHttpProxy> m_proxy;
    /// The device: one client, through the proxy, signed in as one account after the other.
    std::unique_ptr<SupabaseClient> m_device;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimerFixture> m_f;

    TimerEngine &engine() { return *m_f->engine; }

    QUuid signInDevice(const QString &email)
    {
        return awaitBlocking(
            m_device->auth().signInWithPassword(email, QString::fromLatin1(SupabaseTestBackend::password)))
            .user.id;
    }

    /// A workspace of the account with, when asked, a finished hour today and a running row.
    QUuid seedAccount(const QString &email, bool withEntries)
    {
        TimeEntrySyncTestBackend::Account account = m_backend->signIn(email);
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*account.client, workspace);
        if (!withEntries)
            return workspace;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const bool running : {false, true}) {
            const QDateTime start = now.addSecs(running ? -60 : -3 * 60);
            QJsonObject row = TimeEntrySyncTestBackend::rowParameters(QUuid::createUuid(), account.userId,
                start, running ? std::nullopt : std::optional(start.addSecs(60)));
            row.insert(u"p_workspace_id"_s, workspace.toString(QUuid::WithoutBraces));
            TimeEntrySyncTestBackend::upsertRow(*account.client, row);
        }
        return workspace;
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_proxy = std::make_unique<HoldingHttpProxy>(m_backend->server().url());
        SupabaseClientOptions options;
        options.realtime.reconnectDelay = std::chrono::milliseconds(100);
        options.realtime.heartbeatInterval = std::chrono::milliseconds(500);
        m_device = std::make_unique<SupabaseClient>(
            m_proxy->url(), QString::fromLatin1(SupabaseTestBackend::anonKey), std::move(options));
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_device.get(), m_network.get());
        QVERIFY(firstReport.wait(1000));
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
        m_f->clock.setNow(QDateTime::currentDateTimeUtc());
        m_f->makeEngine().setTimeEntrySyncService(m_sync.get());
    }

    void cleanup()
    {
        m_f.reset();
        m_sync.reset();
        m_network.reset();
        m_device.reset();
        m_proxy.reset();
        m_backend.reset();
    }

    void answersForTheAccountBeforeASwitchAreDropped()
    {
        const QUuid annWorkspace = seedAccount(u"ann@example.com"_s, true);
        const QUuid bobWorkspace = seedAccount(u"bob@example.com"_s, false);
        const QUuid ann = signInDevice(u"ann@example.com"_s);
        LogCapture log;

        // Ann's pull, running-entry check and totals leave, and wait at the proxy.
        m_proxy->hold("/rest/v1/time_entries");
        m_proxy->hold("get_time_totals");
        engine().startRealtimeSync(SessionScope(ann, annWorkspace));
        QCoro::Task<> annTotals = engine().refreshServerTotals(false, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_proxy->heldCount(), 3, 5000);

        // Bob signs in on the same device; his own answers come straight back.
        m_proxy->stopHolding();
        const QUuid bob = signInDevice(u"bob@example.com"_s);
        engine().startRealtimeSync(SessionScope(bob, bobWorkspace));
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);

        // Ann's answers arrive now, after the switch.
        m_proxy->release();
        awaitBlocking(std::move(annTotals));
        QTRY_VERIFY_WITH_TIMEOUT(!log.messages().filter(u"fetchRunningEntry FOUND"_s).isEmpty(), 5000);
        QTest::qWait(300);

        for (const TimeEntry *entry : m_f->entries())
            QVERIFY(entry->userId() != std::optional(ann));
        QVERIFY(!engine().currentEntry());
        // Bob's own totals, not Ann's.
        QVERIFY(engine().serverTotalsRefreshedAt() > TimerEngine::distantPast());
        QCOMPARE(engine().serverTodayEntryCount(), qint64(0));
        QCOMPARE(engine().serverTodayTotal(), 0.0);
        QVERIFY(!engine().isRefreshingServerTotals());
        for (const QString &dropped :
            {u"pulled time entries"_s, u"the server's running entry"_s, u"server totals"_s})
            QCOMPARE(log.messages().filter(u"Dropping "_s + dropped).size(), 1);
    }

    void rowOfAnotherUserIsNeverMerged_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("another user signed in") << true;
        QTest::newRow("nobody signed in") << false;
    }

    void rowOfAnotherUserIsNeverMerged()
    {
        QFETCH(bool, signedIn);
        if (signedIn)
            engine().setCurrentUserId(QUuid::createUuid());
        RemoteTimeEntryRow row;
        row.id = QUuid::createUuid();
        row.userId = QUuid::createUuid();
        row.startedAt = m_f->clock.now().addSecs(-60);
        row.createdAt = row.startedAt;
        row.updatedAt = row.startedAt;

        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(row)));

        QVERIFY(m_f->entries().empty());
        QVERIFY(!engine().currentEntry());
    }
};

QTEST_GUILESS_MAIN(TimerScopeTest)
#include "tst_timerscope.moc"
