// A failed request while the running entry is checked against the server says nothing about the
// server's rows: the local running entry stays as it is, whatever failed and at which step.
#include "AwaitBlocking.h"
#include "LoopbackHttpResponder.h"
#include "TimerFixture.h"

#include "platform/reachability/ControllableNetworkReachability.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/timeentries/TimeEntrySyncService.h"

using namespace Qt::StringLiterals;

class TimerUnknownAnswersTest : public QObject {
    Q_OBJECT

    struct Device {
        LoopbackHttpResponder server;
        std::unique_ptr<SupabaseClient> client;
        ControllableNetworkReachability network {true};
        std::unique_ptr<TimeEntrySyncService> sync;
        TimerFixture f;
        TimeEntry *entry = nullptr;

        /// An uploaded entry running on this device, its server answering as set up after.
        Device()
        {
            client = std::make_unique<SupabaseClient>(server.url(u"/"_s), u"anon-key"_s);
            sync = std::make_unique<TimeEntrySyncService>(client.get(), &network);
            f.openStore();
            TaskItem *task = f.addTask(u"Build"_s);
            f.makeEngine().setTimeEntrySyncService(sync.get());
            f.engine->setCurrentUserId(QUuid::createUuid());
            f.engine->start(*task);
            f.advance(600);
            entry = f.engine->currentEntry();
            // The start's own push goes first; left pending it would race the test's pass.
            QTRY_VERIFY(!f.engine->hasPendingStartSync(entry->id()));
            entry->setNeedsSync(false);
            entry->setLastSyncedAt(f.clock.now());
            f.context().save(u"uploaded"_s);
        }

        void verifyUntouched()
        {
            QCOMPARE(f.entries().size(), size_t(1));
            QCOMPARE(f.engine->currentEntry(), entry);
            QVERIFY(entry->isRunning());
            QVERIFY(f.engine->isRunning());
        }
    };

private Q_SLOTS:
    void failedCheckLeavesTheRunningEntry_data()
    {
        // The answer to the running-row query, and to the lookup of the entry by id.
        QTest::addColumn<int>("runningStatus");
        QTest::addColumn<QByteArray>("runningBody");
        QTest::addColumn<int>("lookupStatus");
        QTest::addColumn<QByteArray>("lookupBody");
        QTest::addRow("running query: server error") << 503 << QByteArray("{}") << 200 << QByteArray("[]");
        QTest::addRow("running query: connection dropped") << 0 << QByteArray() << 200 << QByteArray("[]");
        QTest::addRow("running query: token refused")
            << 401 << QByteArray(R"({"message":"invalid JWT"})") << 200 << QByteArray("[]");
        QTest::addRow("running query: not a list") << 200 << QByteArray("{}") << 200 << QByteArray("[]");
        QTest::addRow("lookup: server error") << 200 << QByteArray("[]") << 502 << QByteArray("{}");
        QTest::addRow("lookup: connection dropped") << 200 << QByteArray("[]") << 0 << QByteArray();
        QTest::addRow("lookup: token refused")
            << 200 << QByteArray("[]") << 401 << QByteArray(R"({"message":"invalid JWT"})");
    }

    void failedCheckLeavesTheRunningEntry()
    {
        QFETCH(int, runningStatus);
        QFETCH(QByteArray, runningBody);
        QFETCH(int, lookupStatus);
        QFETCH(QByteArray, lookupBody);
        Device device;
        device.server.setResponseFor("ended_at=is.null", runningStatus, runningBody);
        device.server.setResponseFor("id=eq.", lookupStatus, lookupBody);

        awaitBlocking(device.f.engine->refreshRemoteRunningEntry());

        QVERIFY(!device.server.requests().isEmpty());
        device.verifyUntouched();
        QVERIFY(!device.entry->needsSync());
    }

    void failedCheckHoldsTheRunningEntryBackFromUpload()
    {
        Device device;
        device.server.setResponseFor("ended_at=is.null", 503, "{}");
        // The start-up check ran (and failed): uploads of running rows are no longer held for it.
        awaitBlocking(device.f.engine->refreshRemoteRunningEntry());
        QVERIFY(device.f.engine->hasFetchedInitialRemoteRunningEntry());
        device.entry->setNeedsSync(true);

        awaitBlocking(device.f.engine->pushUnsyncedEntries(10));

        device.verifyUntouched();
        QVERIFY(device.entry->needsSync());
        QCOMPARE(device.entry->lastSyncError(),
            std::optional(u"Deferred: could not verify remote running timer before upload"_s));
    }
};

QTEST_GUILESS_MAIN(TimerUnknownAnswersTest)
#include "tst_timerunknownanswers.moc"
