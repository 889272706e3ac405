// Changes made on another device while this one's realtime connection was down arrive once the
// channel joins again, without waiting for a network change to be reported, and those made while it
// was closed when it next reaches the server; clients, projects and tasks, which have no channel,
// catch up when the network returns, realtime rejoins or a while passed.
#include "EventLoopWaits.h"
#include "ProxiedDevice.h"

#include "app/TaxonomyCatchUp.h"
#include "localbackend/ServerClock.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "sync/TaxonomySyncService.h"

using namespace Qt::StringLiterals;

class TimerRejoinTest : public QObject {
    Q_OBJECT

public:
    enum class Trigger { NetworkBack, Rejoin, FiveMinutes, FiveMinutesOffline };
    Q_ENUM(Trigger)
    enum class Move { Here, MadeHere, OnTheLaptop, OnTheLaptopRowFirst };
    Q_ENUM(Move)

private:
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

    /// The desk follows the user's entries; answers whether realtime joined and the start-up sync
    /// ended in time.
    bool followEntries()
    {
        engine().startRealtimeSync(m_user, std::nullopt);
        return QTest::qWaitFor(
            [this] { return m_desk->sync->isRealtimeSubscribed() && !engine().realtimeStartupSyncTask(); },
            5000);
    }

    /// A pull of the user's newest rows; `done` once it ended.
    QCoro::Task<> pullRecentRows(bool &done)
    {
        co_await engine().fetchAndUpsertRecentEntries(m_user, std::nullopt, 100);
        done = true;
    }

    /// The desk signed in to the workspace: its clients, projects and tasks pulled, its entries
    /// followed.
    std::unique_ptr<TaxonomySyncService> followWorkspace(const QUuid &workspace)
    {
        TimerFixture &f = m_desk->f;
        auto taxonomy
            = std::make_unique<TaxonomySyncService>(*m_desk->client, f.context(), f.notifications, f.clock);
        taxonomy->setWorkspaceId(workspace);
        taxonomy->setSessionScope(SessionScope(m_user, workspace));
        engine().setCurrentUserId(m_user);
        engine().setCurrentWorkspaceId(workspace);
        engine().startRealtimeSync(m_user, workspace);
        awaitBlocking(taxonomy->sync());
        return taxonomy;
    }

