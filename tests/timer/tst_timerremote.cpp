// The engine's uploads against the local backend: the delayed first push of a started entry, its
// cancellation when the entry is discarded, the push of a stopped or capped entry, and failures.
#include "EventLoopWaits.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "timer/TimerLogging.h"

using namespace Qt::StringLiterals;

class TimerRemoteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_ann;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimerFixture> m_f;
    TaskItem *m_task = nullptr;

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(m_sync->fetchEntry(id));
    }

    TimerEngine &engine() { return *m_f->engine; }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_ann = m_backend->signIn(u"ann@example.com"_s);
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_ann.client.get(), m_network.get());
        QVERIFY(firstReport.wait(1000));
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
        m_task = m_f->addTask(u"Build"_s);
        m_task->setSupabaseId(std::nullopt);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(m_sync.get());
        engine.setCurrentUserId(m_ann.userId);
    }

    void cleanup()
    {
        m_f.reset();
        m_sync.reset();
        m_network.reset();
        m_ann = {};
        m_backend.reset();
    }

    void firstPushWaitsTheDiscardThreshold()
    {
        engine().start(*m_task, u"Layout"_s);
        TimeEntry *entry = engine().currentEntry();
        const QUuid id = entry->id();
        QVERIFY(engine().hasPendingStartSync(id));

        m_f->advance(4.9);
        QVERIFY(EventLoopWaits::settleNetwork(*m_ann.client->network()));
        QVERIFY(engine().hasPendingStartSync(id));
        QVERIFY(!serverRow(id));
        QVERIFY(entry->needsSync());

        m_f->advance(0.1);
        QTRY_VERIFY(!engine().hasPendingStartSync(id));
        const std::optional<RemoteTimeEntryRow> row = serverRow(id);
        QVERIFY(row);
        QCOMPARE(row->note, std::optional(u"Layout"_s));
        QVERIFY(!row->endedAt);
        QVERIFY(!entry->needsSync());
    }

    void discardedEntryNeverReachesTheServer()
    {
        LogCapture log;
        engine().start(*m_task);
        const QUuid id = engine().currentEntryId();
        m_f->advance(3);
        engine().stop();

        QVERIFY(!m_f->context().find<TimeEntry>(id));
        QVERIFY(!engine().hasPendingStartSync(id));
        m_f->advance(10);
        QVERIFY(EventLoopWaits::settleNetwork(*m_ann.client->network()));
        QVERIFY(!serverRow(id));
        QVERIFY(log.messages().filter(u"Remote start sync failed"_s).isEmpty());
        QVERIFY(log.messages().filter(u"Remote delete failed"_s).isEmpty());
    }

    void switchingWithinTheThresholdUploadsOnlyTheNewEntry()
    {
        TaskItem *other = m_f->addTask(u"Review"_s);
        other->setSupabaseId(std::nullopt);
        engine().start(*m_task);
        const QUuid first = engine().currentEntryId();
        m_f->advance(1);
        engine().start(*other);
        const QUuid second = engine().currentEntryId();

        m_f->advance(5);
        QTRY_VERIFY(!engine().hasPendingStartSync(second));
        QVERIFY(serverRow(second));
        QVERIFY(!serverRow(first));
    }

    void stoppedEntryIsPushedWithItsRoundedLength()
    {
        m_f->settings.setValue(TimerSettings::timeRoundingMinutesKey, 15);
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        const QUuid id = entry->id();
        m_f->advance(61);
        QTRY_VERIFY(!engine().hasPendingStartSync(id));

        engine().stop();

        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> row = serverRow(id);
        QVERIFY(row && row->endedAt);
        QCOMPARE(row->durationSeconds, std::optional(900.0));
        QCOMPARE(row->roundingMinutes, std::optional(15));
    }

    void cappedEntryIsPushed()
    {
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        const QUuid id = entry->id();
        m_f->advance(5);
        QTRY_VERIFY(!engine().hasPendingStartSync(id));
        m_f->clock.setNow(m_f->clock.now().addSecs(9 * 3600));

        engine().start(*m_task);

        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> row = serverRow(id);
        QVERIFY(row && row->endedAt);
        QCOMPARE(*row->endedAt, entry->startedAt().addSecs(8 * 3600));
    }

    void failedPushIsLoggedAndKeepsTheEntryPending()
    {
        LogCapture log;
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        const QUuid id = entry->id();
        m_f->advance(30);
        QTRY_VERIFY(!engine().hasPendingStartSync(id));
        m_backend->server().backend().stop();

        engine().stop();

        const QString failure = u"Remote stop sync failed for entryId=%1: "_s.arg(TimerLogText::id(id));
        QTRY_VERIFY_WITH_TIMEOUT(!log.messages().filter(failure).isEmpty(), 10000);
        QVERIFY(entry->needsSync());
        QVERIFY(entry->lastSyncError());
    }

    void refetchBringsTheServerTotals()
    {
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, workspace);
        engine().setCurrentWorkspaceId(workspace);
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        m_f->advance(3600);
        engine().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);
        // The refresh that the start set off may still be under way: only the refetch's own counts.
        QTRY_VERIFY_WITH_TIMEOUT(!engine().isRefreshingServerTotals(), 5000);
        int refreshed = 0;
        auto observation = m_f->notifications.observe(AppNotificationName::timerTotalsDidRefresh, &engine(),
            [&](const AppNotification &) { ++refreshed; });

        awaitBlocking(engine().refetchServerTotals());

        QCOMPARE(engine().serverTodayTotal(), 3600.0);
        QCOMPARE(engine().serverTodayEntryCount(), qint64(1));
        QCOMPARE(engine().serverWeekTotal(), 3600.0);
        QCOMPARE(engine().serverMonthTotal(), 3600.0);
        QCOMPARE(engine().serverTotalsRefreshedAt(), m_f->clock.now());
        QCOMPARE(refreshed, 1);

        // A failed request leaves the totals as they were.
        m_backend->server().backend().stop();
        LogCapture log;
        m_f->clock.advance(60'000);
        awaitBlocking(engine().refetchServerTotals());
        QCOMPARE(engine().serverTodayTotal(), 3600.0);
        QCOMPARE(refreshed, 1);
        QCOMPARE(log.messages().filter(u"refetchServerTotals failed: "_s).size(), 1);
    }

    void totalsCountOnlyTheirPeriod()
    {
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, workspace);
        engine().setCurrentWorkspaceId(workspace);
        // The fixture's day is Wednesday 4 March, 09:00: an hour ending now, and an hour each later
        // today, tomorrow and next month. Later today counts as the ledger's day does; tomorrow is
        // the week's only, since the month runs to the end of today.
        const QDateTime today = m_f->clock.now().addSecs(-3600);
        for (const QDateTime &start : {today, today.addSecs(7200), today.addDays(1), today.addMonths(1)}) {
            QJsonObject row = TimeEntrySyncTestBackend::rowParameters(
                QUuid::createUuid(), m_ann.userId, start, start.addSecs(3600));
            row.insert(u"p_workspace_id"_s, workspace.toString(QUuid::WithoutBraces));
            TimeEntrySyncTestBackend::upsertRow(*m_ann.client, row);
        }

        awaitBlocking(engine().refetchServerTotals());

        QCOMPARE(engine().serverTodayTotal(), 7200.0);
        QCOMPARE(engine().serverTodayEntryCount(), qint64(2));
        QCOMPARE(engine().serverWeekTotal(), 10800.0);
        QCOMPARE(engine().serverWeekEntryCount(), qint64(3));
        QCOMPARE(engine().serverMonthTotal(), 7200.0);
    }

    void networkReturnRefreshesOnceAfterABurst()
    {
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, workspace);
        engine().setCurrentWorkspaceId(workspace);
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            m_network->report(false);
            QTRY_VERIFY(!m_sync->isOnline());
            m_network->report(true);
            QTRY_VERIFY(m_sync->isOnline());
            m_f->advance(1);
        }
        QVERIFY(log.messages().filter(u"refreshServerTotals: month="_s).isEmpty());

        m_f->advance(1);
        QTRY_COMPARE(log.messages().filter(u"refreshServerTotals: month="_s).size(), 1);
        QVERIFY(engine().serverTotalsRefreshedAt() > TimerEngine::distantPast());
        QVERIFY(EventLoopWaits::settleNetwork(*m_ann.client->network()));
        QCOMPARE(log.messages().filter(u"refreshServerTotals: month="_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TimerRemoteTest)
#include "tst_timerremote.moc"
