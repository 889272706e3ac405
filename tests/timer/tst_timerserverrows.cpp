// The engine against the local backend: reconciling the running entry with the server, the pulls
// of recent rows, the hand-over of the signed-in scope, and two devices of one user.
#include "EventLoopWaits.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "localbackend/ServerClock.h"
#include "models/SyncTombstone.h"
#include "platform/foundation/Logging.h"
#include "timer/TimerLogging.h"

using namespace Qt::StringLiterals;

namespace {

/// One device of the user: its own client, network watch, sync service, store and engine.
struct Device {
    TimeEntrySyncTestBackend::Account account;
    std::unique_ptr<ControllableNetworkReachability> network;
    std::unique_ptr<TimeEntrySyncService> sync;
    std::unique_ptr<TimerFixture> f;
    TaskItem *task = nullptr;

    TimerEngine &engine() { return *f->engine; }
};

} // namespace

class TimerServerRowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    std::unique_ptr<Device> m_desk;
    std::unique_ptr<Device> m_laptop;

    std::unique_ptr<Device> device()
    {
        auto d = std::make_unique<Device>();
        d->account = m_backend->signIn(u"ann@example.com"_s);
        d->network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(d->network.get(), &NetworkReachability::pathReported);
        d->sync = std::make_unique<TimeEntrySyncService>(d->account.client.get(), d->network.get());
        firstReport.wait(1000);
        d->f = std::make_unique<TimerFixture>();
        d->f->openStore();
        d->task = d->f->addTask(u"Build"_s);
        d->task->setSupabaseId(std::nullopt);
        d->f->makeEngine().setTimeEntrySyncService(d->sync.get());
        return d;
    }

    TimerEngine &engine() { return m_desk->engine(); }
    QUuid user() const { return m_desk->account.userId; }

    /// Starts a timer on the desk and waits for its first upload.
    TimeEntry *startUploaded()
    {
        engine().start(*m_desk->task);
        TimeEntry *entry = engine().currentEntry();
        m_desk->f->advance(5);
        (void)QTest::qWaitFor([&] { return !engine().hasPendingStartSync(entry->id()); }, 10000);
        return entry;
    }

    /// Writes a row from the laptop, as another device of the user would.
    void laptopWrites(const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end)
    {
        TimeEntrySyncTestBackend::upsertRow(
            *m_laptop->account.client, TimeEntrySyncTestBackend::rowParameters(id, user(), start, end));
    }

    /// A finished row the laptop writes in a workspace of its own, which the desk then receives;
    /// answers the row's parameters.
    QJsonObject finishedRowHeardHere(const QUuid &id)
    {
        const QDateTime now = m_desk->f->clock.now();
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop->account.client, workspace);
        engine().setCurrentWorkspaceId(workspace);
        QJsonObject written
            = TimeEntrySyncTestBackend::rowParameters(id, user(), now.addSecs(-7200), now.addSecs(-3600));
        written.insert(u"p_workspace_id"_s, workspace.toString(QUuid::WithoutBraces));
        TimeEntrySyncTestBackend::upsertRow(*m_laptop->account.client, written);
        awaitBlocking(engine().applyRemoteChange(
            RemoteTimeEntryChange::upsert(*awaitBlocking(m_desk->sync->fetchEntry(id)))));
        return written;
    }

    void reconcile(const std::optional<QUuid> &localId)
    {
        awaitBlocking(engine().syncRemoteRunningEntry(localId));
    }

    /// Time passes alike on the server's clock and on both devices'. A device clock that stood still
    /// while the server's ran would date what that device did earlier later with every answer it
    /// hears, up to the moment of the last one.
    void pass(int seconds)
    {
        localbackend::ServerClock::setOffsetMs(localbackend::ServerClock::offsetMs() + seconds * 1000LL);
        m_desk->f->clock.advance(seconds * 1000LL);
        m_laptop->f->clock.advance(seconds * 1000LL);
        TimerFixture::settle();
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_desk = device();
        m_laptop = device();
        m_desk->engine().setCurrentUserId(user());
    }

    void cleanup()
    {
        m_desk.reset();
        m_laptop.reset();
        m_backend.reset();
        localbackend::ServerClock::setOffsetMs(0);
    }

    void reconcileWithoutUserDoesNothing()
    {
        engine().setCurrentUserId(std::nullopt);
        LogCapture log;
        reconcile(std::nullopt);
        QVERIFY(log.contains(u"[syncRemoteRunningEntry] ⚠️ Missing userId or syncService, returning"_s));
        QVERIFY(!engine().hasFetchedInitialRemoteRunningEntry());
    }

    void noRunningTimerIsNoError_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing runs on the server")
            << true
            << u"[syncRemoteRunningEntry] ⚠️ NO remote running entry found via running-filter query"_s;
        QTest::newRow("signed out")
            << false << u"[syncRemoteRunningEntry] ⚠️ Missing userId or syncService, returning"_s;
    }

    void noRunningTimerIsNoError()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, line);
        if (!signedIn)
            engine().setCurrentUserId(std::nullopt);
        LogCapture log;

        reconcile(std::nullopt);

        QVERIFY(log.contains(line));
        for (const LogCapture::Line &each : log.lines()) {
            if (each.message == line)
                QCOMPARE(each.type, QtInfoMsg);
            QVERIFY2(each.type != QtCriticalMsg, qPrintable(each.message));
        }
    }

    void serverRunningRowIsAdopted()
    {
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, m_desk->f->clock.now().addSecs(-300), std::nullopt);
        reconcile(std::nullopt);
        QCOMPARE(engine().currentEntryId(), id);
        QVERIFY(engine().isRunning());
        QVERIFY(engine().hasFetchedInitialRemoteRunningEntry());
    }

    void localRunningEntryWithoutServerRunningRow_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("stopped elsewhere") << u"stopped"_s << true << false << u"stopped"_s;
        QTest::newRow("gone, uploaded, nothing pending") << u"gone"_s << true << false << u"removed"_s;
        QTest::newRow("gone, uploaded, change pending") << u"gone"_s << true << true << u"preserved"_s;
        QTest::newRow("gone, never uploaded") << u"gone"_s << false << true << u"preserved"_s;
    }

    void localRunningEntryWithoutServerRunningRow()
    {
        QFETCH(QString, server);
        QFETCH(bool, uploaded);
        QFETCH(bool, pending);
        QFETCH(QString, outcome);
        TimeEntry *entry = nullptr;
        if (uploaded) {
            entry = startUploaded();
        } else {
            engine().start(*m_desk->task);
            entry = engine().currentEntry();
        }
        const QUuid id = entry->id();
        const QDateTime end = m_desk->f->clock.now().addSecs(600);
        if (server == u"stopped"_s)
            laptopWrites(id, entry->startedAt(), end);
        else if (uploaded)
            awaitBlocking(m_laptop->sync->deleteRemoteEntry(id));
        // Pending alone is no change: a change is a value the server has not seen.
        if (pending)
            entry->setNote(u"changed here"_s);
        entry->setNeedsSync(pending);

        reconcile(id);

        TimeEntry *stored = m_desk->f->context().find<TimeEntry>(id);
        QVERIFY(engine().hasFetchedInitialRemoteRunningEntry());
        if (outcome == u"stopped"_s) {
            QCOMPARE(stored->endedAt(), std::optional(end));
            QCOMPARE(engine().currentEntry(), nullptr);
        } else if (outcome == u"removed"_s) {
            QVERIFY(!stored);
            QCOMPARE(engine().currentEntry(), nullptr);
            QCOMPARE(m_desk->f->assertion.heldCount(), 0);
        } else {
            QVERIFY(stored && stored->isRunning());
            QVERIFY(stored->needsSync());
            QCOMPARE(stored->lastSyncedAt(), std::nullopt);
            QCOMPARE(stored->lastSyncError(),
                std::optional(u"Server lookup returned no row; preserved locally"_s));
            QCOMPARE(engine().currentEntry(), stored);
        }
    }

    void unreachableServerChangesNothing()
    {
        engine().start(*m_desk->task);
        TimeEntry *entry = engine().currentEntry();
        entry->setNeedsSync(false);
        entry->setLastSyncedAt(m_desk->f->clock.now());
        m_backend->server().backend().stop();
        LogCapture log;

        reconcile(entry->id());

        QCOMPARE(engine().currentEntry(), entry);
        QVERIFY(entry->isRunning());
        QVERIFY(!entry->needsSync());
        QCOMPARE(log.messages().filter(u"Failed to fetch remote running entry"_s).size(), 1);
        QVERIFY(engine().hasFetchedInitialRemoteRunningEntry());
    }

    void recentRowsAreAppliedAsOneBatch()
    {
        const QDateTime now = m_desk->f->clock.now();
        const QUuid older = QUuid::createUuid();
        const QUuid newer = QUuid::createUuid();
        const QUuid stopped = QUuid::createUuid();
        laptopWrites(older, now.addSecs(-3000), std::nullopt);
        laptopWrites(newer, now.addSecs(-600), std::nullopt);
        laptopWrites(stopped, now.addSecs(-7200), now.addSecs(-3600));
        m_desk->f->saves.clear();

        awaitBlocking(engine().fetchAndUpsertRecentEntries(user(), std::nullopt, 500));

        QCOMPARE(m_desk->f->entries().size(), size_t(3));
        QCOMPARE(engine().currentEntryId(), newer);
        QCOMPARE(m_desk->f->saves.count(u"remote time entry batch upsert"_s), 1);
        QVERIFY(!engine().isApplyingRemoteEntryBatch());
        // One timer runs: the older one ends where the newer began.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_desk->f->context().find<TimeEntry>(older)->endedAt(), std::optional(now.addSecs(-600)), 5000);

        // Nothing new: the pull applies the same rows again, nothing doubles.
        awaitBlocking(engine().fetchAndUpsertRecentEntries(user(), std::nullopt, 500));
        QCOMPARE(m_desk->f->entries().size(), size_t(3));
    }

    void anotherDevicesTimerMeetsTheRunningOne_data()
    {
        QTest::addColumn<int>("otherStartMinutes"); // relative to the desk's timer
        QTest::addColumn<bool>("takesOver");
        QTest::newRow("newer: it takes over, the desk's ends at its start") << 20 << true;
        QTest::newRow("older: the desk's keeps running") << -20 << false;
    }

    void anotherDevicesTimerMeetsTheRunningOne()
    {
        QFETCH(int, otherStartMinutes);
        QFETCH(bool, takesOver);
        TimeEntry *desk = startUploaded();
        const QUuid deskId = desk->id();
        const QDateTime deskStart = desk->startedAt();
        m_desk->f->advance(3600);
        const QUuid other = QUuid::createUuid();
        const QDateTime otherStart = deskStart.addSecs(otherStartMinutes * 60);
        laptopWrites(other, otherStart, std::nullopt);
        const std::optional<RemoteTimeEntryRow> written = awaitBlocking(m_desk->sync->fetchEntry(other));
        QVERIFY(written);

        // As realtime delivers it.
        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(*written)));

        TimeEntry *otherHere = m_desk->f->context().find<TimeEntry>(other);
        QVERIFY(otherHere && otherHere->isRunning());
        QCOMPARE(engine().currentEntryId(), takesOver ? other : deskId);
        QVERIFY(engine().isRunning());
        if (!takesOver) {
            QVERIFY(desk->isRunning());
            return;
        }
        // The time up to the takeover stays tracked, here and on the server.
        QTRY_COMPARE_WITH_TIMEOUT(desk->endedAt(), std::optional(otherStart), 5000);
        QCOMPARE(desk->durationSeconds(), std::optional(double(deskStart.secsTo(otherStart))));
        QTRY_VERIFY_WITH_TIMEOUT(!desk->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_desk->sync->fetchEntry(deskId));
        QVERIFY(row);
        QCOMPARE(row->endedAt, std::optional(otherStart));
    }

    void timersBegunAtOneInstantKeepTheOneWithTheGreaterId_data()
    {
        QTest::addColumn<bool>("uploaded"); // the desk's timer reached the server before the other's row
        QTest::addColumn<bool>("deskWins"); // the desk's id is the greater
        QTest::newRow("uploaded, the other's wins: the desk's ends as it began") << true << false;
        QTest::newRow("uploaded, the desk's wins and runs on") << true << true;
        // Its first upload still waits: it ran no time, and goes as a timer replaced too soon.
        QTest::newRow("not uploaded, the other's wins: the desk's is discarded") << false << false;
        QTest::newRow("not uploaded, the desk's wins and goes up running") << false << true;
    }

    void timersBegunAtOneInstantKeepTheOneWithTheGreaterId()
    {
        // Two devices started a timer in the same second: every device keeps the same one.
        QFETCH(bool, uploaded);
        QFETCH(bool, deskWins);
        TimeEntry *desk = nullptr;
        if (uploaded) {
            desk = startUploaded();
        } else {
            engine().start(*m_desk->task);
            desk = engine().currentEntry();
        }
        const QUuid deskId = desk->id();
        const QDateTime start = desk->startedAt();
        QVERIFY(desk->needsSync() != uploaded);
        QUuid other = QUuid::createUuid();
        while ((other.toRfc4122() < deskId.toRfc4122()) != deskWins)
            other = QUuid::createUuid();
        laptopWrites(other, start, std::nullopt);
        const std::optional<RemoteTimeEntryRow> written = awaitBlocking(m_desk->sync->fetchEntry(other));
        QVERIFY(written);

        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(*written)));
        m_desk->f->advance(60);

        QCOMPARE(engine().currentEntryId(), deskWins ? deskId : other);
        QVERIFY(engine().isRunning());
        if (deskWins) {
            // Running and on the server; the laptop ends its own when it hears of it.
            QVERIFY(desk->isRunning());
            QTRY_VERIFY_WITH_TIMEOUT(!desk->needsSync(), 5000);
            const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_desk->sync->fetchEntry(deskId));
            QVERIFY(row);
            QCOMPARE(row->endedAt, std::nullopt);
            return;
        }
        if (!uploaded) {
            QVERIFY(!m_desk->f->context().find<TimeEntry>(deskId));
            QVERIFY(m_desk->f->context().find<SyncTombstone>(deskId));
            QVERIFY(!engine().hasPendingStartSync(deskId));
            QVERIFY(!awaitBlocking(m_desk->sync->fetchEntry(deskId)));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(desk->endedAt(), std::optional(start), 5000);
        QCOMPARE(desk->durationSeconds(), std::optional(0.0));
        QTRY_VERIFY_WITH_TIMEOUT(!desk->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_desk->sync->fetchEntry(deskId));
        QVERIFY(row);
        QCOMPARE(row->endedAt, std::optional(start));
    }

    void aTimerDeletedElsewhereStaysDeletedWhenANewerOneTakesOver_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::newRow("agreed") << false;
        // An upload pass held it back (it could not verify the server's timer): pending, unchanged.
        QTest::newRow("pending without a change") << true;
    }

    void aTimerDeletedElsewhereStaysDeletedWhenANewerOneTakesOver()
    {
        // The laptop stopped and deleted the desk's timer while the desk did not hear it, then
        // started its own: the takeover's close is no change of the person's here.
        QFETCH(bool, heldBack);
        TimeEntry *desk = startUploaded();
        const QUuid deskId = desk->id();
        QVERIFY(!desk->needsSync());
        if (heldBack) {
            desk->setNeedsSync(true);
            desk->setLastSyncError(u"Deferred: could not verify remote running timer before upload"_s);
        }
        m_desk->f->advance(3600);
        awaitBlocking(m_laptop->sync->deleteRemoteEntry(deskId));
        const QUuid other = QUuid::createUuid();
        laptopWrites(other, desk->startedAt().addSecs(1800), std::nullopt);
        const std::optional<RemoteTimeEntryRow> written = awaitBlocking(m_desk->sync->fetchEntry(other));
        QVERIFY(written);

        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(*written)));

        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->f->context().find<TimeEntry>(deskId), 5000);
        QCOMPARE(engine().currentEntryId(), other);
        // What the takeover was going to send has reached the server.
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk->account.client->network()));
        QVERIFY(!awaitBlocking(m_desk->sync->fetchEntry(deskId)));
    }

    // Changed and then deleted here; the laptop, which heard of neither, changed the note and
    // uploaded it again: the entry comes back with both changes, and the one made here goes up.
    void anEntryBroughtBackElsewhereSendsTheChangeMadeHereBeforeItsDelete()
    {
        const QUuid id = QUuid::createUuid();
        finishedRowHeardHere(id);
        const RemoteTimeEntryRow heard = *awaitBlocking(m_desk->sync->fetchEntry(id));
        m_laptop->engine().setCurrentUserId(user());
        m_laptop->engine().setCurrentWorkspaceId(heard.workspaceId);
        m_laptop->f->clock.setNow(m_desk->f->clock.now());
        awaitBlocking(m_laptop->engine().applyRemoteChange(RemoteTimeEntryChange::upsert(heard)));
        TimeEntry *there = m_laptop->f->context().find<TimeEntry>(id);
        QVERIFY(there && !there->needsSync());

        TimeEntry *entry = m_desk->f->context().find<TimeEntry>(id);
        QVERIFY(entry && !entry->needsSync());
        const std::optional<Decimal> rate = Decimal::fromString(u"90.50"_s);
        entry->setHourlyRate(rate);
        entry->setUpdatedAt(m_desk->f->clock.now());
        entry->setNeedsSync(true);
        engine().removeWithTombstone(*entry);
        m_desk->f->context().save(u"change, then delete"_s);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        const SyncTombstone *tombstone = m_desk->f->context().find<SyncTombstone>(id);
        QVERIFY(tombstone && tombstone->confirmedAt());

        // The laptop, which never heard the delete, notes the entry a minute later: its upload finds
        // the row deleted, merges with what the delete removed and brings the entry back.
        pass(60);
        there = m_laptop->f->context().find<TimeEntry>(id);
        QVERIFY(there);
        there->setNote(u"Changed there"_s);
        there->setUpdatedAt(m_laptop->f->clock.now());
        there->setNeedsSync(true);
        m_laptop->f->context().save(u"edit time entry"_s);
        awaitBlocking(m_laptop->engine().pushUnsyncedEntries(10));
        QVERIFY(awaitBlocking(m_desk->sync->fetchEntry(id)));
        awaitBlocking(engine().applyRemoteChange(
            RemoteTimeEntryChange::upsert(*awaitBlocking(m_desk->sync->fetchEntry(id)))));

        QTRY_COMPARE_WITH_TIMEOUT(awaitBlocking(m_desk->sync->fetchEntry(id))->hourlyRate, rate, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->f->context().find<TimeEntry>(id)
                && !m_desk->f->context().find<TimeEntry>(id)->needsSync(),
            5000);
        QCOMPARE(awaitBlocking(m_desk->sync->fetchEntry(id))->note, std::optional(u"Changed there"_s));
        QCOMPARE(m_desk->f->context().find<TimeEntry>(id)->hourlyRate(), rate);
    }

    void aRowFromBeforeTheDeleteArrivingLateBringsNothingBack()
    {
        // The laptop changed the entry, then the desk deleted it; the laptop's row reaches the desk
        // only after its delete was confirmed (a late broadcast): no change made after the delete.
        const QUuid id = QUuid::createUuid();
        const QJsonObject written = finishedRowHeardHere(id);
        QJsonObject changed = written;
        changed.insert(u"p_note"_s, u"Changed there"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_laptop->account.client, changed);
        const RemoteTimeEntryRow late = *awaitBlocking(m_desk->sync->fetchEntry(id));

        engine().removeWithTombstone(*m_desk->f->context().find<TimeEntry>(id));
        m_desk->f->context().save(u"delete"_s);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(m_desk->f->context().find<SyncTombstone>(id)->confirmedAt());
        awaitBlocking(engine().applyRemoteChange(RemoteTimeEntryChange::upsert(late)));
        awaitBlocking(engine().pushUnsyncedEntries(10));

        QVERIFY(!m_desk->f->context().find<TimeEntry>(id));
        QCOMPARE(awaitBlocking(m_desk->sync->fetchEntry(id)), std::nullopt);
    }

    void startupSyncRunsOncePerScope()
    {
        // The skip lines are debug lines, off in the test run.
        const_cast<QLoggingCategory &>(lcTimerEngine()).setEnabled(QtDebugMsg, true);
        LogCapture log;
        engine().startRealtimeSync(user(), std::nullopt);
        const QPointer<BackgroundTask> first = engine().realtimeStartupSyncTask();
        QVERIFY(first);
        engine().startRealtimeSync(user(), std::nullopt);
        QCOMPARE(engine().realtimeStartupSyncTask(), first.data());
        QVERIFY(log.contains(u"startRealtimeSync: startup sync already running; skipping duplicate"_s));
        QCOMPARE(engine().lastRealtimeStartupSyncKey(),
            std::optional(user().toString(QUuid::WithoutBraces).toUpper() + u":nil"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        QVERIFY(engine().hasFetchedInitialRemoteRunningEntry());

        m_desk->f->advance(29);
        engine().startRealtimeSync(user(), std::nullopt);
        QVERIFY(log.contains(
            u"startRealtimeSync: startup sync recently completed for same auth scope; skipping"_s));
        QVERIFY(!engine().realtimeStartupSyncTask());

        m_desk->f->advance(1);
        engine().startRealtimeSync(user(), std::nullopt);
        QVERIFY(engine().realtimeStartupSyncTask());
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
    }

    void signOutClearsTheScope()
    {
        engine().startRealtimeSync(user(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        engine().start(*m_desk->task);
        LogCapture log;

        engine().startRealtimeSync(std::nullopt, std::nullopt);

        QVERIFY(log.contains(u"Clearing auth-scoped timer state reason=signed out"_s));
        QCOMPARE(engine().currentEntry(), nullptr);
        QCOMPARE(engine().currentUserId(), std::nullopt);
        QCOMPARE(engine().lastRealtimeStartupSyncKey(), std::nullopt);
        QVERIFY(!m_desk->sync->isRealtimeSubscribed());
        QCOMPARE(m_desk->f->entries().size(), size_t(1));
    }

    void twoDevicesFollowEachOther()
    {
        m_laptop->engine().setCurrentUserId(user());
        m_laptop->f->clock.setNow(m_desk->f->clock.now());
        engine().startRealtimeSync(user(), std::nullopt);
        m_laptop->engine().startRealtimeSync(user(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_desk->sync->isRealtimeSubscribed() && m_laptop->sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !engine().realtimeStartupSyncTask() && !m_laptop->engine().realtimeStartupSyncTask(), 5000);

        // Started on the desk: running on the laptop.
        const QUuid id = startUploaded()->id();
        QTRY_COMPARE_WITH_TIMEOUT(m_laptop->engine().currentEntryId(), id, 5000);
        QVERIFY(m_laptop->engine().isRunning());

        // Stopped on the laptop: stopped on the desk.
        m_laptop->f->clock.setNow(m_desk->f->clock.now());
        m_laptop->f->advance(120);
        m_laptop->engine().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!engine().isRunning(), 5000);
        QCOMPARE(engine().currentEntry(), nullptr);

        // One entry everywhere, ending at the same moment.
        const std::vector<TimeEntry *> desk = m_desk->f->entries();
        const std::vector<TimeEntry *> laptop = m_laptop->f->entries();
        QCOMPARE(desk.size(), size_t(1));
        QCOMPARE(laptop.size(), size_t(1));
        QCOMPARE(desk.front()->id(), id);
        QTRY_VERIFY_WITH_TIMEOUT(!laptop.front()->needsSync(), 5000);
        QCOMPARE(desk.front()->endedAt(), laptop.front()->endedAt());
        const QList<RemoteTimeEntryRow> rows
            = awaitBlocking(m_desk->sync->fetchRecentEntries(user(), std::nullopt, 50));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.front().endedAt, laptop.front()->endedAt());
    }
};

QTEST_GUILESS_MAIN(TimerServerRowsTest)
#include "tst_timerserverrows.moc"