    /// A row of a client, project or task of the workspace, written on the laptop.
    void laptopInserts(const QString &table, const QUuid &workspace, QJsonObject row)
    {
        row.insert(u"workspace_id"_s, UuidText::upper(workspace));
        awaitBlocking(m_laptop.client->from(table).insert(row).execute());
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
        QVERIFY(followEntries());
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
        // The desk has seen its connection go.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_desk->sync->realtimeChannel()->state() != RealtimeChannel::State::Joined, 5000);
        EventLoopWaits::runDueEvents();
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

    // The socket drops alone soon after the network returned, and stays down past the client's own
    // retries: the channel is replaced rather than rejoined. What the laptop wrote after the return's
    // catch-up and before the new channel joined still arrives.
    void changesBeforeAReplacingChannelJoinsArrive()
    {
        m_desk = std::make_unique<ProxiedDevice>(*m_backend, std::chrono::milliseconds(400));
        m_desk->signIn(u"ann@example.com"_s);
        QVERIFY(followEntries());
        const QPointer<RealtimeChannel> dropped = m_desk->sync->realtimeChannel();
        // Requests go through; the socket cannot open again until released.
        m_desk->proxy.hold("realtime/v1/websocket");
        m_desk->proxy.pause();
        m_desk->proxy.resume();
        QTRY_VERIFY_WITH_TIMEOUT(dropped->state() != RealtimeChannel::State::Joined, 5000);
        m_desk->network.report(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->sync->isOnline(), 5000);
        m_desk->network.report(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isOnline(), 5000);
        m_desk->f.advance(3);
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk->client->network()));

        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid added = QUuid::createUuid();
        laptopWrites(added, now.addSecs(-7200), now.addSecs(-3600));
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->realtimeChannel() != dropped, 10000);
        m_desk->proxy.release();

        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(added), 5000);
    }

    // At the network's return the running row is read before the catch-up pulls: a row newer than
    // the outage's other changes, it must not move where the catch-up starts past them.
    void theRunningRowReadAtTheReturnHidesNoEarlierChange()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid before = QUuid::createUuid(), during = QUuid::createUuid(), running = QUuid::createUuid();
        laptopWrites(before, now.addSecs(-9000), now.addSecs(-8000));
        QVERIFY(followEntries());
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(before), 5000);

        m_desk->proxy.pause();
        m_desk->network.report(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->sync->isOnline(), 5000);
        laptopWrites(during, now.addSecs(-7200), now.addSecs(-3600));
        // The running row is stamped after the other on the server's clock.
        const QDateTime duringWritten = localbackend::ServerClock::now();
        QTRY_VERIFY(localbackend::ServerClock::now() > duringWritten);
        laptopWrites(running, now.addSecs(-600), std::nullopt);
        m_desk->proxy.resume();
        m_desk->network.report(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isOnline(), 5000);
        m_desk->f.advance(3);

        QTRY_COMPARE_WITH_TIMEOUT(engine().currentEntryId(), running, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(during), 5000);
    }

    // The network returns twice within the catch-up's throttle: the second return's catch-up runs
    // once the throttle ends instead of being dropped, which left the outage's changes unseen.
    void aSecondNetworkReturnSoonAfterTheFirstStillCatchesUp()
    {
        engine().setCurrentUserId(m_user);
        const auto networkReturns = [this] {
            m_desk->network.report(false);
            QTRY_VERIFY_WITH_TIMEOUT(!m_desk->sync->isOnline(), 5000);
            m_desk->network.report(true);
            QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isOnline(), 5000);
            // Past the debounce, and whatever the return sent has been answered.
            m_desk->f.advance(3);
            QVERIFY(EventLoopWaits::settleNetwork(*m_desk->client->network()));
        };
        networkReturns();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid added = QUuid::createUuid();
        laptopWrites(added, now.addSecs(-7200), now.addSecs(-3600));
        networkReturns();
        QVERIFY(!m_desk->stored(added));
        m_desk->f.advance(15);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(added), 5000);
    }

    // An old entry edited elsewhere while this device was closed: launched offline, the device pulls
    // nothing until the network returns, and the newest rows by start do not hold that entry. The
    // catch-up starts from where the last launch left, so the edit arrives.
    void anOldEntryEditedWhileClosedArrivesWhenTheNetworkReturns()
    {
        // More than a catch-up reads by start, so the oldest lies outside its window.
        constexpr int historyRows = 520;
        const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-60);
        QJsonArray rows;
        for (int i = 0; i < historyRows; ++i) {
            const QDateTime start = first.addSecs(qint64(i) * 3600);
            rows.append(QJsonObject {{u"id"_s, UuidText::upper(QUuid::createUuid())},
                {u"user_id"_s, UuidText::upper(m_user)}, {u"started_at"_s, Iso8601::withMilliseconds(start)},
                {u"ended_at"_s, Iso8601::withMilliseconds(start.addSecs(1800))},
                {u"duration_seconds"_s, 1800}, {u"is_billable"_s, true},
                {u"billing_status"_s, u"unbilled"_s}});
        }
        const QUuid oldest = QUuid::fromString(rows.first().toObject().value(u"id"_s).toString());
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).insert(rows).execute());
        engine().startRealtimeSync(m_user, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(oldest), 5000);

        // Closed; the laptop edits the oldest entry; launched again without a network.
        m_desk->f.engine.reset();
        m_desk->proxy.pause();
        m_desk->network.report(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->sync->isOnline(), 5000);
        awaitBlocking(m_laptop.client->from(u"time_entries"_s)
                          .update(QJsonObject {{u"note"_s, u"edited on the laptop"_s}})
                          .eq(u"id"_s, oldest)
                          .execute());
        m_desk->f.makeEngine().setTimeEntrySyncService(m_desk->sync.get());
        engine().startRealtimeSync(m_user, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        QCOMPARE(m_desk->stored(oldest)->note(), QString());

        m_desk->proxy.resume();
        m_desk->network.report(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isOnline(), 5000);
        m_desk->f.advance(3);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->stored(oldest)->note(), u"edited on the laptop"_s, 5000);
        QVERIFY(!m_desk->stored(oldest)->needsSync());
    }

    void aReadAnsweredAfterTheDeleteBringsOnlyANewerRowBack_data()
    {
        QTest::addColumn<bool>("writtenAgain");
        QTest::newRow("only the read's row") << false;
        QTest::newRow("the entry written again after its delete") << true;
    }

    // A pull reached the server before the laptop deleted an entry, and its answer arrives after
    // the realtime delete: its row is older than the delete and must not bring the entry back. A
    // row written after the delete does.
    void aReadAnsweredAfterTheDeleteBringsOnlyANewerRowBack()
    {
        QFETCH(bool, writtenAgain);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        QVERIFY(followEntries());
        laptopWrites(id, now.addSecs(-7200), now.addSecs(-3600));
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(id), 5000);

        m_desk->proxy.holdAnswers("rest/v1/time_entries?");
        bool pulled = false;
        QCoro::Task<> pull = pullRecentRows(pulled);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldAnswerCount(), 1, 5000);
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id), 5000);
        const QDateTime end = now.addSecs(-1800);
        if (writtenAgain) {
            laptopWrites(id, now.addSecs(-7200), end);
            QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(id), 5000);
        }
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(pulled, 10000);

        QCOMPARE(m_desk->stored(id) != nullptr, writtenAgain);
        if (writtenAgain)
            QCOMPARE(m_desk->stored(id)->endedAt(), std::optional(end));
    }

    // A pull's page lacks an entry the laptop deleted, and the lookup of it by id is answered only
    // after the laptop wrote the entry again and its row reached the desk: the lookup's silence is
    // older than that row, and the entry stays.
    void anEntryWrittenAgainDuringTheLookupOfItsAbsenceStays()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, now.addSecs(-7200), now.addSecs(-3600));
        engine().setCurrentUserId(m_user);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, std::nullopt, 100));
        QVERIFY(m_desk->stored(id));
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());

        m_desk->proxy.holdAnswers("&id=eq.");
        bool pulled = false;
        QCoro::Task<> pull = pullRecentRows(pulled);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldAnswerCount(), 1, 5000);
        const QDateTime end = now.addSecs(-1800);
        laptopWrites(id, now.addSecs(-7200), end);
        const QJsonArray rows
            = awaitBlocking(m_laptop.client->from(u"time_entries"_s).select().eq(u"id"_s, id).executeArray());
        awaitBlocking(engine().applyRemoteChange(
            RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(rows.first().toObject()))));
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(pulled, 10000);

        QVERIFY(m_desk->stored(id));
        QCOMPARE(m_desk->stored(id)->endedAt(), std::optional(end));
    }

    void entriesFollowTheirTaskToAnotherProject_data()
    {
        QTest::addColumn<Move>("move");
        QTest::newRow("moved here") << Move::Here;
        // Made here and moved before any pull read it: no pull ever showed the desk its first project.
        QTest::newRow("made and moved here before a pull") << Move::MadeHere;
        QTest::newRow("moved on the laptop") << Move::OnTheLaptop;
        // The laptop's edit of the entry names the new project before the desk's pull brings the
        // move: the desk cannot tell it from an older move and holds the entry until it knows.
        QTest::newRow("moved on the laptop, its entry's row first") << Move::OnTheLaptopRowFirst;
    }

    // The server keeps the project an entry's row names; once a task moves, its entries name the
    // new project there too, whichever device moved it, with nothing left waiting for upload.
    void entriesFollowTheirTaskToAnotherProject()
    {
        QFETCH(Move, move);
        const QUuid workspace = QUuid::createUuid(), clientId = QUuid::createUuid(),
                    before = QUuid::createUuid(), after = QUuid::createUuid(), taskId = QUuid::createUuid(),
                    entryId = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.client, workspace);
        laptopInserts(
            u"clients"_s, workspace, {{u"id"_s, UuidText::upper(clientId)}, {u"name"_s, u"Acme"_s}});
        for (const QUuid &project : {before, after})
            laptopInserts(u"projects"_s, workspace,
                {{u"id"_s, UuidText::upper(project)}, {u"client_id"_s, UuidText::upper(clientId)},
                    {u"name"_s, UuidText::lower(project)}, {u"color_hex"_s, u"#336699"_s}});
        if (move != Move::MadeHere)
            laptopInserts(u"tasks"_s, workspace,
                {{u"id"_s, UuidText::upper(taskId)}, {u"project_id"_s, UuidText::upper(before)},
                    {u"name"_s, u"Layout"_s}});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto writeEntry = [&](const QUuid &project, const QString &note) {
            QJsonObject row = TimeEntrySyncTestBackend::rowParameters(
                entryId, m_user, now.addSecs(-7200), now.addSecs(-3600));
            row.insert(u"p_workspace_id"_s, UuidText::upper(workspace));
            row.insert(u"p_project_id"_s, UuidText::upper(project));
            row.insert(u"p_task_id"_s, UuidText::upper(taskId));
            row.insert(u"p_note"_s, note);
            TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, row);
        };
        if (move != Move::MadeHere)
            writeEntry(before, u"first"_s);

        TimerFixture &f = m_desk->f;
        const std::unique_ptr<TaxonomySyncService> taxonomyService = followWorkspace(workspace);
        TaxonomySyncService &taxonomy = *taxonomyService;
        const auto projectWith = [&f](const QUuid &id) {
            for (Project *candidate : f.context().fetch<Project>()) {
                if (candidate->supabaseId() == id)
                    return candidate;
            }
            return static_cast<Project *>(nullptr);
        };
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        if (move == Move::MadeHere) {
            TaskItem *task = f.context().insert(TaskItem::make({.id = taskId,
                .workspaceId = workspace,
                .userId = m_user,
                .name = u"Layout"_s,
                .project = projectWith(before)}));
            f.context().save(u"new task"_s);
            awaitBlocking(taxonomy.createTask(*task));
            TimeEntry *entry = f.context().insert(TimeEntry::make({.id = entryId,
                .startedAt = now.addSecs(-7200),
                .endedAt = now.addSecs(-3600),
                .durationSeconds = 3600,
                .task = task,
                .userId = m_user,
                .workspaceId = workspace}));
            entry->setNeedsSync(true);
            f.context().save(u"new entry"_s);
            LogCapture log;
            awaitBlocking(engine().pushUnsyncedEntries(10));
            QCOMPARE(awaitBlocking(m_desk->sync->fetchEntry(entryId))->projectId, std::optional(before));
            // Its own row comes back before the move, as it does when realtime is quick: no later
            // row of it shows the desk that the row names the project the task leaves.
            const QString echo = u"Realtime action received: INSERT public.time_entries id=%1"_s.arg(
                UuidText::lower(entryId));
            QTRY_VERIFY_WITH_TIMEOUT(!log.messages().filter(echo).isEmpty(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(engine().queuedRealtimeChanges() == 0, 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(entryId) && m_desk->stored(entryId)->task(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        QVERIFY(!m_desk->stored(entryId)->needsSync());

        if (move == Move::Here || move == Move::MadeHere) {
            TaskItem *task = m_desk->stored(entryId)->task();
            task->setProject(projectWith(after));
            task->setNeedsSync(true);
            f.context().save(u"move the task"_s);
            awaitBlocking(taxonomy.updateTask(*task));
        } else {
            awaitBlocking(m_laptop.client->from(u"tasks"_s)
                              .update(QJsonObject {{u"project_id"_s, UuidText::upper(after)}})
                              .eq(u"id"_s, taskId)
                              .execute());
            if (move == Move::OnTheLaptopRowFirst) {
                writeEntry(after, u"edited"_s);
                QTRY_COMPARE_WITH_TIMEOUT(m_desk->stored(entryId)->note(), u"edited"_s, 5000);
            }
        }
        // The next pull of clients, projects and tasks, as any of its triggers runs it.
        awaitBlocking(taxonomy.sync());

        QTRY_COMPARE_WITH_TIMEOUT(
            awaitBlocking(m_desk->sync->fetchEntry(entryId))->projectId, std::optional(after), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(entryId)->needsSync(), 5000);
        QCOMPARE(m_desk->stored(entryId)->task()->project()->supabaseId(), std::optional(after));
    }

    void taxonomyCatchesUpOnItsTriggers_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<bool>("caughtUp");
        QTest::newRow("network back") << Trigger::NetworkBack << true;
        QTest::newRow("realtime rejoined") << Trigger::Rejoin << true;
        QTest::newRow("five minutes online") << Trigger::FiveMinutes << true;
        QTest::newRow("five minutes offline") << Trigger::FiveMinutesOffline << false;
    }

    void taxonomyCatchesUpOnItsTriggers()
    {
        QFETCH(Trigger, trigger);
        QFETCH(bool, caughtUp);
        const QUuid workspace = QUuid::createUuid(), clientId = QUuid::createUuid(),
                    projectId = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.client, workspace);
        laptopInserts(
            u"clients"_s, workspace, {{u"id"_s, UuidText::upper(clientId)}, {u"name"_s, u"Acme"_s}});
        laptopInserts(u"projects"_s, workspace,
            {{u"id"_s, UuidText::upper(projectId)}, {u"client_id"_s, UuidText::upper(clientId)},
                {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#336699"_s}});
        TimerFixture &f = m_desk->f;
        const std::unique_ptr<TaxonomySyncService> taxonomyService = followWorkspace(workspace);
        TaxonomySyncService &taxonomy = *taxonomyService;
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        TaxonomyCatchUp catchUp(taxonomy, *m_desk->sync, engine(), f.clock);
        const auto localClient = [&] { return f.context().fetch<Client>().front(); };
        QCOMPARE(localClient()->name(), u"Acme"_s);

        // Offline, the desk starts a timer on a task made there; the laptop renames the client.
        const bool offline = trigger == Trigger::NetworkBack || trigger == Trigger::FiveMinutesOffline;
        if (offline) {
            m_desk->proxy.pause();
            m_desk->network.report(false);
            QTRY_VERIFY_WITH_TIMEOUT(!m_desk->sync->isOnline(), 5000);
        }
        TaskItem *task = f.addTask(u"Offline task"_s, true, f.context().fetch<Project>().front());
        task->setSupabaseId(std::nullopt);
        task->setNeedsSync(true);
        f.context().save(u"offline task"_s);
        const QUuid entryId = QUuid::createUuid();
        TimeEntry *entry = f.context().insert(TimeEntry::make({.id = entryId,
            .startedAt = f.clock.now().addSecs(-3600),
            .endedAt = f.clock.now().addSecs(-600),
            .durationSeconds = 3000,
            .task = task,
            .userId = m_user,
            .workspaceId = workspace}));
        entry->setNeedsSync(true);
        f.context().save(u"offline entry"_s);
        awaitBlocking(m_laptop.client->from(u"clients"_s)
                          .update(QJsonObject {{u"name"_s, u"Acme Corp"_s}})
                          .eq(u"id"_s, clientId)
                          .execute());

        switch (trigger) {
        case Trigger::NetworkBack:
            m_desk->proxy.resume();
            m_desk->network.report(true);
            QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isOnline(), 5000);
            f.advance(double(std::chrono::seconds(TaxonomyCatchUp::debounce).count()) + 1);
            break;
        case Trigger::Rejoin: {
            QSignalSpy rejoined(m_desk->sync.get(), &TimeEntrySyncService::realtimeRejoined);
            m_desk->proxy.pause();
            m_desk->proxy.resume();
            QVERIFY(rejoined.wait(10000));
            f.advance(double(std::chrono::seconds(TaxonomyCatchUp::debounce).count()) + 1);
            break;
        }
        case Trigger::FiveMinutes:
        case Trigger::FiveMinutesOffline:
            // Not before the period is over.
            f.advance(double(std::chrono::seconds(TaxonomyCatchUp::period).count()) - 30);
            QVERIFY(EventLoopWaits::settleNetwork(*m_desk->client->network()));
            QCOMPARE(localClient()->name(), u"Acme"_s);
            f.advance(31);
            break;
        }

        if (!caughtUp) {
            QVERIFY(EventLoopWaits::settleNetwork(*m_desk->client->network()));
            QCOMPARE(localClient()->name(), u"Acme"_s);
            QVERIFY(task->needsSync());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(localClient()->name(), u"Acme Corp"_s, 5000);
        // The task made offline is written, and the entry waiting for it follows with it (when the
        // network returns, the engine's own upload of the entry runs beside the pull).
        QTRY_VERIFY_WITH_TIMEOUT(!f.context().find<TimeEntry>(entryId)->needsSync(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(task->supabaseId(), std::optional(task->id()), 5000);
        QCOMPARE(f.context().find<TimeEntry>(entryId)->task(), task);
        QCOMPARE(awaitBlocking(m_desk->sync->fetchEntry(entryId))->taskId, task->supabaseId());
    }

    void aCatchUpGoneDuringItsPullEndsWithThePull()
    {
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.client, workspace);
        TimerFixture &f = m_desk->f;
        const std::unique_ptr<TaxonomySyncService> taxonomyService = followWorkspace(workspace);
        TaxonomySyncService &taxonomy = *taxonomyService;
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!taxonomy.isSyncing(), 5000);

        // The periodic pull is out when its owner goes (signed out, the program closing): the pull
        // still ends, and its wait for the next period must not reach for the owner.
        auto catchUp = std::make_unique<TaxonomyCatchUp>(taxonomy, *m_desk->sync, engine(), f.clock);
        f.advance(double(std::chrono::seconds(TaxonomyCatchUp::period).count()) + 1);
        QTRY_VERIFY_WITH_TIMEOUT(taxonomy.isSyncing(), 5000);
        catchUp.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!taxonomy.isSyncing(), 5000);
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk->client->network()));
        QCOMPARE(taxonomy.lastErrorMessage(), QString());
    }
};

QTEST_GUILESS_MAIN(TimerRejoinTest)
#include "tst_timerrejoin.moc"
