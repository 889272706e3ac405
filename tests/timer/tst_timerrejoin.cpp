// Changes made on another device while this one's realtime connection was down arrive once the
// channel joins again, without waiting for a network change to be reported.
#include "HoldingHttpProxy.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "platform/foundation/Logging.h"
#include "platform/supabase/SupabaseAuth.h"

using namespace Qt::StringLiterals;

class TimerRejoinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    std::unique_ptr<HoldingHttpProxy> m_proxy;
    /// This device reaches the backend through the proxy, so its connection can go down alone.
    std::unique_ptr<SupabaseClient> m_desk;
    TimeEntrySyncTestBackend::Account m_laptop;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimerFixture> m_f;
    QUuid m_user;

    TimerEngine &engine() { return *m_f->engine; }

    TimeEntry *stored(const QUuid &id)
    {
        for (TimeEntry *entry : m_f->entries()) {
            if (entry->id() == id)
                return entry;
        }
        return nullptr;
    }

    void laptopWrites(const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end)
    {
        TimeEntrySyncTestBackend::upsertRow(
            *m_laptop.client, TimeEntrySyncTestBackend::rowParameters(id, m_user, start, end));
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_laptop = m_backend->signIn(u"ann@example.com"_s);
        m_user = m_laptop.userId;
        m_proxy = std::make_unique<HoldingHttpProxy>(m_backend->server().url());
        SupabaseClientOptions options;
        options.realtime.reconnectDelay = std::chrono::milliseconds(100);
        options.realtime.heartbeatInterval = std::chrono::milliseconds(500);
        m_desk = std::make_unique<SupabaseClient>(
            m_proxy->url(), QString::fromLatin1(SupabaseTestBackend::anonKey), std::move(options));
        awaitBlocking(m_desk->auth().signInWithPassword(
            u"ann@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_desk.get(), m_network.get());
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
        m_desk.reset();
        m_proxy.reset();
        m_laptop = {};
        m_backend.reset();
    }

    void outageChangesArriveAfterTheRejoin_data()
    {
        QTest::addColumn<bool>("seenBefore");
        QTest::newRow("a running row seen before the outage") << true;
        QTest::newRow("no row seen before the outage") << false;
    }

    void outageChangesArriveAfterTheRejoin()
    {
        QFETCH(bool, seenBefore);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid running = QUuid::createUuid();
        engine().startRealtimeSync(m_user, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(m_sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        if (seenBefore) {
            laptopWrites(running, now.addSecs(-600), std::nullopt);
            QTRY_COMPARE_WITH_TIMEOUT(engine().currentEntryId(), running, 5000);
        }
        LogCapture log;

        m_proxy->pause();
        const QUuid added = QUuid::createUuid();
        laptopWrites(added, now.addSecs(-7200), now.addSecs(-3600));
        if (seenBefore)
            laptopWrites(running, now.addSecs(-600), now.addSecs(-60));
        QTest::qWait(300);
        QVERIFY(!stored(added));

        QSignalSpy rejoined(m_sync.get(), &TimeEntrySyncService::realtimeRejoined);
        m_proxy->resume();
        QVERIFY(rejoined.wait(10000));

        QTRY_VERIFY_WITH_TIMEOUT(stored(added), 5000);
        if (seenBefore) {
            QTRY_VERIFY_WITH_TIMEOUT(!engine().currentEntry(), 5000);
            QVERIFY(stored(running)->endedAt());
            QCOMPARE(log.messages().filter(u"pulling the time entries changed since the start"_s).size(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TimerRejoinTest)
#include "tst_timerrejoin.moc"
