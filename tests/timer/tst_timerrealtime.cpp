// Server changes applied to the engine: which entry runs afterwards, what the store keeps, and
// that a remote delete never takes a change made here with it.
#include "TimerFixture.h"

#include "AwaitBlocking.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "sync/timeentries/TimeEntryServerValues.h"

using namespace Qt::StringLiterals;

class TimerRealtimeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimerFixture> m_f;
    TaskItem *m_task = nullptr;
    QUuid m_user = QUuid::createUuid();

    TimerEngine &engine() { return *m_f->engine; }

    RemoteTimeEntryRow rowOf(const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end)
    {
        RemoteTimeEntryRow r;
        r.id = id;
        r.userId = m_user;
        r.startedAt = start;
        r.endedAt = end;
        r.taskId = m_task->supabaseId();
        r.createdAt = start;
        r.updatedAt = m_f->clock.now();
        return r;
    }

    /// A running entry started here and already uploaded.
    TimeEntry *startUploaded()
    {
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        entry->setNeedsSync(false);
        entry->setLastSyncedAt(m_f->clock.now());
        return entry;
    }

    void apply(const RemoteTimeEntryChange &change) { awaitBlocking(engine().applyRemoteChange(change)); }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
        m_task = m_f->addTask(u"Build"_s);
        m_f->makeEngine();
        engine().setCurrentUserId(m_user);
        m_f->advance(60);
    }

    void cleanup() { m_f.reset(); }

    void upsertDecidesWhatRuns_data()
    {
        QTest::addColumn<QString>("prior");
        QTest::addColumn<bool>("rowEnded");
        QTest::addColumn<int>("startShift");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("stateChanged");
        QTest::newRow("ended, nothing ran") << u"none"_s << true << 0 << u"none"_s << false;
        QTest::newRow("ended, another runs") << u"other"_s << true << 0 << u"other"_s << false;
        QTest::newRow("ended, this runs") << u"this"_s << true << 0 << u"none"_s << true;
        QTest::newRow("running, nothing ran") << u"none"_s << false << 0 << u"row"_s << true;
        QTest::newRow("running, another runs") << u"other"_s << false << 10 << u"row"_s << true;
        QTest::newRow("running echo of this") << u"this"_s << false << 0 << u"row"_s << false;
        QTest::newRow("running, this with moved start") << u"this"_s << false << -30 << u"row"_s << true;
    }

    void upsertDecidesWhatRuns()
    {
        QFETCH(QString, prior);
        QFETCH(bool, rowEnded);
        QFETCH(int, startShift);
        QFETCH(QString, current);
        QFETCH(bool, stateChanged);
        TimeEntry *local = prior == u"none"_s ? nullptr : startUploaded();
        const QUuid rowId = prior == u"this"_s ? local->id() : QUuid::createUuid();
        const QDateTime start
            = (local ? local->startedAt() : m_f->clock.now().addSecs(-10)).addSecs(startShift);
        m_f->advance(30);
        const std::optional<QDateTime> end = rowEnded ? std::optional(m_f->clock.now()) : std::nullopt;
        m_f->saves.clear();
        LogCapture log;

        apply(RemoteTimeEntryChange::upsert(rowOf(rowId, start, end)));

        TimeEntry *merged = m_f->context().find<TimeEntry>(rowId);
        QVERIFY(merged);
        QCOMPARE(merged->endedAt(), end);
        if (current == u"none"_s)
            QCOMPARE(engine().currentEntry(), nullptr);
        else if (current == u"other"_s)
            QCOMPARE(engine().currentEntry(), local);
        else
            QCOMPARE(engine().currentEntry(), merged);
        QCOMPARE((m_f->assertion.heldCount() > 0), engine().currentEntry() != nullptr);
        QCOMPARE(log.messages().filter(u"Running state changed"_s).size()
                + log.messages().filter(u"This WAS the running entry"_s).size(),
            stateChanged ? 1 : 0);
        QCOMPARE(m_f->saves, QStringList {u"remote time entry upsert"_s});
        // Replaced, the engine's own entry keeps running in the store for the upload to settle.
        if (prior == u"other"_s && !rowEnded)
            QVERIFY(local->isRunning());
    }

    void rowEndingBeforeItsStartLeavesTheTimerAlone()
    {
        TimeEntry *local = startUploaded();
        m_f->saves.clear();
        LogCapture log;
        apply(RemoteTimeEntryChange::upsert(
            rowOf(local->id(), local->startedAt(), local->startedAt().addSecs(-5))));
        QCOMPARE(engine().currentEntry(), local);
        QVERIFY(local->isRunning());
        QCOMPARE(log.messages().filter(u"refused negative-duration"_s).size(), 1);
        QVERIFY(m_f->saves.isEmpty());

        // A stopped entry is not brought back to life either.
        TimeEntry *stopped
            = m_f->context().insert(TimeEntry::make({.startedAt = m_f->clock.now().addSecs(-600),
                .endedAt = m_f->clock.now().addSecs(-300),
                .userId = m_user}));
        apply(RemoteTimeEntryChange::upsert(
            rowOf(stopped->id(), stopped->startedAt(), stopped->startedAt().addSecs(-1))));
        QVERIFY(!stopped->isRunning());
        QCOMPARE(engine().currentEntry(), local);
    }

    void pendingLocalStopIsNotUndoneByAnOlderRunningRow()
    {
        TimeEntry *local = startUploaded();
        m_f->advance(120);
        engine().stop();
        QVERIFY(local->needsSync());
        const std::optional<QDateTime> localEnd = local->endedAt();
        apply(RemoteTimeEntryChange::upsert(rowOf(local->id(), local->startedAt(), std::nullopt)));
        QCOMPARE(local->endedAt(), localEnd);
        QCOMPARE(engine().currentEntry() && engine().currentEntry()->isRunning(), false);
    }

    void deleteKeepsOnlyPendingChanges_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("sendingAgain"); // pending with the values the server was told
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("saveReason");
        QTest::newRow("unknown id") << false << false << false << false << false
                                    << u"remote time entry delete"_s;
        QTest::newRow("uploaded, not running")
            << true << false << false << false << false << u"remote time entry delete"_s;
        QTest::newRow("uploaded, running")
            << true << false << false << true << false << u"remote time entry delete"_s;
        QTest::newRow("pending, not running")
            << true << true << false << false << true << u"remote time entry delete preserved locally"_s;
        QTest::newRow("pending, running")
            << true << true << false << true << true << u"remote time entry delete preserved locally"_s;
        QTest::newRow("only sending the agreed values again")
            << true << true << true << false << false << u"remote time entry delete"_s;
    }

    void deleteKeepsOnlyPendingChanges()
    {
        QFETCH(bool, present);
        QFETCH(bool, pending);
        QFETCH(bool, sendingAgain);
        QFETCH(bool, current);
        QFETCH(bool, kept);
        QFETCH(QString, saveReason);
        QUuid id = QUuid::createUuid();
        TimeEntry *entry = nullptr;
        if (current) {
            entry = startUploaded();
        } else if (present) {
            entry = m_f->context().insert(TimeEntry::make({.startedAt = m_f->clock.now().addSecs(-600),
                .endedAt = m_f->clock.now().addSecs(-300),
                .userId = m_user}));
            entry->setLastSyncedAt(m_f->clock.now());
        }
        if (entry) {
            id = entry->id();
            entry->setNeedsSync(pending);
            if (sendingAgain)
                entry->setServerBase(TimeEntryServerValues::acknowledgedText(*entry, m_f->clock.now()));
            m_f->context().save(u"test"_s);
        }
        m_f->saves.clear();
        int changes = 0;
        const NotificationObservation observation = m_f->notifications.observe(
            AppNotificationName::timeEntriesChanged, &engine(), [&](const AppNotification &) { ++changes; });

        apply(RemoteTimeEntryChange::remove(id));

        TimeEntry *stored = m_f->context().find<TimeEntry>(id);
        QCOMPARE(stored != nullptr, kept);
        if (kept) {
            QVERIFY(stored->needsSync());
            QCOMPARE(stored->lastSyncedAt(), std::nullopt);
            QCOMPARE(stored->lastSyncError(),
                std::optional(u"Remote delete received; local entry preserved for safety"_s));
        }
        // A timer kept for its change here runs on; the upload brings it back to the server.
        QCOMPARE(engine().currentEntry(), current && kept ? stored : nullptr);
        QCOMPARE(m_f->assertion.heldCount() > 0, current && kept);
        QCOMPARE(m_f->saves, QStringList {saveReason});
        QCOMPARE(changes, 1);
    }

    // A burst of live changes is merged in batches, each saved once with one notice; every row
    // arrives, and an echo of what the store holds saves and tells nothing.
    void aBurstIsAppliedInBatchesAndAnEchoChangesNothing()
    {
        QList<RemoteTimeEntryRow> rows;
        for (int i = 0; i < 1200; ++i)
            rows.append(rowOf(QUuid::createUuid(), m_f->clock.now().addSecs(-7200 - i * 60),
                m_f->clock.now().addSecs(-7170 - i * 60)));
        m_f->saves.clear();
        int changes = 0;
        const NotificationObservation observation = m_f->notifications.observe(
            AppNotificationName::timeEntriesChanged, &engine(), [&](const AppNotification &) { ++changes; });
        for (const RemoteTimeEntryRow &row : std::as_const(rows))
            engine().queueRealtimeChange(RemoteTimeEntryChange::upsert(row), engine().sessionScope());
        QCOMPARE(m_f->context().fetchCount<TimeEntry>(), 0); // nothing before the event loop turns
        QTRY_COMPARE(m_f->context().fetchCount<TimeEntry>(), 1200);
        QCOMPARE(m_f->saves, QStringList(3, u"remote time entry batch upsert"_s)); // 500, 500 and 200 rows
        QCOMPARE(changes, 3);

        m_f->saves.clear();
        changes = 0;
        apply(RemoteTimeEntryChange::upsert(rows.first()));
        QVERIFY(m_f->saves.isEmpty());
        QCOMPARE(changes, 0);

        // A changed row is no echo.
        RemoteTimeEntryRow edited = rows.first();
        edited.note = u"Edited elsewhere"_s;
        edited.updatedAt = m_f->clock.now().addSecs(5);
        apply(RemoteTimeEntryChange::upsert(edited));
        QCOMPARE(m_f->context().find<TimeEntry>(edited.id)->note(), u"Edited elsewhere"_s);
        QCOMPARE(m_f->saves, QStringList {u"remote time entry upsert"_s});
        QCOMPARE(changes, 1);
    }
};

QTEST_GUILESS_MAIN(TimerRealtimeTest)
#include "tst_timerrealtime.moc"
