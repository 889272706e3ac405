// Sync when clocks disagree, answers never arrive and deletes are made while a device is away: the
// server's clock orders changes, the guards measure this device's own time, every upload is
// conditional (the first one too), and a catch-up after an outage sees deletes.
#include "EventLoopWaits.h"
#include "ProxiedDevice.h"

#include "localbackend/ServerClock.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "sync/ServerClockOffset.h"
#include "timer/ServerRowFollower.h"
#include "timer/TimeEntryWriter.h"

#include <QJsonArray>
#include <QLocale>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// One answer of the server, as the clock-offset estimate sees it.
struct ClockAnswer {
    /// Server time minus device time at the middle of the request, in ms; no header when absent.
    std::optional<qint64> trueOffsetMs;
    qint64 roundTripMs = 80;
    /// How much later than the middle of the request the server dated its answer (a reply held up
    /// on its way back is dated early).
    qint64 serverLagMs = 0;
};
using ClockAnswers = QList<ClockAnswer>;

QByteArray httpDateOf(const QDateTime &at)
{
    return QLocale::c().toString(at, u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s).toLatin1();
}

/// Keeps a device's clock at real time plus its own error, as a running clock does; the ManualClock's
/// monotonic time still moves only when a test advances it.
class RunningClock {
public:
    RunningClock(ManualClock &clock, qint64 aheadMs)
        : m_clock(clock)
        , m_aheadMs(aheadMs)
    {
        follow();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { follow(); });
        m_timer.start(5);
    }
    void follow() { m_clock.setNow(QDateTime::currentDateTimeUtc().addMSecs(m_aheadMs)); }

private:
    ManualClock &m_clock;
    qint64 m_aheadMs;
    QTimer m_timer;
};

} // namespace

Q_DECLARE_METATYPE(ClockAnswers)

class SyncClocksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_laptop;
    std::unique_ptr<ProxiedDevice> m_desk;
    QUuid m_user;
    QUuid m_workspace;

    TimerEngine &engine() { return m_desk->engine(); }

    void laptopWrites(const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end,
        const QString &note = u"Layout"_s)
    {
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, m_user, start, end);
        row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        if (!note.isEmpty())
            row.insert(u"p_note"_s, note);
        if (end)
            row.insert(u"p_duration_seconds"_s, QString::number(start.secsTo(*end)) + u".0"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_laptop.client, row);
    }

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(m_desk->sync->fetchEntry(id));
    }

    /// A task the server does not know yet: entries go up without it.
    TaskItem *localTask()
    {
        TaskItem *task = m_desk->f.addTask(u"Layout"_s);
        task->setSupabaseId(std::nullopt);
        m_desk->f.context().save(u"test task"_s);
        return task;
    }

    /// A finished entry of the desk's, never uploaded.
    TimeEntry *deskEntry(const QDateTime &start, const std::optional<QDateTime> &end)
    {
        TimeEntry::Values values;
        values.startedAt = start;
        values.endedAt = end;
        values.durationSeconds = end ? std::optional(double(start.secsTo(*end))) : std::nullopt;
        values.note = u"Layout"_s;
        values.createdAt = start;
        values.updatedAt = end.value_or(start);
        values.userId = m_user;
        values.workspaceId = m_workspace;
        TimeEntry *entry = m_desk->f.context().insert(TimeEntry::make(values));
        entry->setNeedsSync(true);
        m_desk->f.context().save(u"test entry"_s);
        return entry;
    }

    /// An entry of the desk's both devices agree on, following its row in realtime; then both offline.
    void agreeOnAnEntryOffline(ProxiedDevice &laptop, const QDateTime &start, QUuid &id)
    {
        ProxiedDevice *devices[] {m_desk.get(), &laptop};
        for (ProxiedDevice *device : devices) {
            device->engine().startRealtimeSync(m_user, m_workspace);
            QTRY_VERIFY_WITH_TIMEOUT(!device->engine().realtimeStartupSyncTask(), 5000);
        }
        id = deskEntry(start, start.addSecs(3600))->id();
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QTRY_VERIFY_WITH_TIMEOUT(laptop.stored(id) && !laptop.stored(id)->needsSync(), 5000);
        for (ProxiedDevice *device : devices) {
            device->proxy.pause();
            device->network.report(false);
            QTRY_VERIFY(!device->sync->isOnline());
        }
    }

    void makeDesk(bool storeOnDisk)
    {
        m_desk = std::make_unique<ProxiedDevice>(*m_backend, RealtimeOptions().timeout, storeOnDisk);
        m_desk->signIn(u"ann@example.com"_s);
        engine().setCurrentUserId(m_user);
        engine().setCurrentWorkspaceId(m_workspace);
    }

    /// The device back online, once it sent what it held of the entry by its own triggers.
    static void backOnline(ProxiedDevice &device, const QUuid &id)
    {
        device.proxy.resume();
        device.network.report(true);
        QTRY_VERIFY(device.sync->isOnline());
        // Past the debounce, on the device's monotonic time.
        device.f.advance(3);
        QTRY_VERIFY_WITH_TIMEOUT(!device.stored(id)->needsSync(), 10000);
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_laptop = m_backend->signIn(u"ann@example.com"_s);
        m_user = m_laptop.userId;
        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.client, m_workspace);
        makeDesk(false);
    }

    void cleanup()
    {
        localbackend::ServerClock::setOffsetMs(0);
        m_desk.reset();
        m_laptop = {};
        m_backend.reset();
    }

    // The distance to the server's clock, from the Date header against the request's middle.
    void offsetEstimateFromAnswers_data()
    {
        QTest::addColumn<ClockAnswers>("answers");
        QTest::addColumn<qint64>("expectedMs");
        QTest::addColumn<bool>("measured");
        QTest::newRow("server five minutes behind") << ClockAnswers {{-300'000}} << qint64(-300'000) << true;
        QTest::newRow("server ten minutes ahead, answered slowly")
            << ClockAnswers {{600'000, 2'000}} << qint64(600'000) << true;
        QTest::newRow("jittery answers")
            << ClockAnswers {{120'300, 60}, {119'700, 90}, {120'450, 70}, {119'600, 50}, {120'100, 80}}
            << qint64(120'000) << true;
        QTest::newRow("one slow answer held up on its way back does not move it")
            << ClockAnswers {{-45'000, 40}, {-45'000, 9'000, -4'400}, {-45'000, 50}} << qint64(-45'000)
            << true;
        QTest::newRow("no Date header") << ClockAnswers {{std::nullopt}} << qint64(0) << false;
        QTest::newRow("a missing header leaves the estimate")
            << ClockAnswers {{30'000}, {std::nullopt}} << qint64(30'000) << true;
    }

    void offsetEstimateFromAnswers()
    {
        QFETCH(ClockAnswers, answers);
        QFETCH(qint64, expectedMs);
        QFETCH(bool, measured);
        ServerClockOffset offset;
        // Whole seconds plus a fraction, so the header's rounding down shows.
        QDateTime device(QDate(2026, 12, 17), QTime(9, 0, 0, 300), QTimeZone::utc());
        for (const ClockAnswer &answer : answers) {
            device = device.addSecs(30);
            const QDateTime middle = device.addMSecs(-answer.roundTripMs / 2);
            const QByteArray date = answer.trueOffsetMs
                ? httpDateOf(middle.addMSecs(*answer.trueOffsetMs + answer.serverLagMs))
                : QByteArray();
            QCOMPARE(offset.addAnswer(date, device, answer.roundTripMs), answer.trueOffsetMs.has_value());
        }
        QCOMPARE(offset.isMeasured(), measured);
        // The header counts whole seconds.
        QVERIFY2(qAbs(offset.offsetMs() - expectedMs) <= 600, qPrintable(QString::number(offset.offsetMs())));
    }

    void httpDatesAreReadStrictly()
    {
        QCOMPARE(ServerClockOffset::parseHttpDate("Thu, 17 Dec 2026 02:46:24 GMT"),
            std::optional(QDateTime(QDate(2026, 12, 17), QTime(2, 46, 24), QTimeZone::utc())));
        QCOMPARE(ServerClockOffset::parseHttpDate("17 Dec 2026"), std::nullopt);
        QCOMPARE(ServerClockOffset::parseHttpDate(""), std::nullopt);
    }

    // The laptop's clock runs 10 minutes ahead: its timer starts in the desk's future. The desk shows
    // no negative time, and its stop or switch keeps the time the timer ran here.
    void aTimerStartedByAClockAheadIsStoppedNotDiscarded_data()
    {
        QTest::addColumn<bool>("viaSwitch");
        QTest::newRow("stop") << false;
        QTest::newRow("switch to another task") << true;
    }

    void aTimerStartedByAClockAheadIsStoppedNotDiscarded()
    {
        QFETCH(bool, viaSwitch);
        const QUuid id = QUuid::createUuid();
        const QDateTime laptopStart = m_desk->f.clock.now().addSecs(600);
        laptopWrites(id, laptopStart, std::nullopt);
        LogCapture log;
        awaitBlocking(engine().refreshRemoteRunningEntry());
        QCOMPARE(engine().currentEntryId(), id);

        m_desk->f.advance(180);
        QCOMPARE(engine().elapsed(), 0.0);
        QCOMPARE(engine().elapsed(), 0.0);
        QCOMPARE(log.messages().filter(u"the clocks of the devices differ"_s).size(), 1);

        TaskItem *other = m_desk->f.addTask(u"Review"_s);
        if (viaSwitch)
            engine().start(*other);
        else {
            QPointer<BackgroundTask> push = engine().stop();
            QTRY_VERIFY_WITH_TIMEOUT(!push || push->isFinished(), 5000);
        }
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY2(entry, "the laptop's timer was discarded as too short");
        QCOMPARE(entry->endedAt(), std::optional(laptopStart.addSecs(180)));
        QVERIFY(!m_desk->f.context().find<SyncTombstone>(id));
        QTRY_VERIFY_WITH_TIMEOUT(serverRow(id) && serverRow(id)->endedAt, 5000);
        QCOMPARE(serverRow(id)->endedAt, std::optional(laptopStart.addSecs(180)));
    }

    // The server's clock runs 5 minutes behind the devices: what the desk agreed on is dated by the
    // server's stamps, so a later change made on the laptop is never taken for stale.
    void aServerBehindTheDevicesStillOrdersTheirChanges_data()
    {
        QTest::addColumn<bool>("stopElsewhere");
        QTest::newRow("a note edited on the laptop") << false;
        QTest::newRow("a stop made on the laptop") << true;
    }

    void aServerBehindTheDevicesStillOrdersTheirChanges()
    {
        QFETCH(bool, stopElsewhere);
        localbackend::ServerClock::setOffsetMs(-300'000);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QDateTime start = now.addSecs(-3600);
        const std::optional<QDateTime> end = stopElsewhere ? std::nullopt : std::optional(now.addSecs(-600));
        QUuid id;
        if (stopElsewhere) {
            engine().start(*localTask());
            id = engine().currentEntryId();
            start = m_desk->stored(id)->startedAt();
            m_desk->f.advance(6);
            QTRY_VERIFY_WITH_TIMEOUT(serverRow(id) && !engine().hasPendingStartSync(id), 5000);
        } else {
            id = deskEntry(start, end)->id();
            awaitBlocking(engine().pushUnsyncedEntries(10));
            QVERIFY(serverRow(id));
            QVERIFY(!m_desk->stored(id)->needsSync());
        }

        const QDateTime stoppedAt = start.addSecs(60);
        laptopWrites(id, start, stopElsewhere ? std::optional(stoppedAt) : end,
            stopElsewhere ? QString() : u"Layout, client call"_s);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        TimeEntry *entry = m_desk->stored(id);
        if (stopElsewhere) {
            QCOMPARE(entry->endedAt(), std::optional(stoppedAt));
            QVERIFY(!engine().isRunning());
            return;
        }
        QCOMPARE(entry->note(), u"Layout, client call"_s);

        // The desk's next upload does not put the old note back.
        entry->setHourlyRate(Decimal(95));
        entry->setUpdatedAt(m_desk->f.clock.now());
        entry->setNeedsSync(true);
        m_desk->f.context().save(u"edit"_s);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id)->note, std::optional(u"Layout, client call"_s));
        QCOMPARE(serverRow(id)->hourlyRate, std::optional(Decimal(95)));
    }

    // The first upload reached the server and its answer was lost (or the program was killed before
    // it saved the result); the laptop then stopped the entry or edited its note. The retry merges
    // the server's row before it writes, so neither change is undone; so does a pull that meets the
    // row first: it merges the row against what the lost upload sent, not as the entry's first base.
    void aFirstUploadWhoseAnswerWasLostDoesNotOverwriteTheServer_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("pulledFirst");
        QTest::newRow("a stop made elsewhere") << true << false << false;
        QTest::newRow("a note edited elsewhere") << false << false << false;
        QTest::newRow("a note edited elsewhere, retried after a restart") << false << true << false;
        QTest::newRow("a note edited elsewhere, pulled before the retry") << false << false << true;
    }

    void aFirstUploadWhoseAnswerWasLostDoesNotOverwriteTheServer()
    {
        QFETCH(bool, running);
        QFETCH(bool, restart);
        QFETCH(bool, pulledFirst);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        const QDateTime now = m_desk->f.clock.now();
        const QDateTime start = now.addSecs(-3600);
        QUuid id;
        m_desk->proxy.cutAnswers("rpc/upsert_time_entry");
        if (running) {
            engine().start(*localTask());
            id = engine().currentEntryId();
            // The first push waits out the short-entry threshold.
            m_desk->f.advance(6);
            QTRY_VERIFY_WITH_TIMEOUT(m_desk->proxy.cutCount() >= 1, 10000);
        } else {
            id = deskEntry(start, now.addSecs(-600))->id();
            awaitBlocking(engine().pushUnsyncedEntries(10));
        }
        QVERIFY(m_desk->proxy.cutCount() >= 1);
        std::optional<RemoteTimeEntryRow> reached = serverRow(id);
        QVERIFY(reached);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().hasPendingStartSync(id), 10000);
        QVERIFY(m_desk->stored(id)->needsSync());
        m_desk->proxy.stopCutting();

        const QDateTime stoppedAt = QDateTime::currentDateTimeUtc();
        laptopWrites(id, reached->startedAt, running ? std::optional(stoppedAt) : reached->endedAt,
            running ? u""_s : u"Layout, client call"_s);
        if (restart) {
            // The answer's memory goes with the program; the store holds what went up.
            engine().setTimeEntrySyncService(nullptr);
            m_desk->sync = std::make_unique<TimeEntrySyncService>(m_desk->client.get(), &m_desk->network);
            engine().setTimeEntrySyncService(m_desk->sync.get());
        }
        if (running)
            awaitBlocking(engine().refreshRemoteRunningEntry());
        if (pulledFirst)
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(engine().pushUnsyncedEntries(10));

        const std::optional<RemoteTimeEntryRow> server = serverRow(id);
        QVERIFY(server);
        TimeEntry *entry = m_desk->stored(id);
        QVERIFY(entry);
        if (running) {
            QCOMPARE(server->endedAt, std::optional(stoppedAt));
            QCOMPARE(entry->endedAt(), std::optional(stoppedAt));
        } else {
            QCOMPARE(server->note, std::optional(u"Layout, client call"_s));
            QCOMPARE(entry->note(), u"Layout, client call"_s);
            QVERIFY(!entry->needsSync());
        }
    }

    // A delete the laptop made while the desk's connection was down is seen by the catch-up that
    // follows the rejoin, not only at the next launch; the entry does not come back. Each catch-up
    // marks where the next one starts on the server's clock, even after the desk's clock jumped
    // (the estimated offset lags behind a jump: a mark an hour ahead hid every later delete).
    void aDeleteMadeDuringAnOutageIsSeenByTheCatchUp_data()
    {
        QTest::addColumn<qint64>("clockJumpMs");
        QTest::newRow("clock steady") << qint64(0);
        QTest::newRow("clock jumped an hour ahead") << qint64(3600 * 1000);
    }

    void aDeleteMadeDuringAnOutageIsSeenByTheCatchUp()
    {
        QFETCH(qint64, clockJumpMs);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), kept = QUuid::createUuid();
        laptopWrites(first, now.addSecs(-7200), now.addSecs(-6600));
        laptopWrites(second, now.addSecs(-6000), now.addSecs(-5400));
        laptopWrites(kept, now.addSecs(-3000), now.addSecs(-2000));
        engine().startRealtimeSync(m_user, m_workspace);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_desk->stored(first) && m_desk->stored(second) && m_desk->stored(kept), 5000);
        m_desk->f.clock.advance(clockJumpMs);

        for (const QUuid &id : {first, second}) {
            m_desk->proxy.pause();
            awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());
            // The desk has noticed the outage, so it joins again and catches up once it is over.
            QTRY_VERIFY_WITH_TIMEOUT(
                m_desk->sync->realtimeChannel()->state() != RealtimeChannel::State::Joined, 5000);
            QSignalSpy rejoined(m_desk->sync.get(), &TimeEntrySyncService::realtimeRejoined);
            m_desk->proxy.resume();
            QVERIFY(rejoined.wait(10000));
            QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id), 5000);
        }
        QVERIFY(m_desk->stored(kept));
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(!serverRow(first));
        QVERIFY(!serverRow(second));
    }

    // A newer timer of a device whose clock runs ahead arrives the moment this one started, before
    // this clock moved: the overtaken timer is closed once this clock passes its start and goes up,
    // instead of running on where nothing shows or uploads it.
    void aTimerOvertakenTheMomentItStartedStillGoesUp()
    {
        engine().startRealtimeSync(m_user, m_workspace);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isRealtimeSubscribed(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        engine().start(*localTask());
        const QUuid id = engine().currentEntryId();
        const QDateTime start = m_desk->stored(id)->startedAt();
        const QUuid newer = QUuid::createUuid();
        laptopWrites(newer, start.addSecs(600), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(engine().currentEntryId(), newer, 5000);
        // The close is tried (and the server's row read) before this clock moves.
        QVERIFY(EventLoopWaits::settleNetwork(*m_desk->client->network()));
        QVERIFY(m_desk->stored(id)->isRunning());

        m_desk->f.advance(2);
        QTRY_VERIFY_WITH_TIMEOUT(serverRow(id) && serverRow(id)->endedAt, 5000);
        const TimeEntry *overtaken = m_desk->stored(id);
        QVERIFY(overtaken->endedAt() > start);
        QCOMPARE(serverRow(id)->endedAt, overtaken->endedAt());
        QCOMPARE(engine().currentEntryId(), newer);
    }

    // The same end corrected offline on two devices, to 70 min on the desk and two seconds later to
    // 80 min on the laptop: the later correction wins on all three, whichever device is back first and
    // however far their clocks are from the server's. Each change is dated when it was made.
    void theChangeMadeLaterWinsWhoeverIsBackFirst_data()
    {
        QTest::addColumn<qint64>("deskAheadMs");
        QTest::addColumn<qint64>("laptopAheadMs");
        QTest::addColumn<bool>("laptopBackFirst");
        QTest::addRow("clocks in step, desk back first") << qint64(0) << qint64(0) << false;
        QTest::addRow("clocks in step, laptop back first") << qint64(0) << qint64(0) << true;
        QTest::addRow("desk 10 min ahead") << qint64(600'000) << qint64(0) << false;
        QTest::addRow("laptop 10 min behind, desk back first") << qint64(0) << qint64(-600'000) << false;
        QTest::addRow("desk 10 min behind, laptop back first") << qint64(-600'000) << qint64(0) << true;
    }

    void theChangeMadeLaterWinsWhoeverIsBackFirst()
    {
        QFETCH(qint64, deskAheadMs);
        QFETCH(qint64, laptopAheadMs);
        QFETCH(bool, laptopBackFirst);
        ProxiedDevice laptop(*m_backend);
        laptop.signIn(u"ann@example.com"_s);
        RunningClock deskClock(m_desk->f.clock, deskAheadMs);
        RunningClock laptopClock(laptop.f.clock, laptopAheadMs);
        ProxiedDevice *devices[] {m_desk.get(), &laptop};
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-7200);
        QUuid id;
        agreeOnAnEntryOffline(laptop, start, id);
        if (QTest::currentTestFailed())
            return;
        const auto correct
            = [](ProxiedDevice &device, const QUuid &id, int minutes, const QDateTime &madeAt) {
                  TimeEntry *entry = device.stored(id);
                  entry->setEndedAt(entry->startedAt().addSecs(minutes * 60));
                  entry->setDurationSeconds(minutes * 60.0);
                  entry->setUpdatedAt(madeAt);
                  entry->setNeedsSync(true);
                  device.f.context().save(u"end corrected"_s);
              };
        // A minute ago, on each device's own clock, while both were offline.
        correct(*m_desk, id, 70, m_desk->f.clock.now().addSecs(-62));
        correct(laptop, id, 80, laptop.f.clock.now().addSecs(-60));

        ProxiedDevice &first = laptopBackFirst ? laptop : *m_desk;
        ProxiedDevice &second = laptopBackFirst ? *m_desk : laptop;
        for (ProxiedDevice *device : {&first, &second}) {
            backOnline(*device, id);
            if (QTest::currentTestFailed())
                return;
        }
        const QDateTime eighty = start.addSecs(80 * 60);
        QCOMPARE(serverRow(id)->endedAt, std::optional(eighty));
        for (ProxiedDevice *device : devices) {
            awaitBlocking(device->engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(device->stored(id)->endedAt(), std::optional(eighty));
        }
    }

    // Each field of an entry goes to its own later change: offline, the laptop changed the note, the
    // desk changed it later, then the laptop corrected the end. The desk's note and the laptop's end
    // stay on all three, whichever device is back first.
    void eachEntryFieldKeepsItsOwnLaterChange_data()
    {
        QTest::addColumn<bool>("laptopBackFirst");
        QTest::addRow("laptop back first") << true;
        QTest::addRow("desk back first") << false;
    }
    void eachEntryFieldKeepsItsOwnLaterChange()
    {
        QFETCH(bool, laptopBackFirst);
        ProxiedDevice laptop(*m_backend);
        laptop.signIn(u"ann@example.com"_s);
        RunningClock deskClock(m_desk->f.clock, 0);
        RunningClock laptopClock(laptop.f.clock, 0);
        ProxiedDevice *devices[] {m_desk.get(), &laptop};
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-7200);
        QUuid id;
        agreeOnAnEntryOffline(laptop, start, id);
        if (QTest::currentTestFailed())
            return;
        const auto edit
            = [&id](ProxiedDevice &device, int secondsAgo, const std::function<void(TimeEntry &)> &change) {
                  TimeEntry *entry = device.stored(id);
                  change(*entry);
                  entry->setUpdatedAt(device.f.clock.now().addSecs(-secondsAgo));
                  entry->setNeedsSync(true);
                  device.f.context().save(u"entry editor"_s);
              };
        edit(laptop, 180, [](TimeEntry &e) { e.setNote(u"Layout, laptop"_s); });
        edit(*m_desk, 120, [](TimeEntry &e) { e.setNote(u"Layout, desk"_s); });
        edit(laptop, 60, [&start](TimeEntry &e) {
            e.setEndedAt(start.addSecs(80 * 60));
            e.setDurationSeconds(80 * 60.0);
        });

        ProxiedDevice &first = laptopBackFirst ? laptop : *m_desk;
        ProxiedDevice &second = laptopBackFirst ? *m_desk : laptop;
        for (ProxiedDevice *device : {&first, &second}) {
            backOnline(*device, id);
            if (QTest::currentTestFailed())
                return;
        }
        const QDateTime eighty = start.addSecs(80 * 60);
        QCOMPARE(serverRow(id)->note, std::optional(u"Layout, desk"_s));
        QCOMPARE(serverRow(id)->endedAt, std::optional(eighty));
        for (ProxiedDevice *device : devices) {
            awaitBlocking(device->engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(device->stored(id)->note(), u"Layout, desk"_s);
            QCOMPARE(device->stored(id)->endedAt(), std::optional(eighty));
        }
    }

    // A change back to the agreed note is a change made then: offline, the laptop changed the note and
    // back, the desk changed it between (or after). The later change stands on all three, whichever
    // device is back first.
    void aNoteChangedBackIsAChange_data()
    {
        QTest::addColumn<bool>("laptopBackFirst");
        QTest::addColumn<bool>("backLater");
        for (const bool laptopBackFirst : {true, false}) {
            const char *first = laptopBackFirst ? "laptop" : "desk";
            QTest::addRow("changed back after the desk's change, %s back first", first)
                << laptopBackFirst << true;
            QTest::addRow("changed back before the desk's change, %s back first", first)
                << laptopBackFirst << false;
        }
    }
    void aNoteChangedBackIsAChange()
    {
        QFETCH(bool, laptopBackFirst);
        QFETCH(bool, backLater);
        ProxiedDevice laptop(*m_backend);
        laptop.signIn(u"ann@example.com"_s);
        std::optional<RunningClock> deskClock(std::in_place, m_desk->f.clock, 0);
        std::optional<RunningClock> laptopClock(std::in_place, laptop.f.clock, 0);
        ProxiedDevice *devices[] {m_desk.get(), &laptop};
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-7200);
        QUuid id;
        agreeOnAnEntryOffline(laptop, start, id);
        if (QTest::currentTestFailed())
            return;
        // Ten minutes pass, on the server and on both devices: the edits come after the agreement.
        localbackend::ServerClock::setOffsetMs(600'000);
        deskClock.emplace(m_desk->f.clock, 600'000);
        laptopClock.emplace(laptop.f.clock, 600'000);
        const auto note = [&id](ProxiedDevice &device, int secondsAgo, const QString &text) {
            TimeEntry *entry = device.stored(id);
            entry->setNote(text);
            entry->setUpdatedAt(device.f.clock.now().addSecs(-secondsAgo));
            entry->setNeedsSync(true);
            device.f.context().save(u"entry editor"_s);
        };
        note(laptop, 180, u"Layout, laptop"_s);
        if (!backLater)
            note(laptop, 150, u"Layout"_s);
        note(*m_desk, 120, u"Layout, desk"_s);
        if (backLater)
            note(laptop, 60, u"Layout"_s);

        ProxiedDevice &first = laptopBackFirst ? laptop : *m_desk;
        ProxiedDevice &second = laptopBackFirst ? *m_desk : laptop;
        for (ProxiedDevice *device : {&first, &second}) {
            backOnline(*device, id);
            if (QTest::currentTestFailed())
                return;
        }
        const QString later = backLater ? u"Layout"_s : u"Layout, desk"_s;
        QCOMPARE(serverRow(id)->note, std::optional(later));
        for (ProxiedDevice *device : devices) {
            awaitBlocking(device->engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(device->stored(id)->note(), later);
        }
    }

    // A timer stopped, the stop written by the server but its answer lost, and the device offline;
    // its end then corrected in the day editor. The row holding the stop is this device's own upload,
    // not a stop made elsewhere: the correction goes up, later or earlier, also when another device
    // changed another field of the stopped row meanwhile (the row no longer echoes the upload), and
    // after a relaunch before the network returns.
    void anEndCorrectedAfterAStopWhoseAnswerWasLostGoesUp_data()
    {
        QTest::addColumn<int>("movedSeconds");
        QTest::addColumn<QString>("noteElsewhere");
        QTest::addColumn<bool>("relaunch");
        QTest::newRow("end moved later") << 600 << QString() << false;
        QTest::newRow("end moved earlier") << -600 << QString() << false;
        QTest::newRow("end moved later, note changed elsewhere") << 600 << u"Call"_s << false;
        QTest::newRow("end moved earlier, note changed elsewhere") << -600 << u"Call"_s << false;
        QTest::newRow("end moved later, relaunched") << 600 << QString() << true;
        QTest::newRow("end moved later, note changed elsewhere, relaunched") << 600 << u"Call"_s << true;
    }
    void anEndCorrectedAfterAStopWhoseAnswerWasLostGoesUp()
    {
        QFETCH(int, movedSeconds);
        QFETCH(QString, noteElsewhere);
        QFETCH(bool, relaunch);
        if (relaunch)
            makeDesk(true);
        const QUuid id = QUuid::createUuid();
        laptopWrites(id, QDateTime::currentDateTimeUtc().addSecs(-3600), std::nullopt);
        awaitBlocking(engine().refreshRemoteRunningEntry());
        QCOMPARE(engine().currentEntryId(), id);
        QVERIFY(!m_desk->stored(id)->needsSync());

        m_desk->proxy.cutAnswers("rpc/upsert_time_entry");
        QPointer<BackgroundTask> stop = engine().stop(true);
        QTRY_VERIFY_WITH_TIMEOUT(!stop || stop->isFinished(), 10000);
        QVERIFY(m_desk->proxy.cutCount() >= 1);
        const std::optional<RemoteTimeEntryRow> reached = serverRow(id);
        QVERIFY(reached && reached->endedAt);
        QCOMPARE(m_desk->stored(id)->endedAt(), reached->endedAt);
        QVERIFY(m_desk->stored(id)->needsSync());
        m_desk->proxy.pause();
        m_desk->network.report(false);
        QTRY_VERIFY(!m_desk->sync->isOnline());
        m_desk->proxy.stopCutting();

        const QDateTime corrected = reached->endedAt->addSecs(movedSeconds);
        QVERIFY(
            TimeEntryWriter(engine()).save({{.entry = m_desk->stored(id), .edit = {.endedAt = corrected}}}));
        if (!noteElsewhere.isEmpty())
            laptopWrites(id, reached->startedAt, reached->endedAt, noteElsewhere);
        if (relaunch) {
            m_desk->relaunch();
            if (QTest::currentTestFailed())
                return;
            engine().setCurrentUserId(m_user);
            engine().setCurrentWorkspaceId(m_workspace);
        }

        m_desk->proxy.resume();
        m_desk->network.report(true);
        QTRY_VERIFY(m_desk->sync->isOnline());
        // Past the debounce.
        m_desk->f.advance(3);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(id)->needsSync(), 10000);
        QCOMPARE(serverRow(id)->endedAt, std::optional(corrected));
        QCOMPARE(m_desk->stored(id)->endedAt(), std::optional(corrected));
        if (!noteElsewhere.isEmpty()) {
            QCOMPARE(serverRow(id)->note, std::optional(noteElsewhere));
            QCOMPARE(m_desk->stored(id)->note(), noteElsewhere);
        }
    }

    // A timer stopped on the desk, which went offline before it heard back; ten minutes later the
    // laptop changed the row's end. Where the desk's stop reached the server, the laptop corrected a
    // finished entry after seeing it: that later correction stands, whichever way it moved the end,
    // and the desk's own offline edit joins it. Where the stop never left the desk, the laptop
    // stopped its running copy: of two stops the earlier holds.
    void anEndChangedElsewhereAfterAStopWhoseAnswerWasLost_data()
    {
        QTest::addColumn<bool>("reached");
        QTest::addColumn<int>("movedSeconds");
        QTest::newRow("stop reached, end corrected later elsewhere") << true << 600;
        QTest::newRow("stop reached, end corrected earlier elsewhere") << true << -600;
        QTest::newRow("stop never sent, stopped later elsewhere") << false << 0;
    }
    void anEndChangedElsewhereAfterAStopWhoseAnswerWasLost()
    {
        QFETCH(bool, reached);
        QFETCH(int, movedSeconds);
        ProxiedDevice laptop(*m_backend);
        laptop.signIn(u"ann@example.com"_s);
        laptop.engine().setCurrentUserId(m_user);
        laptop.engine().setCurrentWorkspaceId(m_workspace);
        std::optional<RunningClock> deskClock(std::in_place, m_desk->f.clock, 0);
        std::optional<RunningClock> laptopClock(std::in_place, laptop.f.clock, 0);
        const QUuid id = QUuid::createUuid();
        // Read through the laptop: the desk is cut off for a while.
        const auto onServer = [&laptop, &id] { return awaitBlocking(laptop.sync->fetchEntry(id)); };
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        laptopWrites(id, start, std::nullopt);
        for (ProxiedDevice *device : {m_desk.get(), &laptop}) {
            awaitBlocking(device->engine().refreshRemoteRunningEntry());
            QCOMPARE(device->engine().currentEntryId(), id);
        }

        if (reached)
            m_desk->proxy.cutAnswers("rpc/upsert_time_entry");
        else
            m_desk->proxy.pause();
        QPointer<BackgroundTask> stop = engine().stop(true);
        QTRY_VERIFY_WITH_TIMEOUT(!stop || stop->isFinished(), 10000);
        const std::optional<QDateTime> deskEnd = m_desk->stored(id)->endedAt();
        QVERIFY(deskEnd);
        QCOMPARE(onServer()->endedAt, reached ? deskEnd : std::nullopt);
        if (reached)
            m_desk->proxy.pause();
        m_desk->network.report(false);
        QTRY_VERIFY(!m_desk->sync->isOnline());
        m_desk->proxy.stopCutting();

        // Ten minutes pass, on every clock.
        constexpr qint64 tenMinutesMs = 10 * 60 * 1000;
        localbackend::ServerClock::setOffsetMs(tenMinutesMs);
        deskClock.emplace(m_desk->f.clock, tenMinutesMs);
        laptopClock.emplace(laptop.f.clock, tenMinutesMs);
        QDateTime laptopEnd;
        if (reached) {
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(laptop.stored(id)->endedAt(), deskEnd);
            laptopEnd = deskEnd->addSecs(movedSeconds);
            QVERIFY(TimeEntryWriter(laptop.engine())
                        .save({{.entry = laptop.stored(id), .edit = {.endedAt = laptopEnd}}}));
            // Uploaded as the day editor's save does.
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        } else {
            QPointer<BackgroundTask> laptopStop = laptop.engine().stop(true);
            QTRY_VERIFY_WITH_TIMEOUT(!laptopStop || laptopStop->isFinished(), 10000);
            laptopEnd = *laptop.stored(id)->endedAt();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!laptop.stored(id)->needsSync(), 10000);
        QCOMPARE(onServer()->endedAt, std::optional(laptopEnd));
        QVERIFY(TimeEntryWriter(engine()).save({{.entry = m_desk->stored(id), .edit = {.note = u"Call"_s}}}));

        backOnline(*m_desk, id);
        if (QTest::currentTestFailed())
            return;
        const QDateTime expected = reached ? laptopEnd : *deskEnd;
        QCOMPARE(onServer()->endedAt, std::optional(expected));
        QCOMPARE(onServer()->note, std::optional(u"Call"_s));
        for (ProxiedDevice *device : {m_desk.get(), &laptop}) {
            awaitBlocking(device->engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(device->stored(id)->endedAt(), std::optional(expected));
        }
    }

    // An entry older than the catch-up's window, deleted while this device was signed out (or
    // closed) and offline when it came back: the server's list of deletes since this user's last
    // check shows it once the network returns.
    void aDeleteOfAnOlderEntryMadeWhileAwayIsSeenOnReturn()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QUuid old = QUuid::createUuid();
        laptopWrites(old, now.addDays(-40), now.addDays(-40).addSecs(1800));
        engine().startRealtimeSync(m_user, m_workspace);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 5000);
        QVERIFY(m_desk->stored(old));
        engine().startRealtimeSync(std::nullopt, std::nullopt);

        // Meanwhile: more newer work than a catch-up reads, and the old entry deleted.
        constexpr int newer = 501;
        QJsonArray rows;
        for (int i = 1; i <= newer; ++i) {
            const QDateTime start = now.addSecs(-qint64(i) * 900);
            rows.append(QJsonObject {{u"id"_s, UuidText::upper(QUuid::createUuid())},
                {u"user_id"_s, UuidText::upper(m_user)}, {u"workspace_id"_s, UuidText::upper(m_workspace)},
                {u"started_at"_s, Iso8601::withMilliseconds(start)},
                {u"ended_at"_s, Iso8601::withMilliseconds(start.addSecs(600))}, {u"duration_seconds"_s, 600},
                {u"is_billable"_s, true}, {u"billing_status"_s, u"unbilled"_s}});
        }
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).insert(rows).execute());
        awaitBlocking(m_laptop.client->from(u"time_entries"_s).eq(u"id"_s, old).remove().execute());
        // Some time passes on the server before the desk is back.
        localbackend::ServerClock::setOffsetMs(10 * 60 * 1000);

        // Back offline: the scope's pulls fail, and the network's return catches up.
        m_desk->proxy.pause();
        m_desk->network.report(false);
        engine().startRealtimeSync(m_user, m_workspace);
        QTRY_VERIFY_WITH_TIMEOUT(!engine().realtimeStartupSyncTask(), 10000);
        QVERIFY(m_desk->stored(old));
        m_desk->proxy.resume();
        m_desk->network.report(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->sync->isOnline(), 5000);
        // Past the debounce.
        m_desk->f.advance(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->f.entries().size() > size_t(newer / 2), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desk->stored(old), 5000);
    }

    // A first pull of many rows logs a count for each slice it saves, not lines per row.
    void aLargePullLogsCountsNotRows()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        constexpr int rowCount = 300;
        for (int i = 0; i < rowCount; ++i)
            laptopWrites(QUuid::createUuid(), now.addSecs(-3600 * (i + 2)), now.addSecs(-3600 * (i + 1)));
        LogCapture log;
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 1000));
        QCOMPARE(qsizetype(m_desk->f.entries().size()), qsizetype(rowCount));
        qsizetype infoLines = 0;
        for (const LogCapture::Line &line : log.lines())
            infoLines += line.type == QtInfoMsg ? 1 : 0;
        QVERIFY2(infoLines < 20, qPrintable(QString::number(infoLines)));
        for (qsizetype from = 0; from < rowCount; from += ServerRowFollower::pullSliceRows) {
            const qsizetype slice = std::min(ServerRowFollower::pullSliceRows, rowCount - from);
            QVERIFY(log.contains(u"Pulled %1 time entries: %1 applied, 0 ignored"_s.arg(slice)));
        }
    }
};

QTEST_GUILESS_MAIN(SyncClocksTest)
#include "tst_syncclocks.moc"
