// One scope per sign-in: answers fetched for one account that arrive after a switch to another are
// dropped, a server row of another user is never merged, and a timer left running when its scope
// ended runs on when the scope returns, and only then.
#include "EventLoopWaits.h"
#include "ProxiedDevice.h"

#include "platform/foundation/Logging.h"

using namespace Qt::StringLiterals;

class TimerScopeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    /// One device, signed in as one account after the other.
    std::unique_ptr<ProxiedDevice> m_device;

    TimerEngine &engine() { return m_device->engine(); }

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

    /// The desk's running row in the workspace, written on the server and applied here as its
    /// realtime change is.
    void deskTimerArrives(const TimeEntrySyncTestBackend::Account &desk, const QUuid &workspace,
        const QUuid &id, const QDateTime &start)
    {
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, desk.userId, start, std::nullopt);
        row.insert(u"p_workspace_id"_s, workspace.toString(QUuid::WithoutBraces));
        TimeEntrySyncTestBackend::upsertRow(*desk.client, row);
        const QJsonArray written
            = awaitBlocking(desk.client->from(u"time_entries"_s).select().eq(u"id"_s, id).executeArray());
        awaitBlocking(engine().applyRemoteChange(
            RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(written.first().toObject()))));
    }

    /// The ids of the server's running rows.
    static QList<QUuid> runningRows(const TimeEntrySyncTestBackend::Account &desk)
    {
        QList<QUuid> ids;
        for (const QJsonValue &row : awaitBlocking(desk.client->from(u"time_entries"_s)
                                                       .select(u"id"_s)
                                                       .is(u"ended_at"_s, PostgrestCondition::IsValue::Null)
                                                       .executeArray()))
            ids.append(QUuid(row.toObject().value(u"id"_s).toString()));
        return ids;
    }

    /// Ann's two workspaces, the desk signed in beside this device, and this device's timer running
    /// in the first.
    struct TimerInTwoWorkspaces {
        QUuid workspace;
        QUuid otherWorkspace;
        TimeEntrySyncTestBackend::Account desk;
        QUuid ann;
        QUuid own;
    };

    TimerInTwoWorkspaces timerInTheFirstOfTwoWorkspaces()
    {
        TimerInTwoWorkspaces at;
        at.workspace = seedAccount(u"ann@example.com"_s, false);
        at.otherWorkspace = seedAccount(u"ann@example.com"_s, false);
        at.desk = m_backend->signIn(u"ann@example.com"_s);
        at.ann = m_device->signIn(u"ann@example.com"_s);
        startScope(SessionScope(at.ann, at.workspace));
        engine().start(*m_device->f.addTask(u"Layout"_s));
        at.own = engine().currentEntryId();
        return at;
    }

    /// Starts the scope's realtime sync and waits for its start-up catch-up.
    void startScope(const SessionScope &scope)
    {
        engine().startRealtimeSync(scope);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_device = std::make_unique<ProxiedDevice>(*m_backend);
    }

    void cleanup()
    {
        m_device.reset();
        m_backend.reset();
    }

    void answersForTheAccountBeforeASwitchAreDropped()
    {
        const QUuid annWorkspace = seedAccount(u"ann@example.com"_s, true);
        const QUuid bobWorkspace = seedAccount(u"bob@example.com"_s, false);
        const QUuid ann = m_device->signIn(u"ann@example.com"_s);
        LogCapture log;

        // Ann's pull, running-entry check and totals leave, and wait at the proxy.
        m_device->proxy.hold("/rest/v1/time_entries");
        m_device->proxy.hold("get_time_totals");
        engine().startRealtimeSync(SessionScope(ann, annWorkspace));
        QCoro::Task<> annTotals = engine().refreshServerTotals(false, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_device->proxy.heldCount(), 3, 5000);

        // Bob signs in on the same device; his own answers come straight back.
        m_device->proxy.stopHolding();
        const QUuid bob = m_device->signIn(u"bob@example.com"_s);
        engine().startRealtimeSync(SessionScope(bob, bobWorkspace));
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);

        // Ann's answers arrive now, after the switch.
        m_device->proxy.release();
        awaitBlocking(std::move(annTotals));
        QTRY_VERIFY_WITH_TIMEOUT(!log.messages().filter(u"fetchRunningEntry FOUND"_s).isEmpty(), 5000);
        // Every late answer has arrived and been handled.
        QVERIFY(EventLoopWaits::settleNetwork(*m_device->client->network()));

        for (const TimeEntry *entry : m_device->f.entries())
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

    void aTimerLeftBeforeItsFirstUploadRunsOnWhenItsScopeReturns_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("signed out and in again") << u"sign-out"_s;
        QTest::newRow("another workspace and back") << u"switch"_s;
        QTest::newRow("another user signs in") << u"other user"_s;
    }

    void aTimerLeftBeforeItsFirstUploadRunsOnWhenItsScopeReturns()
    {
        QFETCH(QString, away);
        const QUuid annWorkspace = seedAccount(u"ann@example.com"_s, false);
        const QUuid annOtherWorkspace = seedAccount(u"ann@example.com"_s, false);
        const QUuid bobWorkspace = seedAccount(u"bob@example.com"_s, false);
        const TimeEntrySyncTestBackend::Account annElsewhere = m_backend->signIn(u"ann@example.com"_s);
        const QUuid ann = m_device->signIn(u"ann@example.com"_s);
        startScope(SessionScope(ann, annWorkspace));
        TaskItem *task = m_device->f.addTask(u"Layout"_s);
        task->setSupabaseId(std::nullopt);
        engine().start(*task);
        const QUuid id = engine().currentEntryId();
        const QDateTime start = m_device->stored(id)->startedAt();

        // Gone before the delayed first upload, and away long enough for its wait to end.
        m_device->f.advance(1);
        if (away == u"sign-out"_s)
            startScope(SessionScope());
        else if (away == u"switch"_s)
            startScope(SessionScope(ann, annOtherWorkspace));
        else
            startScope(SessionScope(m_device->signIn(u"bob@example.com"_s), bobWorkspace));
        m_device->f.advance(90);
        if (away != u"other user"_s) {
            if (away == u"sign-out"_s)
                m_device->signIn(u"ann@example.com"_s);
            startScope(SessionScope(ann, annWorkspace));
        }
        awaitBlocking(engine().pushUnsyncedEntries(10));
        m_device->f.advance(1);
        const auto serverRows = [&annElsewhere, &id] {
            return awaitBlocking(
                annElsewhere.client->from(u"time_entries"_s).select().eq(u"id"_s, id).executeArray());
        };

        const TimeEntry *entry = m_device->stored(id);
        QVERIFY(entry);
        QVERIFY(entry->isRunning());
        QCOMPARE(entry->startedAt(), start);
        if (away == u"other user"_s) {
            // Bob never sees Ann's timer, and his session never uploads it.
            QVERIFY(!engine().currentEntry());
            QVERIFY(entry->needsSync());
            QVERIFY(serverRows().isEmpty());
            return;
        }
        QCOMPARE(engine().currentEntryId(), id);
        QTRY_VERIFY_WITH_TIMEOUT(!m_device->stored(id)->needsSync(), 5000);
        const QJsonArray rows = serverRows();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().toObject().value(u"ended_at"_s).isNull());
        QVERIFY(m_device->stored(id)->isRunning());
    }

    void anEntryHeldBackWhileItsScopeWasAwayGoesUpWhenItReturns_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("signed out and in again") << true;
        QTest::newRow("another workspace and back") << false;
    }

    // The network came back while the person was signed out (or in another workspace): that
    // return's upload pass held the entry back. Nothing else would send it once the scope returns.
    void anEntryHeldBackWhileItsScopeWasAwayGoesUpWhenItReturns()
    {
        QFETCH(bool, signOut);
        const QUuid workspace = seedAccount(u"ann@example.com"_s, false);
        const QUuid otherWorkspace = seedAccount(u"ann@example.com"_s, false);
        const QUuid ann = m_device->signIn(u"ann@example.com"_s);
        startScope(SessionScope(ann, workspace));
        TimeEntry::Values values;
        values.startedAt = m_device->f.clock.now().addSecs(-3600);
        values.endedAt = values.startedAt.addSecs(1800);
        values.durationSeconds = 1800;
        values.userId = ann;
        values.workspaceId = workspace;
        values.updatedAt = m_device->f.clock.now();
        TimeEntry *made = m_device->f.context().insert(TimeEntry::make(values));
        made->setNeedsSync(true);
        m_device->f.context().save(u"made offline"_s);
        const QUuid id = made->id();

        startScope(signOut ? SessionScope() : SessionScope(ann, otherWorkspace));
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(m_device->stored(id)->needsSync());
        if (signOut)
            m_device->signIn(u"ann@example.com"_s);
        startScope(SessionScope(ann, workspace));

        QTRY_VERIFY_WITH_TIMEOUT(!m_device->stored(id)->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_device->sync->fetchEntry(id));
        QVERIFY(row);
        QCOMPARE(row->endedAt, values.endedAt);
    }

    // The laptop's timer runs; it switches workspace, and the desk's newer timer in the first one
    // arrives meanwhile. Back in the workspace, only one timer runs: the laptop's ends where the
    // desk's began, here and on the server.
    void anOlderTimerLeftRunningEndsWhenItsScopeReturns()
    {
        const TimerInTwoWorkspaces at = timerInTheFirstOfTwoWorkspaces();
        const TimeEntrySyncTestBackend::Account &desk = at.desk;
        const QUuid ann = at.ann, workspace = at.workspace, otherWorkspace = at.otherWorkspace, own = at.own;
        m_device->f.advance(1);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(runningRows(desk), QList {own});

        m_device->f.advance(120);
        const QUuid newer = QUuid::createUuid();
        const QDateTime newerStart = m_device->f.clock.now();
        startScope(SessionScope(ann, otherWorkspace));
        deskTimerArrives(desk, workspace, newer, newerStart);
        m_device->f.advance(60);
        startScope(SessionScope(ann, workspace));

        QCOMPARE(engine().currentEntryId(), newer);
        QTRY_VERIFY_WITH_TIMEOUT(!m_device->stored(own)->isRunning(), 5000);
        QCOMPARE(*m_device->stored(own)->endedAt(), newerStart);
        QTRY_COMPARE_WITH_TIMEOUT(runningRows(desk), QList {newer}, 5000);
    }

    // The mirror: the desk's timer began before the laptop's, as the clocks say, and its row arrives
    // while the laptop is in another workspace. It does not take over there; back in the workspace
    // the laptop's timer runs on, goes up, and the desk's ends where it began.
    void aNewerTimerLeftRunningStaysWhenAnOlderOneArrivesMeanwhile()
    {
        const TimerInTwoWorkspaces at = timerInTheFirstOfTwoWorkspaces();
        const TimeEntrySyncTestBackend::Account &desk = at.desk;
        const QUuid ann = at.ann, workspace = at.workspace, otherWorkspace = at.otherWorkspace, own = at.own;
        const QDateTime ownStart = m_device->stored(own)->startedAt();
        startScope(SessionScope(ann, otherWorkspace));

        const QUuid older = QUuid::createUuid();
        deskTimerArrives(desk, workspace, older, ownStart.addSecs(-60));
        QVERIFY(engine().currentEntryId() != older);
        m_device->f.advance(60);
        startScope(SessionScope(ann, workspace));

        QCOMPARE(engine().currentEntryId(), own);
        QVERIFY(m_device->stored(own)->isRunning());
        QCOMPARE(m_device->stored(older)->endedAt(), std::optional(ownStart));
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(runningRows(desk), QList {own});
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
        row.startedAt = m_device->f.clock.now().addSecs(-60);
        row.createdAt = row.startedAt;
        row.updatedAt = row.startedAt;

        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(row)));

        QVERIFY(m_device->f.entries().empty());
        QVERIFY(!engine().currentEntry());
    }
};

QTEST_GUILESS_MAIN(TimerScopeTest)
#include "tst_timerscope.moc"
