// An upload writes over the server row it merged with, and only that one: a change another device
// makes between the read and the write is merged in and kept, as is the change made here. A row
// deleted meanwhile is written again only for a change made here.
#include "EventLoopWaits.h"
#include "ProxiedDevice.h"

#include "models/Project.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

class TimerUploadConditionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_laptop;
    /// This device's uploads can be held at the proxy while the laptop writes.
    std::unique_ptr<ProxiedDevice> m_desk;
    QUuid m_user;
    QUuid m_workspace;

    TimerEngine &engine() { return m_desk->engine(); }

    /// An upload pass whose upload call waits at the desk's proxy until released; `done` once over.
    QCoro::Task<> uploadHeldAtTheProxy(bool &done)
    {
        m_desk->proxy.hold("rpc/upsert_time_entry");
        co_await engine().pushUnsyncedEntries(10);
        done = true;
    }

    void laptopWrites(
        const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end, const QString &note)
    {
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, m_user, start, end);
        row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        row.insert(u"p_note"_s, note);
        if (end)
            row.insert(u"p_duration_seconds"_s, QString::number(start.secsTo(*end)) + u".0"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, row);
    }

    /// A stopped entry on a task made here offline; the task's project and client are on the server.
    struct OfflineWork {
        QUuid entryId;
        TaskItem *task = nullptr;
        QUuid projectId;
    };

    OfflineWork entryOnATaskMadeOffline()
    {
        const QUuid clientId = QUuid::createUuid(), projectId = QUuid::createUuid();
        insert(u"clients"_s, {{u"id"_s, UuidText::upper(clientId)}, {u"name"_s, u"Acme"_s}});
        insert(u"projects"_s,
            {{u"id"_s, UuidText::upper(projectId)}, {u"client_id"_s, UuidText::upper(clientId)},
                {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#336699"_s}});
        ModelContext &context = m_desk->f.context();
        Project *project = context.insert(
            Project::make({.supabaseId = projectId, .workspaceId = m_workspace, .name = u"Site"_s}));
        TaskItem *task = m_desk->f.addTask(u"Build"_s, true, project);
        task->setSupabaseId(std::nullopt);
        task->setNeedsSync(true);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        TimeEntry *entry = context.insert(TimeEntry::make({.id = id,
            .startedAt = now.addSecs(-3600),
            .endedAt = now.addSecs(-600),
            .durationSeconds = 3000,
            .task = task,
            .userId = m_user,
            .workspaceId = m_workspace}));
        entry->setNeedsSync(true);
        context.save(u"offline work"_s);
        return {id, task, projectId};
    }

    /// The task made offline reaches the server, as the taxonomy's write does.
    void writeTheTask(const OfflineWork &work)
    {
        insert(u"tasks"_s,
            {{u"id"_s, UuidText::upper(work.task->id())}, {u"project_id"_s, UuidText::upper(work.projectId)},
                {u"name"_s, u"Build"_s}});
        work.task->setSupabaseId(work.task->id());
        work.task->setNeedsSync(false);
        m_desk->f.context().save(u"createTask"_s);
    }

    /// A change the person made on the desk, saved and waiting for its upload.
    void savedAsChangedOnDesk(TimeEntry &entry, const QString &what)
    {
        entry.setUpdatedAt(QDateTime::currentDateTimeUtc());
        entry.setNeedsSync(true);
        m_desk->f.context().save(what);
    }

    /// A row the laptop wrote and the desk pulled, whose rate the desk then changed; null when the
    /// pull did not agree on it.
    TimeEntry *rateChangedOnDesk(const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end)
    {
        laptopWrites(id, start, end, u"Layout"_s);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        TimeEntry *entry = m_desk->stored(id);
        if (!entry || entry->needsSync())
            return nullptr;
        entry->setHourlyRate(Decimal(95));
        savedAsChangedOnDesk(*entry, u"edit"_s);
        return entry;
    }

    void insert(const QString &table, QJsonObject row)
    {
        row.insert(u"workspace_id"_s, UuidText::upper(m_workspace));
        awaitBlocking(m_laptop.client->from(table).insert(row).execute());
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_laptop = m_backend->signIn(u"ann@example.com"_s);
        m_user = m_laptop.userId;
        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.client, m_workspace);
        m_desk = std::make_unique<ProxiedDevice>(*m_backend);
        m_desk->signIn(u"ann@example.com"_s);
        engine().setCurrentUserId(m_user);
        engine().setCurrentWorkspaceId(m_workspace);
    }

    void cleanup()
    {
        m_desk.reset();
        m_laptop = {};
        m_backend.reset();
    }

    void aChangeBetweenTheReadAndTheUploadIsKept_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("stopped entry, rows read in one batch") << false;
        QTest::newRow("running entry, read as the server's running row") << true;
    }

    void aChangeBetweenTheReadAndTheUploadIsKept()
    {
        QFETCH(bool, running);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        const QDateTime start = now.addSecs(-3600);
        const std::optional<QDateTime> end = running ? std::nullopt : std::optional(now.addSecs(-600));
        // The desk changes the rate; its upload reads the row, then waits at the proxy.
        TimeEntry *entry = rateChangedOnDesk(id, start, end);
        QVERIFY(entry);
        bool done = false;
        QCoro::Task<> upload = uploadHeldAtTheProxy(done);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);

        // Meanwhile the laptop renames it.
        laptopWrites(id, start, end, u"Layout, client call"_s);
        m_desk->proxy.release();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->note, std::optional(u"Layout, client call"_s));
        QCOMPARE(server->hourlyRate, std::optional(Decimal(95)));
        QCOMPARE(server->endedAt, end);
        entry = m_desk->stored(id);
        QCOMPARE(entry->note(), u"Layout, client call"_s);
        QVERIFY(!entry->needsSync());
    }

    void anUploadOutrunEveryRoundGoesUpOnceTheRowSettles()
    {
        // The laptop writes the row between every read and write of the desk's upload until the
        // desk's rounds are spent: the desk's change is not left waiting for some later trigger.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        const QDateTime start = now.addSecs(-3600);
        const std::optional<QDateTime> end = now.addSecs(-600);
        QVERIFY(rateChangedOnDesk(id, start, end));

        bool done = false;
        QCoro::Task<> upload = uploadHeldAtTheProxy(done);
        // The pass's upload, then each round of reading, merging and writing again.
        for (int write = 1; write <= 4; ++write) {
            QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);
            laptopWrites(id, start, end, u"Layout %1"_s.arg(write));
            if (write == 4)
                m_desk->proxy.stopHolding();
            m_desk->proxy.release("rpc/upsert_time_entry");
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id)->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->note, std::optional(u"Layout 4"_s));
        QCOMPARE(server->hourlyRate, std::optional(Decimal(95)));
    }

    void aDeleteBetweenTheReadAndTheUploadOfAGuessedEndHolds()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, now.addSecs(-3600), std::nullopt, u"Layout"_s);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry && entry->isRunning());

        // The desk closes its copy on a guess; its upload reads the row, then waits at the proxy.
        entry->setNeedsSync(true);
        QVERIFY(engine().autoCloseStaleRunningEntry(*entry, now.addSecs(-600), u"a newer timer"_s));
        bool done = false;
        QCoro::Task<> upload = uploadHeldAtTheProxy(done);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);

        // Meanwhile the laptop deletes it: an upload over the row read before does not bring it back.
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());
        m_desk->proxy.release();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        QVERIFY(!awaitBlocking(m_desk->sync->fetchEntry(id)));
        QVERIFY(!m_desk->stored(id));
    }

    // The desk's copy of the laptop's timer runs on here, its rate changed; the laptop runs a newer
    // timer now. The desk's pass judges the copy against that timer, and while it looks for a running
    // duplicate the laptop's stop of the copy, made earlier, reaches the desk: the person's stop
    // stands, with no end guessed at the newer timer's start over it.
    void aStopHeardWhileARunningCopyIsJudgedStands()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid clientId = QUuid::createUuid(), projectId = QUuid::createUuid();
        const QUuid taskId = QUuid::createUuid();
        insert(u"clients"_s, {{u"id"_s, UuidText::upper(clientId)}, {u"name"_s, u"Acme"_s}});
        insert(u"projects"_s,
            {{u"id"_s, UuidText::upper(projectId)}, {u"client_id"_s, UuidText::upper(clientId)},
                {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#336699"_s}});
        insert(u"tasks"_s,
            {{u"id"_s, UuidText::upper(taskId)}, {u"project_id"_s, UuidText::upper(projectId)},
                {u"name"_s, u"Build"_s}});
        m_desk->f.addTask(u"Build"_s)->setSupabaseId(taskId);
        const QUuid id = QUuid::createUuid();
        const QDateTime start = now.addSecs(-3600);
        const auto laptopWritesOnTheTask = [&](const std::optional<QDateTime> &end) {
            QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, m_user, start, end);
            row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
            row.insert(u"p_task_id"_s, UuidText::upper(taskId));
            if (end)
                row.insert(u"p_duration_seconds"_s, QString::number(start.secsTo(*end)) + u".0"_s);
            TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, row);
        };
        laptopWritesOnTheTask(std::nullopt);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry && entry->isRunning() && engine().currentEntry() == entry);
        entry->setHourlyRate(Decimal(95));
        savedAsChangedOnDesk(*entry, u"edit"_s);
        const QDateTime newerStart = now.addSecs(-300);
        laptopWrites(QUuid::createUuid(), newerStart, std::nullopt, u"Review"_s);

        m_desk->proxy.hold("id=neq.");
        bool done = false;
        QCoro::Task<> upload = [](TimerEngine &engine, bool &done) -> QCoro::Task<> {
            co_await engine.pushUnsyncedEntries(10);
            done = true;
        }(engine(), done);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);
        const QDateTime stop = now.addSecs(-1200);
        laptopWritesOnTheTask(stop);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(m_desk->stored(id)->endedAt(), std::optional(stop));
        m_desk->proxy.release();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id)->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->endedAt, std::optional(stop));
        QCOMPARE(server->hourlyRate, std::optional(Decimal(95)));
        QCOMPARE(m_desk->stored(id)->endedAt(), std::optional(stop));
    }

    void aTaskWrittenDuringTheUploadGoesUpWithTheNextPass()
    {
        const OfflineWork work = entryOnATaskMadeOffline();
        bool done = false;
        QCoro::Task<> upload = uploadHeldAtTheProxy(done);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);
        writeTheTask(work);
        m_desk->proxy.release();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(awaitBlocking(m_desk->sync->fetchEntry(work.entryId))->taskId, std::nullopt);

        // The row went up without the task: the next pass sends it, and nothing takes it away here.
        m_desk->proxy.stopHolding();
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(
            awaitBlocking(m_desk->sync->fetchEntry(work.entryId))->taskId, std::optional(work.task->id()));
        TimeEntry *entry = m_desk->stored(work.entryId);
        QCOMPARE(entry->task(), work.task);
        QVERIFY(!entry->needsSync());
    }

    // The check of the running entry finds no row of it, and its lookup by id is answered only
    // after the entry's first upload landed (a relaunch after a kill -9 runs both at once). The
    // lookup's silence is older than the row: the entry stays, and so does its task made offline,
    // which the server does not have yet.
    void aLookupAnsweredAfterTheFirstUploadRemovesNothing()
    {
        const OfflineWork work = entryOnATaskMadeOffline();
        m_desk->proxy.holdAnswers("&id=eq.");
        bool checked = false;
        QCoro::Task<> check = [](TimerEngine &engine, QUuid id, bool &done) -> QCoro::Task<> {
            co_await engine.syncRemoteRunningEntry(id);
            done = true;
        }(engine(), work.entryId, checked);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldAnswerCount(), 1, 5000);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(
            awaitBlocking(
                m_laptop.client->from(u"time_entries"_s).select().eq(u"id"_s, work.entryId).executeArray())
                .size()
            == 1);
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(checked, 10000);

        TimeEntry *entry = m_desk->stored(work.entryId);
        QVERIFY(entry);
        QCOMPARE(entry->task(), work.task);
        writeTheTask(work);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(
            awaitBlocking(m_desk->sync->fetchEntry(work.entryId))->taskId, std::optional(work.task->id()));
    }

    // The entry was on the server on another task; moved here to a task made offline, its upload
    // goes without the task. The task is written during the call, and the upload's own row arrives
    // before its answer: the row is what this device sent, not a change made elsewhere.
    void aTaskWrittenDuringTheUploadSurvivesTheUploadsOwnRowArrivingFirst()
    {
        const OfflineWork work = entryOnATaskMadeOffline();
        TaskItem *earlier = m_desk->f.addTask(u"Plan"_s, true, work.task->project());
        insert(u"tasks"_s,
            {{u"id"_s, UuidText::upper(*earlier->supabaseId())},
                {u"project_id"_s, UuidText::upper(work.projectId)}, {u"name"_s, u"Plan"_s}});
        TimeEntry *entry = m_desk->stored(work.entryId);
        entry->setTask(earlier);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(awaitBlocking(m_desk->sync->fetchEntry(work.entryId))->taskId, earlier->supabaseId());
        QVERIFY(!entry->needsSync());

        entry->setTask(work.task);
        savedAsChangedOnDesk(*entry, u"move to the new task"_s);
        m_desk->proxy.holdAnswers("rpc/upsert_time_entry");
        bool done = false;
        QCoro::Task<> upload = [](TimerEngine &engine, bool &done) -> QCoro::Task<> {
            co_await engine.pushUnsyncedEntries(10);
            done = true;
        }(engine(), done);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldAnswerCount(), 1, 5000);
        writeTheTask(work);
        const QJsonArray rows = awaitBlocking(
            m_laptop.client->from(u"time_entries"_s).select().eq(u"id"_s, work.entryId).executeArray());
        const RemoteTimeEntryRow echo = RemoteTimeEntryRow::fromJson(rows.first().toObject());
        QCOMPARE(echo.taskId, std::nullopt);
        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(echo)));
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        entry = m_desk->stored(work.entryId);
        QCOMPARE(entry->task(), work.task);
        QVERIFY(entry->needsSync());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(
            awaitBlocking(m_desk->sync->fetchEntry(work.entryId))->taskId, std::optional(work.task->id()));
        QVERIFY(!m_desk->stored(work.entryId)->needsSync());
    }

    // A new entry's first upload is on its way when the person edits it, and the edit's own upload
    // starts; the first upload's row arrives before its answer. That row holds what this device
    // sent, not a change made elsewhere: the edit stays and reaches the server.
    void anEditDuringTheFirstUploadIsKept_data()
    {
        QTest::addColumn<bool>("endMoved");
        QTest::addRow("note") << false;
        QTest::addRow("end 30 s earlier") << true;
    }

    void anEditDuringTheFirstUploadIsKept()
    {
        QFETCH(bool, endMoved);
        ModelContext &context = m_desk->f.context();
        const QDateTime end = QDateTime::currentDateTimeUtc();
        TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = end.addSecs(-3600),
            .endedAt = end,
            .note = u"Layout"_s,
            .durationSeconds = 3600,
            .userId = m_user,
            .workspaceId = m_workspace}));
        entry->setNeedsSync(true);
        context.save(u"new entry"_s);
        const QUuid id = entry->id();

        m_desk->proxy.holdAnswers("rpc/upsert_time_entry");
        bool firstDone = false;
        QCoro::Task<> first = [](TimerEngine &engine, TimeEntrySyncService &sync, TimeEntry &entry,
                                  bool &done) -> QCoro::Task<> {
            co_await engine.pushNow(sync, entry);
            done = true;
        }(engine(), *m_desk->sync, *entry, firstDone);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldAnswerCount(), 1, 5000);

        if (endMoved) {
            entry->setEndedAt(end.addSecs(-30));
            entry->setDurationSeconds(3570);
        } else {
            entry->setNote(u"Layout, client call"_s);
        }
        savedAsChangedOnDesk(*entry, u"edit"_s);
        bool editDone = false;
        QCoro::Task<> edit = [](TimerEngine &engine, bool &done) -> QCoro::Task<> {
            co_await engine.pushUnsyncedEntries(10);
            done = true;
        }(engine(), editDone);
        // The first upload's row, as realtime brings it before the answer.
        const QJsonArray rows
            = awaitBlocking(m_laptop.client->from(u"time_entries"_s).select().eq(u"id"_s, id).executeArray());
        awaitBlocking(engine().applyRemoteChange(
            RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(rows.first().toObject()))));
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(firstDone && editDone, 10000);

        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_desk->sync->fetchEntry(id));
        QVERIFY(row);
        entry = m_desk->stored(id);
        if (endMoved) {
            QCOMPARE(row->endedAt, std::optional(end.addSecs(-30)));
            QCOMPARE(entry->endedAt(), std::optional(end.addSecs(-30)));
        } else {
            QCOMPARE(row->note, std::optional(u"Layout, client call"_s));
            QCOMPARE(entry->note(), u"Layout, client call"_s);
        }
        QVERIFY(!entry->needsSync());
    }

    void onlyAChangeMadeHereOutweighsTheDelete_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("changed");
        QTest::newRow("stopped, pending without a change") << false << false;
        QTest::newRow("stopped, rate changed here") << false << true;
        QTest::newRow("running, pending without a change") << true << false;
        QTest::newRow("running, rate changed here") << true << true;
    }

    void onlyAChangeMadeHereOutweighsTheDelete()
    {
        QFETCH(bool, running);
        QFETCH(bool, changed);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(
            id, m_user, now.addSecs(-3600), running ? std::nullopt : std::optional(now.addSecs(-600)));
        row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, row);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry && !entry->needsSync());

        // The laptop deletes it (the desk has no realtime to hear of it); the desk then edits it, or
        // saves it again unchanged as an editor does that sets what was already there.
        awaitBlocking(m_desk->sync->deleteRemoteEntry(id));
        if (changed)
            entry->setHourlyRate(Decimal(95));
        savedAsChangedOnDesk(*entry, u"edit"_s);
        awaitBlocking(engine().pushUnsyncedEntries(10));

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        if (!changed) {
            QVERIFY(!m_desk->stored(id));
            QCOMPARE(server, std::nullopt);
            return;
        }
        QVERIFY(server);
        QCOMPARE(server->hourlyRate, std::optional(Decimal(95)));
        QVERIFY(m_desk->stored(id));
        QVERIFY(!m_desk->stored(id)->needsSync());
    }

    void aPassAskedForDuringAnotherRunsAfterIt()
    {
        // Edited here after the laptop deleted it: the edit brings it back. A second pass asked for
        // while the first one's upload is on its way must not read the delete before that upload and
        // merge it after, as if nothing had changed here: that removed the entry here only.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        QJsonObject row
            = TimeEntrySyncTestBackend::rowParameters(id, m_user, now.addSecs(-3600), now.addSecs(-600));
        row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, row);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(m_desk->sync->deleteRemoteEntry(id));
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry);
        entry->setHourlyRate(Decimal(95));
        savedAsChangedOnDesk(*entry, u"edit"_s);

        bool firstDone = false, secondDone = false;
        QCoro::Task<> first = uploadHeldAtTheProxy(firstDone);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);
        m_desk->proxy.hold("deleted_time_entries");
        QCoro::Task<> second = [](TimerEngine &engine, bool &done) -> QCoro::Task<> {
            co_await engine.pushUnsyncedEntries(10);
            done = true;
        }(engine(), secondDone);
        // The second pass would send its read at once: the first's upload is the only request out.
        EventLoopWaits::runDueEvents();
        QCOMPARE(EventLoopWaits::requestsInFlight(*m_desk->client->network()), 1);
        QCOMPARE(m_desk->proxy.heldCount(), 1);
        m_desk->proxy.release("upsert_time_entry");
        QTRY_VERIFY_WITH_TIMEOUT(firstDone, 10000);
        m_desk->proxy.release();
        QTRY_VERIFY_WITH_TIMEOUT(secondDone, 10000);

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->hourlyRate, std::optional(Decimal(95)));
        QVERIFY(m_desk->stored(id));
        QVERIFY(!m_desk->stored(id)->needsSync());
    }

    void anEntryBroughtBackDuringTheReadOfItsDeleteStays_data()
    {
        QTest::addColumn<QByteArray>("heldRead");
        // The read reaches the server before the pass's upload, its answer comes after.
        QTest::addColumn<bool>("answerHeld");
        QTest::newRow("the row's read finds none") << QByteArray("rest/v1/time_entries?") << true;
        // The deleted row's values stay readable after the entry came back.
        QTest::newRow("the delete's values read") << QByteArray("deleted_time_entries") << false;
    }

    void anEntryBroughtBackDuringTheReadOfItsDeleteStays()
    {
        // Deleted by the laptop, edited here: the pass and the running row's own upload both read
        // the delete. The pass brings the entry back first; the other's read, answered after that,
        // must not take the entry away here while the server holds it.
        QFETCH(QByteArray, heldRead);
        QFETCH(bool, answerHeld);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, now.addSecs(-3600), std::nullopt, u"Layout"_s);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry && entry->isRunning());
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());
        entry->setNote(u"Layout, client call"_s);
        savedAsChangedOnDesk(*entry, u"edit"_s);

        bool passDone = false;
        QCoro::Task<> pass = uploadHeldAtTheProxy(passDone);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);
        if (answerHeld)
            m_desk->proxy.holdAnswers(heldRead);
        else
            m_desk->proxy.hold(heldRead);
        // As a running entry's own sync pushes it.
        bool pushDone = false;
        QCoro::Task<> push = [](TimerEngine &engine, ModelRef<TimeEntry> ref, bool &done) -> QCoro::Task<> {
            co_await engine.pushAndSave(ref);
            done = true;
        }(engine(), ModelRef<TimeEntry>(entry), pushDone);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount() + m_desk->proxy.heldAnswerCount(), 2, 5000);
        m_desk->proxy.release("upsert_time_entry");
        QTRY_VERIFY_WITH_TIMEOUT(passDone, 10000);
        QVERIFY(
            !awaitBlocking(m_laptop.client->from(u"time_entries"_s).select().eq(u"id"_s, id).executeArray())
                 .isEmpty());
        m_desk->proxy.release();
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(pushDone, 10000);

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk->sync->fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->note, std::optional(u"Layout, client call"_s));
        entry = m_desk->stored(id);
        QVERIFY(entry);
        QCOMPARE(entry->note(), u"Layout, client call"_s);
    }

    void aRunningEntryUploadedWhileTheServerIsAskedForItStays()
    {
        // The check of the running entry finds none on the server and asks for this one's row; the
        // entry's first upload is answered before that read's answer: the read's silence is older
        // than the row, so the entry stays here as the server holds it.
        awaitBlocking(engine().refreshRemoteRunningEntry());
        TaskItem *task = m_desk->f.addTask(u"Layout"_s);
        m_desk->f.context().save(u"task"_s);
        m_desk->proxy.hold("rpc/upsert_time_entry");
        engine().start(*task);
        const QUuid id = engine().currentEntryId();
        m_desk->f.advance(10);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldCount(), 1, 5000);
        m_desk->proxy.holdAnswers("id=eq." + UuidText::upper(id).toLatin1());

        bool checked = false;
        QCoro::Task<> check = [](TimerEngine &engine, QUuid id, bool &done) -> QCoro::Task<> {
            co_await engine.syncRemoteRunningEntry(id);
            done = true;
        }(engine(), id, checked);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->proxy.heldAnswerCount(), 1, 5000);
        m_desk->proxy.release();
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->stored(id) && !m_desk->stored(id)->needsSync(), 5000);
        m_desk->proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(checked, 5000);

        QVERIFY(m_desk->stored(id));
        QCOMPARE(engine().currentEntryId(), id);
        QVERIFY(engine().isRunning());
        QVERIFY(awaitBlocking(m_desk->sync->fetchEntry(id)));
    }

    void discardedIdleTimeGoesUpAtOnce()
    {
        // The later start is sent without waiting for another upload pass: until the server has it,
        // the other device's copy keeps the idle time.
        awaitBlocking(engine().refreshRemoteRunningEntry());
        TaskItem *task = m_desk->f.addTask(u"Layout"_s);
        m_desk->f.context().save(u"task"_s);
        engine().start(*task);
        const QUuid id = engine().currentEntryId();
        m_desk->f.advance(10);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id)->needsSync(), 5000);
        const double threshold = engine().settings().idleThresholdSeconds();
        m_desk->f.idle.setSecondsSinceLastInput(threshold + 60);
        engine().idleTick(threshold);
        m_desk->f.advance(1800);
        m_desk->f.idle.setSecondsSinceLastInput(0);
        engine().idleTick(threshold);
        QVERIFY(engine().idlePromptPending());
        engine().discardIdleTime();
        const QDateTime start = m_desk->stored(id)->startedAt();
        QTRY_COMPARE_WITH_TIMEOUT(awaitBlocking(m_desk->sync->fetchEntry(id))->startedAt, start, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id)->needsSync(), 5000);
    }
};

QTEST_GUILESS_MAIN(TimerUploadConditionTest)
#include "tst_timeruploadcondition.moc"
