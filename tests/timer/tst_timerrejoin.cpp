// Changes made on another device while this one's realtime connection was down arrive once the
// channel joins again, without waiting for a network change to be reported.
#include "ProxiedDevice.h"

#include "platform/foundation/Logging.h"

using namespace Qt::StringLiterals;

class TimerRejoinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_laptop;
    /// This device reaches the backend through the proxy, so its connection can go down alone.
    std::unique_ptr<ProxiedDevice> m_desk;
    QUuid m_user;

    TimerEngine &engine() { return m_desk->engine(); }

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
        m_desk = std::make_unique<ProxiedDevice>(*m_backend);
        m_desk->signIn(u"ann@example.com"_s);
    }

    void cleanup()
    {
        m_desk.reset();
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
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        if (seenBefore) {
            laptopWrites(running, now.addSecs(-600), std::nullopt);
            QTRY_COMPARE_WITH_TIMEOUT(engine().currentEntryId(), running, 5000);
        }
        LogCapture log;

        m_desk->proxy.pause();
        const QUuid added = QUuid::createUuid();
        laptopWrites(added, now.addSecs(-7200), now.addSecs(-3600));
        if (seenBefore)
            laptopWrites(running, now.addSecs(-600), now.addSecs(-60));
        QTest::qWait(300);
        QVERIFY(!m_desk->stored(added));

        QSignalSpy rejoined(m_desk->sync.get(), &TimeEntrySyncService::realtimeRejoined);
        m_desk->proxy.resume();
        QVERIFY(rejoined.wait(10000));

        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(added), 5000);
        if (seenBefore) {
            QTRY_VERIFY_WITH_TIMEOUT(!engine().currentEntry(), 5000);
            QVERIFY(m_desk->stored(running)->endedAt());
            QCOMPARE(log.messages().filter(u"pulling the time entries changed since the start"_s).size(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TimerRejoinTest)
#include "tst_timerrejoin.moc"
