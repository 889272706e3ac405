// One device's engine against the local backend while another device of the same user writes the
// same entries: stops made elsewhere, rows that arrive late, idle time, deletes and restarts.
#include "EventLoopWaits.h"
#include "HoldingHttpProxy.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "models/SyncTombstone.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "sync/ServerBase.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"
#include "timer/AgreedEntries.h"
#include "timer/TimeEntryWriter.h"

using namespace Qt::StringLiterals;

class TimerEntrySyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    /// This device reaches the backend through it, so a request of its own can wait there.
    std::unique_ptr<HoldingHttpProxy> m_deskProxy;
    TimeEntrySyncTestBackend::Account m_desk;
    /// The other device: it writes rows straight to the server.
    TimeEntrySyncTestBackend::Account m_laptop;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimerFixture> m_f;
    QUuid m_workspace = QUuid::createUuid();
    TaskItem *m_task = nullptr;

    TimerEngine &engine() { return *m_f->engine; }
    QUuid user() const { return m_desk.userId; }
    QDateTime now() const { return m_f->clock.now(); }

    RemoteTimeEntryRow serverRow(const QUuid &id)
    {
        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_sync->fetchEntry(id));
        if (!row)
            qFatal("no server row");
        return *row;
    }

    /// Starts a timer here and waits for its first upload.
    TimeEntry *startUploaded()
    {
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        m_f->advance(5);
        (void)QTest::qWaitFor(
            [&] { return !engine().hasPendingStartSync(entry->id()) && !entry->needsSync(); }, 10000);
        return entry;
    }

    /// The other device writes the entry as it sees it, ended at `end` when given.
    void laptopWrites(const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end,
        const QString &note = {})
    {
        QJsonObject p = TimeEntrySyncTestBackend::rowParameters(id, user(), start, end);
        p.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        if (end)
            p.insert(u"p_duration_seconds"_s,
                TimeEntryUpsertParameters::realNumberText(double(start.secsTo(*end))));
        if (!note.isEmpty())
            p.insert(u"p_note"_s, note);
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, p);
    }

    void pull() { awaitBlocking(engine().fetchAndUpsertRecentEntries(user(), m_workspace, 500)); }

    /// Stops the timer after `seconds` and waits for the stop's upload.
    void stopUploaded(double seconds)
    {
        m_f->advance(seconds);
        QPointer<BackgroundTask> push = engine().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!push || push->isFinished(), 5000);
    }

    /// The other device deletes the row; this one follows no realtime channel and hears nothing.
    void laptopDeletes(const QUuid &id)
    {
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());
    }

    /// A note written here, waiting for its upload.
    void editNoteHere(TimeEntry &entry)
    {
        entry.setNote(u"Written here"_s);
        entry.setUpdatedAt(now());
        entry.setNeedsSync(true);
        engine().save(u"edit time entry"_s);
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_deskProxy = std::make_unique<HoldingHttpProxy>(m_backend->server().url());
        m_desk = m_backend->signIn(u"ann@example.com"_s, std::chrono::seconds(3), m_deskProxy->url());
        m_laptop = m_backend->signIn(u"ann@example.com"_s);
        TimeEntrySyncTestBackend::createWorkspace(*m_desk.client, m_workspace);
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_desk.client.get(), m_network.get());
        firstReport.wait(1000);
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore(true);
        m_task = m_f->addTask(u"Build"_s);
        m_task->setSupabaseId(std::nullopt);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(m_sync.get());
        engine.setCurrentUserId(user());
        engine.setCurrentWorkspaceId(m_workspace);
        awaitBlocking(engine.syncRemoteRunningEntry(std::nullopt));
    }

    void cleanup()
    {
        m_f.reset();
        m_sync.reset();
        m_network.reset();
        m_desk = {};
        m_laptop = {};
        m_deskProxy.reset();
        m_backend.reset();
    }

    void aStopMadeElsewhereIsNotUndoneByIdleTimeDiscardedHere()
    {
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        const QDateTime start = entry->startedAt();
        // While this device sleeps, the other one stops the entry at 30 minutes; nothing tells this one.
        m_f->power.sleep();
        laptopWrites(id, start, start.addSecs(1800));
        // Ten minutes of that sleep discarded here: the later start goes up at once, against a row that
        // has changed since this device last saw it.
        m_f->clock.setNow(now().addSecs(600));
        m_f->power.wake();
        engine().discardIdleTime();
        QCOMPARE(entry->startedAt(), start.addSecs(600));
        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);

        pull();

        QVERIFY(!engine().isRunning());
        QCOMPARE(entry->endedAt(), std::optional(start.addSecs(1800)));
        QCOMPARE(entry->startedAt(), start.addSecs(600));
        QCOMPARE(entry->durationSeconds(), std::optional(1200.0));

        awaitBlocking(engine().pushUnsyncedEntries(50));

        const RemoteTimeEntryRow row = serverRow(id);
        QCOMPARE(row.endedAt, std::optional(start.addSecs(1800)));
        QCOMPARE(row.startedAt, start.addSecs(600));
        QCOMPARE(row.durationSeconds, std::optional(1200.0));
        QVERIFY(!entry->needsSync());
    }

    void aRowReadBeforeTheStopDoesNotRestartTheTimer()
    {
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        // A pull reads the running row; its answer is applied only after the stop was uploaded.
        const QList<RemoteTimeEntryRow> readWhileRunning
            = awaitBlocking(m_sync->fetchRecentEntries(user(), m_workspace, 500));
        QCOMPARE(readWhileRunning.size(), 1);
        QVERIFY(!readWhileRunning.first().endedAt);
        m_f->advance(600);
        engine().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);
        const std::optional<QDateTime> end = entry->endedAt();

        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(readWhileRunning.first())));

        QVERIFY(!engine().isRunning());
        QCOMPARE(m_f->context().find<TimeEntry>(id)->endedAt(), end);
        QCOMPARE(serverRow(id).endedAt, end);
    }

    void aStopHereOutlastsAStaleRunningCopyFromElsewhere()
    {
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        const QDateTime start = entry->startedAt();
        m_f->advance(1800);
        engine().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 5000);
        const std::optional<QDateTime> end = entry->endedAt();
        // The other device uploads the copy it still runs, with a note written there.
        laptopWrites(id, start, std::nullopt, u"Written elsewhere"_s);

        pull();

        QVERIFY(!engine().isRunning());
        QCOMPARE(entry->endedAt(), end);
        QCOMPARE(entry->note(), u"Written elsewhere"_s);
        QVERIFY(entry->needsSync());
        awaitBlocking(engine().pushUnsyncedEntries(50));
        const RemoteTimeEntryRow row = serverRow(id);
        QCOMPARE(row.endedAt, end);
        QCOMPARE(row.note, std::optional(u"Written elsewhere"_s));
    }

    void aRestartDoesNotPushAStaleRunningCopyOverAStopMadeElsewhere()
    {
        const QUuid id = startUploaded()->id();
        const QDateTime start = m_f->context().find<TimeEntry>(id)->startedAt();
        m_f->quit();
        // While this device is closed, the other one stops the entry and writes its note.
        laptopWrites(id, start, start.addSecs(2700), u"Finished on the laptop"_s);

        m_f->openStore(true);
        TimerEngine &engine = m_f->makeEngine();
        QVERIFY(engine.isRunning());
        engine.setTimeEntrySyncService(m_sync.get());
        engine.setCurrentUserId(user());
        engine.setCurrentWorkspaceId(m_workspace);
        TimeEntry *entry = m_f->context().find<TimeEntry>(id);
        QTRY_VERIFY_WITH_TIMEOUT(!entry->isRunning(), 5000);
        // Whatever the restart was going to send has reached the server.
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk.client->network()));

        QVERIFY(!engine.isRunning());
        QCOMPARE(entry->endedAt(), std::optional(start.addSecs(2700)));
        QCOMPARE(entry->note(), u"Finished on the laptop"_s);
        const RemoteTimeEntryRow row = serverRow(id);
        QCOMPARE(row.endedAt, std::optional(start.addSecs(2700)));
        QCOMPARE(row.note, std::optional(u"Finished on the laptop"_s));
    }

    void theRunningEntrysOwnRowKeepsItsIdleStretch_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("the row as sent from here") << QString();
        QTest::newRow("the row with a note written elsewhere") << u"Written elsewhere"_s;
    }

    void theRunningEntrysOwnRowKeepsItsIdleStretch()
    {
        QFETCH(QString, note);
        TimeEntry *entry = startUploaded();
        m_f->idle.setSecondsSinceLastInput(400);
        m_f->advance(30);
        const std::optional<QDateTime> idleSince = engine().idleDetectedAt();
        QVERIFY(idleSince);
        if (!note.isEmpty())
            laptopWrites(entry->id(), entry->startedAt(), std::nullopt, note);

        pull();

        QCOMPARE(engine().currentEntry(), entry);
        QCOMPARE(engine().idleDetectedAt(), idleSince);
        // Back after 20 minutes: the question offers all of them.
        m_f->idle.setSecondsSinceLastInput(1230);
        m_f->clock.advance(1200'000);
        m_f->idle.setSecondsSinceLastInput(1);
        m_f->advance(30);
        QVERIFY(engine().idlePromptState());
        QCOMPARE(engine().idlePromptIdleSeconds(), double(idleSince->secsTo(now())));
    }

    void aDeletedEntryStaysDeletedUntilTheServerConfirms_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("discarded as too short, server down") << u"discard"_s << false;
        QTest::newRow("deleted after its stop, server down") << u"stopped"_s << false;
        QTest::newRow("deleted while it runs, server down") << u"running"_s << false;
        QTest::newRow("deleted after its stop, server up") << u"stopped"_s << true;
    }

    void aDeletedEntryStaysDeletedUntilTheServerConfirms()
    {
        QFETCH(QString, how);
        QFETCH(bool, serverUp);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        if (how == u"stopped") {
            stopUploaded(600);
            QVERIFY(!entry->needsSync());
        }
        localbackend::LocalBackend &server = m_backend->server().backend();
        const quint16 port = server.port();
        if (!serverUp)
            server.stop();
        QPointer<BackgroundTask> followUp;
        if (how == u"discard") {
            // A longer discard threshold makes the uploaded entry a short one.
            m_f->settings.setValue(TimerSettings::shortEntryDiscardThresholdKey, 600);
            m_f->advance(10);
            followUp = engine().stop();
        } else {
            followUp = TimeEntryWriter(engine()).remove(entry->id()).remote;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!followUp || followUp->isFinished(), 5000);
        QVERIFY(!m_f->context().find<TimeEntry>(id));
        QVERIFY(!engine().isRunning());
        if (serverUp) {
            QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
            QVERIFY(m_f->context().find<SyncTombstone>(id)->confirmedAt());
            return;
        }
        SyncTombstone *tombstone = m_f->context().find<SyncTombstone>(id);
        QVERIFY(tombstone);
        QCOMPARE(tombstone->attempts(), 1);
        QVERIFY(tombstone->lastError());
        QVERIFY(server.listen(port));

        // The server still has it: a pull does not bring it back.
        pull();
        QVERIFY(!m_f->context().find<TimeEntry>(id));
        QVERIFY(!engine().isRunning());

        awaitBlocking(engine().pushUnsyncedEntries(50));
        QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
        QVERIFY(m_f->context().find<SyncTombstone>(id)->confirmedAt());
    }

    void aRowUploadedAgainAfterAConfirmedDeleteMergesWithWhatThisDeviceHad_data()
    {
        // The other device merged what the server last had before it brought the entry back.
        QTest::addColumn<bool>("idleHere"); // idle time discarded and uploaded here first
        // How the entry ended here before its delete: "stopped", "running" or "discarded" (too short).
        QTest::addColumn<QString>("here");
        QTest::addColumn<int>("endThere"); // seconds after the start; 0: still running there
        QTest::addColumn<bool>("endsHere");
        QTest::newRow("stopped here, a running copy with a note comes back")
            << false << u"stopped"_s << 0 << true;
        QTest::newRow("deleted running here, a stopped copy comes back")
            << false << u"running"_s << 1200 << false;
        QTest::newRow("stopped here, an end moved later there comes back")
            << false << u"stopped"_s << 1200 << false;
        QTest::newRow("stopped here, a copy stopped earlier comes back")
            << false << u"stopped"_s << 300 << false;
        QTest::newRow("idle discarded here, a start moved back there comes back")
            << true << u"stopped"_s << 0 << true;
        // The discard's stop was no time kept here: the hour tracked there stands.
        QTest::newRow("discarded as too short here, a copy stopped an hour later comes back")
            << false << u"discarded"_s << 3960 << false;
    }

    void aRowUploadedAgainAfterAConfirmedDeleteMergesWithWhatThisDeviceHad()
    {
        QFETCH(bool, idleHere);
        QFETCH(QString, here);
        QFETCH(int, endThere);
        QFETCH(bool, endsHere);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        const QDateTime start = entry->startedAt();
        if (idleHere) {
            m_f->advance(400);
            entry->setStartedAt(start.addSecs(300));
            entry->setUpdatedAt(now());
            entry->setNeedsSync(true);
            engine().save(u"discard idle time"_s);
            awaitBlocking(engine().pushUnsyncedEntries(10));
            QCOMPARE(serverRow(id).startedAt, start.addSecs(300));
        }
        if (here == u"stopped")
            stopUploaded(600);
        else if (here == u"running")
            m_f->advance(600);
        const std::optional<QDateTime> endHere = entry->endedAt();
        QPointer<BackgroundTask> followUp;
        if (here == u"discarded") {
            // A longer discard threshold makes the uploaded entry a short one.
            m_f->settings.setValue(TimerSettings::shortEntryDiscardThresholdKey, 600);
            m_f->advance(10);
            followUp = engine().stop();
            QVERIFY(!m_f->context().find<TimeEntry>(id));
        } else {
            followUp = TimeEntryWriter(engine()).remove(entry->id()).remote;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!followUp || followUp->isFinished(), 5000);
        QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
        // The other device changed the entry before it heard of the delete, and uploads it again.
        const std::optional<QDateTime> endedThere
            = endThere > 0 ? std::optional(start.addSecs(endThere)) : std::nullopt;
        laptopWrites(id, start, endedThere, u"Written elsewhere"_s);

        pull();

        TimeEntry *back = m_f->context().find<TimeEntry>(id);
        QVERIFY(back);
        QVERIFY(!engine().isRunning());
        QCOMPARE(back->endedAt(), endsHere ? endHere : endedThere);
        QCOMPARE(back->startedAt(), start);
        QCOMPARE(back->note(), u"Written elsewhere"_s);
        QVERIFY(!m_f->context().find<SyncTombstone>(id));
        // What this device kept goes up by itself: nothing else would send it.
        QTRY_VERIFY_WITH_TIMEOUT(!back->needsSync(), 5000);
        QCOMPARE(serverRow(id).endedAt, back->endedAt());
        QCOMPARE(serverRow(id).note, std::optional(u"Written elsewhere"_s));
    }

    void aDeletedEntryComesBackRunningPastAnEndOnlyGuessedHere_data()
    {
        // How this device ended the other device's timer before deleting it: closed where its own newer
        // timer began (a guess), or stopped by the person.
        QTest::addColumn<bool>("guessed");
        QTest::newRow("closed at a newer timer's start here: it runs on") << true;
        QTest::newRow("stopped by the person here: the stop holds") << false;
    }

    void aDeletedEntryComesBackRunningPastAnEndOnlyGuessedHere()
    {
        QFETCH(bool, guessed);
        TimeEntry *current = guessed ? startUploaded() : nullptr;
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, now().addSecs(-1800), std::nullopt);
        pull();
        TimeEntry *copy = m_f->context().find<TimeEntry>(id);
        QVERIFY(copy);
        if (guessed) {
            QTRY_VERIFY_WITH_TIMEOUT(!copy->isRunning() && !copy->needsSync(), 5000);
            QCOMPARE(copy->endedAt(), std::optional(current->startedAt()));
            QVERIFY(serverRow(id).endGuessed);
            stopUploaded(60);
        } else {
            QCOMPARE(engine().currentEntry(), copy);
            stopUploaded(60);
            QVERIFY(!serverRow(id).endGuessed);
        }
        const QDateTime end = *copy->endedAt();
        QPointer<BackgroundTask> followUp = TimeEntryWriter(engine()).remove(id).remote;
        QTRY_VERIFY_WITH_TIMEOUT(!followUp || followUp->isFinished(), 5000);
        QVERIFY(m_f->context().find<SyncTombstone>(id)->confirmedAt());
        // The other device, offline meanwhile, discarded idle time up to past that end: its timer runs
        // from there, and it uploads it once back.
        m_f->advance(600);
        const QDateTime startThere = end.addSecs(300);
        laptopWrites(id, startThere, std::nullopt);

        pull();

        TimeEntry *back = m_f->context().find<TimeEntry>(id);
        QVERIFY(back);
        QCOMPARE(back->startedAt(), startThere);
        QTRY_VERIFY_WITH_TIMEOUT(!back->needsSync(), 5000);
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk.client->network()));
        // Nothing was tracked past a stop the person made: it ends where it now begins.
        const std::optional<QDateTime> ended = guessed ? std::nullopt : std::optional(startThere);
        QCOMPARE(back->endedAt(), ended);
        QCOMPARE(engine().currentEntry() == back, guessed);
        const RemoteTimeEntryRow row = serverRow(id);
        QCOMPARE(row.startedAt, startThere);
        QCOMPARE(row.endedAt, ended);
    }

    void aChangeMadeOfflineBeforeTheDeleteStaysWithTheDeleteOnTheServer_data()
    {
        // Made here offline, then the entry deleted here; meanwhile the other device may note it, the
        // entry's task may be gone from the server, its workspace be one this user left, or its end be
        // a guess of this device's.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("keptThere");
        QTest::newRow("stopped") << u"stopped"_s << QString() << true;
        QTest::newRow("note written after the stop") << u"note"_s << QString() << true;
        QTest::newRow("stopped, noted there meanwhile") << u"stopped"_s << u"noted there"_s << false;
        QTest::newRow("stopped, task gone from the server") << u"stopped"_s << u"task gone"_s << true;
        QTest::newRow("stopped, moved to a workspace left") << u"stopped"_s << u"workspace left"_s << false;
        QTest::newRow("ended by a guess here") << u"stopped"_s << u"end guessed"_s << true;
    }

    void aChangeMadeOfflineBeforeTheDeleteStaysWithTheDeleteOnTheServer()
    {
        QFETCH(QString, change);
        QFETCH(QString, meanwhile);
        QFETCH(bool, keptThere);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        const QDateTime start = entry->startedAt();
        if (change == u"note")
            stopUploaded(600);
        m_deskProxy->pause();
        if (meanwhile == u"noted there")
            laptopWrites(id, start, std::nullopt, u"Written elsewhere"_s);
        if (meanwhile == u"task gone")
            m_task->setSupabaseId(QUuid::createUuid());
        if (change == u"stopped") {
            m_f->advance(600);
            QPointer<BackgroundTask> push = engine().stop();
            QTRY_VERIFY_WITH_TIMEOUT(!push || push->isFinished(), 5000);
        } else {
            editNoteHere(*entry);
        }
        if (meanwhile == u"end guessed") {
            // As when a newer timer here closed it: no stop the person made.
            entry->setGuessedEndedAt(entry->endedAt());
            engine().save(u"guess an end"_s);
        }
        if (meanwhile == u"workspace left") {
            // The server refuses the row there: the delete goes all the same.
            entry->setWorkspaceId(QUuid::createUuid());
            engine().save(u"edit time entry"_s);
        }
        const std::optional<QDateTime> endHere = entry->endedAt();
        QVERIFY(endHere);
        QVERIFY(entry->needsSync());
        QPointer<BackgroundTask> followUp = TimeEntryWriter(engine()).remove(id).remote;
        QTRY_VERIFY_WITH_TIMEOUT(!followUp || followUp->isFinished(), 5000);
        QVERIFY(!m_f->context().find<SyncTombstone>(id)->confirmedAt());

        m_deskProxy->resume();
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(m_f->context().find<SyncTombstone>(id)->confirmedAt());
        QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
        // What a device that brings the entry back merges with: the stop made here is among them,
        // though this device may forget the entry (a backup restored) before that happens.
        const QList<RemoteTimeEntryRow> last = awaitBlocking(m_sync->fetchDeletedEntries({id}));
        QCOMPARE(last.size(), 1);
        if (!keptThere) {
            // Not written over: deleted as it is there.
            QCOMPARE(last.first().endedAt, std::nullopt);
            QCOMPARE(last.first().note,
                meanwhile == u"noted there" ? std::optional(u"Written elsewhere"_s) : std::nullopt);
            return;
        }
        QCOMPARE(last.first().endedAt, endHere);
        QCOMPARE(last.first().endGuessed, meanwhile == u"end guessed");
        QCOMPARE(last.first().taskId, std::nullopt);
        if (change == u"note")
            QCOMPARE(last.first().note, std::optional(u"Written here"_s));
    }

    void aChangeMadeElsewhereBeforeTheDeleteHereDoesNotBringItBack_data()
    {
        // How the other device dates its note: as the row's latest change, or as the field's own
        // change in a row it sent later (a copy kept through the delete, dated again then).
        QTest::addColumn<bool>("fieldDated");
        QTest::newRow("the row dated before the delete") << false;
        QTest::newRow("the field dated before the delete, the row after") << true;
    }

    void aChangeMadeElsewhereBeforeTheDeleteHereDoesNotBringItBack()
    {
        QFETCH(bool, fieldDated);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        stopUploaded(600);
        // The other device, offline, noted the entry half a minute before this device deleted it
        // (the measured clock offset is good to a second).
        const QDateTime notedThere = serverRow(id).updatedAt.addSecs(-30);
        // It had every other value this device had.
        QJsonObject p = TimeEntryUpsertParameters::toJson(TimeEntryUpsertParameters::build(*entry, user()));
        QPointer<BackgroundTask> followUp = TimeEntryWriter(engine()).remove(id).remote;
        QTRY_VERIFY_WITH_TIMEOUT(!followUp || followUp->isFinished(), 5000);
        QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
        QVERIFY(m_f->context().find<SyncTombstone>(id)->confirmedAt());
        // Its upload reaches the server after the delete, dated when the note was made.
        p.insert(u"p_note"_s, u"Written elsewhere"_s);
        if (fieldDated)
            p.insert(
                u"p_field_changed_at"_s, QJsonObject {{u"note"_s, Iso8601::withMilliseconds(notedThere)}});
        else
            p.insert(u"p_changed_at"_s, Iso8601::withMilliseconds(notedThere));
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, p);
        QVERIFY(awaitBlocking(m_sync->fetchEntry(id)));

        pull();

        QVERIFY(!m_f->context().find<TimeEntry>(id));
        // The delete goes again by itself, and the server follows it.
        QTRY_VERIFY_WITH_TIMEOUT(!awaitBlocking(m_sync->fetchEntry(id)), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_f->context().find<SyncTombstone>(id)->confirmedAt(), 5000);
        pull();
        QVERIFY(!m_f->context().find<TimeEntry>(id));
    }

    void anEntryChangedHereComesBackMergedWithWhatTheServerLastHad_data()
    {
        QTest::addColumn<QString>("there"); // what the other device did before its delete
        QTest::addColumn<QString>("here"); // what this device did, not hearing of either
        QTest::addColumn<int>("start"); // seconds after the first start
        QTest::addColumn<int>("end"); // seconds after the first start; 0: running
        QTest::addColumn<QString>("note"); // empty: the delete holds here too
        // A stop made here only closed the copy still running here: nothing of it outlasts the delete.
        QTest::newRow("stopped there, stopped later here") << u"stop"_s << u"stop"_s << 0 << 600 << QString();
        QTest::newRow("stopped there, stopped later and noted here")
            << u"stop"_s << u"stop, note"_s << 0 << 600 << u"Written here"_s;
        QTest::newRow("nothing there, end moved later and noted here")
            << u"none"_s << u"move end, note"_s << 0 << 1200 << u"Written here"_s;
        QTest::newRow("idle discarded there, noted here")
            << u"discard"_s << u"note"_s << 300 << 0 << u"Written here"_s;
    }

    void anEntryChangedHereComesBackMergedWithWhatTheServerLastHad()
    {
        QFETCH(QString, there);
        QFETCH(QString, here);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, note);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        const QDateTime first = entry->startedAt();
        if (there == u"none")
            stopUploaded(600);
        if (there == u"stop")
            laptopWrites(id, first, first.addSecs(600));
        else if (there == u"discard")
            laptopWrites(id, first.addSecs(300), std::nullopt);
        laptopDeletes(id);

        if (here.endsWith(u"note"_s))
            editNoteHere(*entry);
        if (here.startsWith(u"stop"_s)) {
            stopUploaded(1200 - first.secsTo(now()));
        } else if (here.startsWith(u"move end"_s)) {
            entry->setEndedAt(first.addSecs(1200));
            entry->setDurationSeconds(1200);
            engine().save(u"edit time entry"_s);
        }
        awaitBlocking(engine().pushUnsyncedEntries(50));

        if (note.isEmpty()) {
            QVERIFY(!m_f->context().find<TimeEntry>(id));
            QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
            return;
        }
        QCOMPARE(m_f->context().find<TimeEntry>(id), entry);
        const RemoteTimeEntryRow row = serverRow(id);
        QCOMPARE(row.startedAt, first.addSecs(start));
        QCOMPARE(row.endedAt, end > 0 ? std::optional(first.addSecs(end)) : std::nullopt);
        QCOMPARE(row.note.value_or(QString()), note);
        QCOMPARE(entry->startedAt(), row.startedAt);
        QCOMPARE(entry->endedAt(), row.endedAt);
        QVERIFY(!entry->needsSync());
    }

    void anEndGuessedHereDoesNotOutweighADeleteMadeElsewhere_data()
    {
        QTest::addColumn<bool>("noteHere");
        QTest::addColumn<QString>("deleted"); // where the delete falls in this device's upload of the close
        QTest::newRow("only the guessed end") << false << u"before the read"_s;
        QTest::newRow("and a note written here") << true << u"before the read"_s;
        QTest::newRow("only the guessed end, row read before the delete") << false << u"after the read"_s;
        QTest::newRow("and a note, row read before the delete") << true << u"after the read"_s;
        QTest::newRow("only the guessed end, uploaded before the delete") << false << u"after the upload"_s;
    }

    void anEndGuessedHereDoesNotOutweighADeleteMadeElsewhere()
    {
        QFETCH(bool, noteHere);
        QFETCH(QString, deleted);
        // The laptop's timer, older than the one running here: this device keeps a running copy.
        TimeEntry *current = startUploaded();
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, current->startedAt().addSecs(-1800), std::nullopt);
        // The pull closes the copy and uploads the close on its own: it reads the row, then writes
        // over it. The laptop's delete is put before that read, between it and the write, or after.
        if (deleted == u"before the read")
            m_deskProxy->hold("id=eq." + UuidText::upper(id).toLatin1());
        else if (deleted == u"after the read")
            m_deskProxy->hold("rpc/upsert_time_entry");
        pull();
        TimeEntry *copy = m_f->context().find<TimeEntry>(id);
        QVERIFY(copy && copy->isRunning() && engine().currentEntry() == current);

        // It closes the copy where its own timer began, and the laptop deletes the entry meanwhile.
        copy->setNeedsSync(true);
        QVERIFY(engine().autoCloseStaleRunningEntry(*copy, current->startedAt(), u"a newer timer"_s));
        if (noteHere)
            editNoteHere(*copy);
        if (deleted == u"after the upload")
            QTRY_VERIFY_WITH_TIMEOUT(!copy->needsSync(), 5000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(m_deskProxy->heldCount(), 1, 5000);
        laptopDeletes(id);
        m_deskProxy->release();
        awaitBlocking(engine().pushUnsyncedEntries(50));

        if (deleted == u"after the upload") {
            // The delete is the later change: nothing here sends the entry back, and the next pull
            // drops the copy this device did not hear was deleted.
            QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
            pull();
            QVERIFY(!m_f->context().find<TimeEntry>(id));
            QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
            return;
        }
        // Settled once the close's own upload is done too: gone here, or agreed with the server.
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->context().find<TimeEntry>(id) || !copy->needsSync(), 5000);
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk.client->network()));
        if (!noteHere) {
            QVERIFY(!m_f->context().find<TimeEntry>(id));
            QVERIFY(!awaitBlocking(m_sync->fetchEntry(id)));
            return;
        }
        QCOMPARE(m_f->context().find<TimeEntry>(id), copy);
        QCOMPARE(serverRow(id).endedAt, std::optional(current->startedAt()));
        QCOMPARE(serverRow(id).note, std::optional(u"Written here"_s));
    }

    void aDeleteMadeElsewhereThatWasNotHeardReachesTheNextPull_data()
    {
        QTest::addColumn<QString>("here");
        QTest::newRow("stopped and agreed") << u"stopped"_s;
        QTest::newRow("running here") << u"running"_s;
        QTest::newRow("changed here since") << u"changed"_s;
    }

    void aDeleteMadeElsewhereThatWasNotHeardReachesTheNextPull()
    {
        QFETCH(QString, here);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        if (here != u"running") {
            stopUploaded(600);
            QVERIFY(!entry->needsSync());
        }
        laptopDeletes(id);
        if (here == u"changed")
            editNoteHere(*entry);

        pull();

        if (here != u"changed") {
            QVERIFY(!m_f->context().find<TimeEntry>(id));
            QVERIFY(!engine().isRunning());
            return;
        }
        // A change made here outweighs the delete: kept and uploaded again.
        QCOMPARE(m_f->context().find<TimeEntry>(id), entry);
        awaitBlocking(engine().pushUnsyncedEntries(50));
        QCOMPARE(serverRow(id).note, std::optional(u"Written here"_s));
        QVERIFY(!entry->needsSync());
    }

    void whatHappensWhileAPullReadsYearsOfEntriesCounts_data()
    {
        QTest::addColumn<bool>("scopeEnds");
        QTest::newRow("a row heard meanwhile, deleted on the server since, goes") << false;
        QTest::newRow("the scope ends meanwhile: its pull lands nothing") << true;
    }

    void whatHappensWhileAPullReadsYearsOfEntriesCounts()
    {
        QFETCH(bool, scopeEnds);
        // Agreed long ago, older than any row the pull brings: only their number matters.
        const QDateTime yearsAgo = now().addYears(-3);
        for (qsizetype i = 0; i < AgreedEntries::sliceEntries + 1; ++i) {
            TimeEntry *entry = m_f->context().insert(TimeEntry::make({.startedAt = yearsAgo.addSecs(-120 * i),
                .endedAt = yearsAgo.addSecs(-120 * i + 60),
                .userId = user(),
                .workspaceId = m_workspace}));
            entry->setLastSyncedAt(yearsAgo);
        }
        m_f->context().save(u"test"_s);
        // The laptop's newest row was written and deleted; this device heard only the write.
        const QUuid heard = QUuid::createUuid();
        laptopWrites(heard, now().addSecs(-600), now().addSecs(-300));
        const RemoteTimeEntryRow heardRow = serverRow(heard);
        laptopDeletes(heard);
        const QUuid pulled = QUuid::createUuid();
        laptopWrites(pulled, now().addSecs(-7200), now().addSecs(-3600));
        bool applied = false;
        connect(&m_f->context(), &ModelContext::changed, this,
            [&] { applied = applied || m_f->context().find<TimeEntry>(heard); });

        // Both land between the read's first slice and its second.
        engine().queueRealtimeChange(RemoteTimeEntryChange::upsert(heardRow), engine().sessionScope());
        if (scopeEnds)
            QTimer::singleShot(0, this, [&] { engine().setCurrentWorkspaceId(QUuid::createUuid()); });
        // A page of one: the laptop's row; the held entries older than it are outside its window.
        awaitBlocking(engine().fetchAndUpsertRecentEntries(user(), m_workspace, 1));

        QVERIFY(applied);
        QCOMPARE(m_f->context().find<TimeEntry>(pulled) != nullptr, !scopeEnds);
        QCOMPARE(m_f->context().find<TimeEntry>(heard) != nullptr, scopeEnds);
    }

    void aRunningCopyMeetsADeleteMadeElsewhere_data()
    {
        QTest::addColumn<bool>("changedHere");
        QTest::newRow("nothing changed here: the delete holds") << false;
        QTest::newRow("note changed here: kept and uploaded") << true;
    }

    void aRunningCopyMeetsADeleteMadeElsewhere()
    {
        QFETCH(bool, changedHere);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        QVERIFY(!entry->needsSync());
        laptopDeletes(id);
        if (changedHere)
            editNoteHere(*entry);

        // As when the session comes back: the running copy is offered up.
        engine().syncRunningEntryToRemote(u"test"_s);
        // Done once the copy is gone here, or uploaded again.
        if (changedHere)
            QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!m_f->context().find<TimeEntry>(id), 10000);
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk.client->network()));

        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_sync->fetchEntry(id));
        QCOMPARE(row.has_value(), changedHere);
        QCOMPARE(m_f->context().find<TimeEntry>(id) != nullptr, changedHere);
        QCOMPARE(engine().isRunning(), changedHere);
        if (changedHere)
            QCOMPARE(row->note, std::optional(u"Written here"_s));
    }

    void anUploadKeepsWhatTheOtherDeviceChanged_data()
    {
        QTest::addColumn<bool>("stoppedBefore"); // else it runs until the stop made here
        QTest::newRow("a rate edited here, by the upload pass") << true;
        QTest::newRow("a stop made here, by its own push") << false;
    }

    void anUploadKeepsWhatTheOtherDeviceChanged()
    {
        QFETCH(bool, stoppedBefore);
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        const QDateTime start = entry->startedAt();
        m_f->advance(1800);
        const QDateTime stoppedAt = now();
        if (stoppedBefore) {
            QPointer<BackgroundTask> push = engine().stop();
            QTRY_VERIFY_WITH_TIMEOUT((!push || push->isFinished()) && !entry->needsSync(), 5000);
        }
        // The other device writes a note on the row this device holds.
        laptopWrites(id, start, entry->endedAt(), u"from the laptop"_s);

        if (stoppedBefore) {
            entry->setHourlyRate(Decimal::fromString(u"80.00"_s));
            entry->setUpdatedAt(now());
            entry->setNeedsSync(true);
            m_f->context().save(u"edit time entry"_s);
            awaitBlocking(engine().pushUnsyncedEntries(50));
        } else {
            QPointer<BackgroundTask> push = engine().stop();
            QTRY_VERIFY_WITH_TIMEOUT(!push || push->isFinished(), 5000);
        }

        QVERIFY(!entry->needsSync());
        const RemoteTimeEntryRow row = serverRow(id);
        QCOMPARE(row.note, std::optional(u"from the laptop"_s));
        QCOMPARE(entry->note(), u"from the laptop"_s);
        QCOMPARE(row.endedAt, std::optional(stoppedAt));
        if (stoppedBefore)
            QCOMPARE(row.hourlyRate, Decimal::fromString(u"80.00"_s));
    }

    void uploadResultsReachTheDisk()
    {
        TimeEntry *entry = startUploaded();
        const QUuid id = entry->id();
        m_f->advance(600);
        QPointer<BackgroundTask> followUp = engine().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!followUp || followUp->isFinished(), 5000);
        QVERIFY(!entry->needsSync());
        const QString agreed = entry->serverBase();

        m_f->quit();
        m_f->openStore(true);
        const TimeEntry *stored = m_f->context().find<TimeEntry>(id);
        QVERIFY(!stored->needsSync());
        QVERIFY(stored->lastSyncedAt());
        QCOMPARE(stored->syncAttempts(), 0);
        QCOMPARE(stored->serverBase(), agreed);
        // Acknowledged: the entry's own values are the agreed ones, so the base keeps only its date.
        QCOMPARE(ServerBase::fromText(agreed).values().keys(), QStringList {u"updated_at"_s});
    }
};

QTEST_GUILESS_MAIN(TimerEntrySyncTest)
#include "tst_timerentrysync.moc"
