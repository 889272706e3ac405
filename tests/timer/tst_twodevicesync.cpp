// Two devices of one user against the local backend, driven by seeded random steps: after every
// quiet point both stores and the server hold the same entries, clients, projects and tasks, and
// the time the person tracked. VELTO_TWO_DEVICE_SEED=n replays one seed, VELTO_TWO_DEVICE_SEED_LIST
// runs the seeds it lists (comma separated), VELTO_TWO_DEVICE_SEEDS=n runs n seeds from
// VELTO_TWO_DEVICE_FIRST (1 by default), so a long run splits into shards run side by side;
// VELTO_TWO_DEVICE_STEPS sets the steps per seed, VELTO_TWO_DEVICE_LOG=1 shows the program's log with
// the steps and each device's state between its lines, VELTO_TWO_DEVICE_START=<ISO instant> replays
// from the moment a failed run began (its first quiet point), as does a listed seed written
// n@<ISO instant>: the steps depend on the time of day. Quiet points wait for the program's own
// triggers: nothing there pushes or pulls but the program and the screens the person opens.
#include "twodevice/TwoDeviceRun.h"

#include "platform/foundation/Iso8601.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int defaultSeeds = 4;
constexpr int defaultSteps = 40;

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QString report(const TwoDeviceRun::Outcome &outcome)
{
    QStringList lines {
        u"seed %1 failed after step %2; replay with VELTO_TWO_DEVICE_SEED=%1 VELTO_TWO_DEVICE_START=%3"_s
            .arg(outcome.seed)
            .arg(outcome.failedAtStep)
            .arg(Iso8601::withMilliseconds(outcome.start))};
    for (const QString &step : outcome.steps)
        lines.append(u"  "_s + step);
    for (const SyncViolation &violation : outcome.violations)
        lines.append(u"  ✗ %1: %2"_s.arg(violation.rule, violation.detail));
    return lines.join(u'\n');
}

} // namespace

class TwoDeviceSyncTest : public QObject {
    Q_OBJECT

    /// Per broken rule: how many seeds broke it, and the one that broke it soonest.
    struct Broken {
        int seeds = 0;
        quint32 soonestSeed = 0;
        int soonestStep = std::numeric_limits<int>::max();
    };
    QMap<QString, Broken> m_broken;
    int m_runs = 0;
    int m_failed = 0;
    QElapsedTimer m_elapsed;

private Q_SLOTS:
    void initTestCase()
    {
        // The engine and services log every step; the run's own report is what matters here.
        if (qEnvironmentVariableIsEmpty("VELTO_TWO_DEVICE_LOG"))
            QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
        m_elapsed.start();
    }

    void devicesAndServerConverge_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("start");
        const QString start = qEnvironmentVariable("VELTO_TWO_DEVICE_START");
        if (const int one = environmentNumber("VELTO_TWO_DEVICE_SEED", 0)) {
            QTest::addRow("seed %d", one) << quint32(one) << start;
            return;
        }
        if (const QString list = qEnvironmentVariable("VELTO_TWO_DEVICE_SEED_LIST"); !list.isEmpty()) {
            for (const QString &text : list.split(u',', Qt::SkipEmptyParts)) {
                const QStringList parts = text.trimmed().split(u'@');
                QTest::addRow("seed %d", parts.front().toInt())
                    << quint32(parts.front().toUInt()) << parts.value(1, start);
            }
            return;
        }
        const int first = environmentNumber("VELTO_TWO_DEVICE_FIRST", 1);
        const int count = environmentNumber("VELTO_TWO_DEVICE_SEEDS", defaultSeeds);
        for (int seed = first; seed < first + count; ++seed)
            QTest::addRow("seed %d", seed) << quint32(seed) << start;
    }

    void devicesAndServerConverge()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, start);
        const TwoDeviceRun::Outcome outcome = TwoDeviceRun::run(
            seed, environmentNumber("VELTO_TWO_DEVICE_STEPS", defaultSteps), Iso8601::parse(start));
        ++m_runs;
        if (outcome.violations.isEmpty())
            return;
        ++m_failed;
        QSet<QString> rules;
        for (const SyncViolation &violation : outcome.violations)
            rules.insert(violation.rule);
        for (const QString &rule : rules) {
            Broken &broken = m_broken[rule];
            ++broken.seeds;
            if (outcome.failedAtStep < broken.soonestStep) {
                broken.soonestStep = outcome.failedAtStep;
                broken.soonestSeed = seed;
            }
        }
        QFAIL(qPrintable(report(outcome)));
    }

    // The harness's quiet point. A device back online pulls and then writes what it changed offline
    // when its realtime joins again; a join heard only once the clock had moved on (a loaded machine)
    // put that pull and its writes into the quiet point's last period, after the other device's pull
    // of it, and the other device never heard of the change.
    void aWriteHeldBackByALateRealtimeJoinStillReachesTheOtherDevice_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("lateDevice");
        // The laptop archived P1 offline.
        QTest::newRow("9181") << 9181u << u"2026-12-18T11:50:52.000Z"_s << 12 << 1;
        // The desk archived P1 offline; the laptop was killed and launched again just before.
        QTest::newRow("3911") << 3911u << u"2026-12-18T10:19:15.000Z"_s << 12 << 0;
        // Both offline: the laptop renamed C1, the desk archived it.
        QTest::newRow("9165") << 9165u << u"2026-12-18T10:10:51.000Z"_s << 40 << 1;
    }

    void aWriteHeldBackByALateRealtimeJoinStillReachesTheOtherDevice()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, start);
        QFETCH(int, steps);
        QFETCH(int, lateDevice);
        const TwoDeviceRun::Outcome outcome
            = TwoDeviceRun::run(seed, steps, Iso8601::parse(start), lateDevice);
        if (!outcome.violations.isEmpty())
            QFAIL(qPrintable(report(outcome)));
    }

    // The model itself, where a seed once failed on what it expected rather than on the program.
    void aRestoringDevicesNewEntryIsGoneOnlyWhereNoOtherStoreCouldHoldIt_data()
    {
        QTest::addColumn<bool>("deletedBeforeTheRestore");
        QTest::addColumn<bool>("otherMayStillHoldIt");
        // Uploaded, seen by the laptop, then deleted on the desk while the laptop was offline: the
        // laptop follows the delete once it hears of it.
        QTest::newRow("deleted on the restoring device") << true << true;
        // Never uploaded: only the desk's lost store had it.
        QTest::newRow("never uploaded") << false << false;
    }

    void aRestoringDevicesNewEntryIsGoneOnlyWhereNoOtherStoreCouldHoldIt()
    {
        QFETCH(bool, deletedBeforeTheRestore);
        QFETCH(bool, otherMayStillHoldIt);
        SyncModel model({u"desk"_s, u"laptop"_s}, 3600);
        const QUuid id = QUuid::createUuid();
        const QJsonObject facts {
            {u"started_at"_s, u"2026-12-17T09:00:00.000Z"_s}, {u"ended_at"_s, QJsonValue()}};
        model.add(SyncModel::Kind::Entry, 0, id, id, facts);
        if (deletedBeforeTheRestore)
            model.remove(*model.entry(id), 0, facts);
        model.giveUp(0, SyncSnapshot {});
        SyncSnapshot laptop;
        laptop.entries.insert(id, facts);
        QCOMPARE(model.checkDevice(1, laptop).isEmpty(), otherMayStillHoldIt);
        // Wherever it may linger, once the devices agree it is gone from all three.
        const SyncSnapshot none;
        const QList<SyncViolation> atAgreement
            = model.checkAgreement({none, laptop}, none, QDateTime::currentDateTimeUtc());
        QVERIFY(std::ranges::any_of(
            atAgreement, [](const SyncViolation &v) { return v.rule == u"deleted entry returns"_s; }));
    }

    // The laptop deletes an entry while the desk, unaware, stops and edits it: that change brings the
    // entry back to the laptop. The desk deleting it later, while the laptop is offline, does not make
    // the laptop's copy a return of its own delete; once the two agree it is gone from all three.
    void aDeleteRacedBeforeTheOtherDeviceDeletesItTooMayLingerWhereItCameBack()
    {
        SyncModel model({u"desk"_s, u"laptop"_s}, 3600);
        const QUuid id = QUuid::createUuid();
        const QJsonObject facts {
            {u"started_at"_s, u"2026-12-17T09:00:00.000Z"_s}, {u"ended_at"_s, QJsonValue()}};
        model.add(SyncModel::Kind::Entry, 1, id, id, facts);
        SyncSnapshot agreed;
        agreed.entries.insert(id, facts);
        model.agree(agreed);
        SyncModel::Record &record = *model.entry(id);
        model.remove(record, 1, facts);
        model.write(record, 0, u"ended_at"_s, u"2026-12-17T10:00:00.000Z"_s, facts);
        model.remove(record, 0, facts);
        SyncSnapshot laptop;
        laptop.entries.insert(id, facts);
        QVERIFY(model.checkDevice(1, laptop).isEmpty());
        const SyncSnapshot none;
        const QList<SyncViolation> atAgreement
            = model.checkAgreement({none, laptop}, none, QDateTime::currentDateTimeUtc());
        QVERIFY(std::ranges::any_of(
            atAgreement, [](const SyncViolation &v) { return v.rule == u"deleted entry returns"_s; }));
    }

    void twoEntriesOfOneTaskAndStartAreDoubledOnlyWhenBothStartsCameFromAClock_data()
    {
        QTest::addColumn<bool>("stoppedAtItsStart");
        QTest::addColumn<bool>("startTyped");
        QTest::addColumn<int>("readApartSeconds");
        QTest::addColumn<bool>("doubled");
        // Started on each device at one moment, both left running: one timer copied.
        QTest::newRow("two timers") << false << false << 0 << true;
        // The laptop's timer stopped on the desk, whose clock is behind, as it began; the desk then
        // starts the task again at the minute the laptop's clock gave the first.
        QTest::newRow("a timer stopped at its start") << true << false << 0 << false;
        // The desk moves a finished entry's start in the day editor to the minute of the laptop's.
        QTest::newRow("a start typed to the other's minute") << false << true << 0 << false;
        // The desk, its clock 9 s behind the laptop's, starts the task 9 s after the laptop did.
        QTest::newRow("two timers started as far apart as the clocks") << false << false << 9 << false;
    }

    void twoEntriesOfOneTaskAndStartAreDoubledOnlyWhenBothStartsCameFromAClock()
    {
        QFETCH(bool, stoppedAtItsStart);
        QFETCH(bool, startTyped);
        QFETCH(int, readApartSeconds);
        QFETCH(bool, doubled);
        SyncModel model({u"desk"_s, u"laptop"_s}, 3600);
        const QDateTime firstRead = QDateTime::currentDateTimeUtc();
        model.setNow(firstRead);
        const QJsonValue start = u"2026-12-18T17:27:32.000Z"_s;
        const QJsonValue task = u"fc74c38b-ee58-423f-9ff5-1156461ec994"_s;
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        const QJsonObject running {
            {u"started_at"_s, start}, {u"ended_at"_s, QJsonValue()}, {u"task_id"_s, task}};
        model.add(SyncModel::Kind::Entry, 1, first, first, running);
        QJsonObject firstFacts = running;
        if (stoppedAtItsStart) {
            model.write(*model.entry(first), 0, u"ended_at"_s, start, running);
            firstFacts.insert(u"ended_at"_s, start);
        }
        QJsonObject secondFacts = running;
        model.setNow(firstRead.addSecs(readApartSeconds));
        if (startTyped) {
            const QJsonObject earlier {{u"started_at"_s, u"2026-12-18T17:02:00.000Z"_s},
                {u"ended_at"_s, u"2026-12-18T17:20:00.000Z"_s}, {u"task_id"_s, task}};
            model.add(SyncModel::Kind::Entry, 0, second, second, earlier);
            model.write(*model.entry(second), 0, u"started_at"_s, start, earlier);
            secondFacts.insert(u"ended_at"_s, earlier.value(u"ended_at"_s));
        } else {
            model.add(SyncModel::Kind::Entry, 0, second, second, running);
        }
        SyncSnapshot side;
        side.entries.insert(first, firstFacts);
        side.entries.insert(second, secondFacts);
        const QList<SyncViolation> found
            = model.checkAgreement({side, side}, side, QDateTime::currentDateTimeUtc());
        QCOMPARE(
            std::ranges::count_if(found, [](const SyncViolation &v) { return v.rule == u"entry doubled"_s; }),
            doubled ? 3 : 0);
    }

    void aTimerClosedForANewerOneRunsOnOnceItsStartPassedTheClose_data()
    {
        QTest::addColumn<QString>("newerStart");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("lost");
        // The laptop's newer timer closed the desk's at its start; the desk, offline, then
        // discarded idle time past that: the desk's is the newer timer now and runs on.
        QTest::newRow("closed before the discard's start, runs on") << u"08:41:52"_s << QString() << false;
        QTest::newRow("closed before the discard's start, ended at it")
            << u"08:41:52"_s << u"08:56:13"_s << true;
        QTest::newRow("closed after it") << u"09:00:00"_s << u"09:00:00"_s << false;
        QTest::newRow("ended at its start, nothing closed it there")
            << u"09:00:00"_s << u"08:56:13"_s << true;
    }

    void aTimerClosedForANewerOneRunsOnOnceItsStartPassedTheClose()
    {
        QFETCH(QString, newerStart);
        QFETCH(QString, end);
        QFETCH(bool, lost);
        const auto at = [](const QString &time) { return QJsonValue(u"2026-12-18T%1.000Z"_s.arg(time)); };
        SyncModel model({u"desk"_s, u"laptop"_s}, 8 * 3600);
        const QUuid desks = QUuid::createUuid();
        const QUuid laptops = QUuid::createUuid();
        const QJsonObject started {{u"started_at"_s, at(u"08:34:13"_s)}, {u"ended_at"_s, QJsonValue()}};
        model.add(SyncModel::Kind::Entry, 0, desks, desks, started);
        model.add(SyncModel::Kind::Entry, 1, laptops, laptops,
            {{u"started_at"_s, at(newerStart)}, {u"ended_at"_s, QJsonValue()}});
        model.discardIdle(*model.entry(desks), 0, at(u"08:56:13"_s), started);
        SyncSnapshot side;
        side.entries.insert(desks,
            {{u"started_at"_s, at(u"08:56:13"_s)}, {u"ended_at"_s, end.isEmpty() ? QJsonValue() : at(end)}});
        side.entries.insert(laptops, {{u"started_at"_s, at(newerStart)}, {u"ended_at"_s, QJsonValue()}});
        const QList<SyncViolation> found
            = model.checkAgreement({side, side}, side, *Iso8601::parse(at(u"09:10:00"_s).toString()));
        QCOMPARE(std::ranges::any_of(found, [](const SyncViolation &v) { return v.rule == u"edit lost"_s; }),
            lost);
    }

    void timersBegunAtOneInstantKeepTheGreaterId_data()
    {
        QTest::addColumn<bool>("greaterEnds"); // which of the two the devices ended or discarded
        QTest::addColumn<bool>("discarded"); // gone everywhere rather than ended at the shared start
        QTest::addColumn<QString>("rule"); // the rule broken, if any
        QTest::newRow("the smaller id ends at the shared start") << false << false << QString();
        QTest::newRow("the smaller id is discarded before its upload") << false << true << QString();
        QTest::newRow("the greater id ends") << true << false << u"edit lost"_s;
        QTest::newRow("the greater id is discarded") << true << true << u"entry lost"_s;
    }

    void timersBegunAtOneInstantKeepTheGreaterId()
    {
        QFETCH(bool, greaterEnds);
        QFETCH(bool, discarded);
        QFETCH(QString, rule);
        SyncModel model({u"desk"_s, u"laptop"_s}, 8 * 3600);
        const QJsonValue start = u"2026-12-18T19:42:47.000Z"_s;
        // Two tasks: the same one would make them copies of one timer.
        const QJsonObject running {{u"started_at"_s, start}, {u"ended_at"_s, QJsonValue()}};
        QUuid smaller = QUuid::createUuid();
        QUuid greater = QUuid::createUuid();
        if (smaller.toRfc4122() > greater.toRfc4122())
            std::swap(smaller, greater);
        const auto on = [&running](const QUuid &id) {
            QJsonObject facts = running;
            facts.insert(u"task_id"_s, id.toString(QUuid::WithoutBraces));
            return facts;
        };
        model.add(SyncModel::Kind::Entry, 0, smaller, smaller, on(smaller));
        model.add(SyncModel::Kind::Entry, 1, greater, greater, on(greater));
        const QUuid runs = greaterEnds ? smaller : greater;
        const QUuid ends = greaterEnds ? greater : smaller;
        QJsonObject ended = on(ends);
        ended.insert(u"ended_at"_s, start);
        SyncSnapshot side;
        side.entries.insert(runs, on(runs));
        if (!discarded)
            side.entries.insert(ends, ended);
        const QList<SyncViolation> found
            = model.checkAgreement({side, side}, side, *Iso8601::parse(u"2026-12-18T20:00:00.000Z"_s));
        QStringList rules;
        for (const SyncViolation &v : found)
            rules.append(v.rule);
        QCOMPARE(rules.join(u", "_s), rule);
    }

    void aValueSeenOnlyBeforeTheOtherDeviceLeftItAndSetItAgainIsNoProofOfTheLastChange_data()
    {
        QTest::addColumn<QList<bool>>("deskWrites");
        QTest::addColumn<bool>("deskValueMayStand");
        // The desk archives a client, restores it (the laptop offline by then), archives it again
        // offline; the laptop, which last heard "archived" from the first, restores it offline. Both
        // changes stand until the server orders them.
        QTest::newRow("archived, restored, archived again") << QList<bool> {true, false, true} << true;
        // The laptop heard the desk's only change and restored it afterwards: its change is later.
        QTest::newRow("archived once") << QList<bool> {true} << false;
    }

    void aValueSeenOnlyBeforeTheOtherDeviceLeftItAndSetItAgainIsNoProofOfTheLastChange()
    {
        QFETCH(QList<bool>, deskWrites);
        QFETCH(bool, deskValueMayStand);
        SyncModel model({u"desk"_s, u"laptop"_s}, 3600);
        const QUuid id = QUuid::createUuid();
        const QJsonObject restored {{u"name"_s, u"Client 1"_s}, {u"is_archived"_s, false}};
        model.add(SyncModel::Kind::Client, 0, id, id, restored);
        SyncSnapshot agreed;
        agreed.clients.insert(id, restored);
        model.agree(agreed);
        SyncModel::Record &client = *model.taxonomy(SyncModel::Kind::Client, 0, id, id);
        QJsonObject deskSaw = restored;
        for (const bool archived : deskWrites) {
            model.write(client, 0, u"is_archived"_s, archived, deskSaw);
            deskSaw.insert(u"is_archived"_s, archived);
        }
        // The laptop heard only the desk's first change.
        QJsonObject laptopSaw = restored;
        laptopSaw.insert(u"is_archived"_s, true);
        model.write(client, 1, u"is_archived"_s, false, laptopSaw);

        QJsonObject archivedByTheDesk = restored;
        archivedByTheDesk.insert(u"is_archived"_s, true);
        SyncSnapshot side;
        side.clients.insert(id, archivedByTheDesk);
        const QList<SyncViolation> found
            = model.checkAgreement({side, side}, side, QDateTime::currentDateTimeUtc());
        QCOMPARE(std::ranges::none_of(
                     found, [](const SyncViolation &v) { return v.rule == u"taxonomy edit lost"_s; }),
            deskValueMayStand);
    }

    void cleanupTestCase()
    {
        qInfo().noquote() << u"%1 seeds in %2 s; %3 failed"_s.arg(m_runs)
                                 .arg(double(m_elapsed.elapsed()) / 1000.0, 0, 'f', 1)
                                 .arg(m_failed);
        for (auto it = m_broken.cbegin(); it != m_broken.cend(); ++it)
            qInfo().noquote() << u"  %1: %2 seeds, soonest seed %3 at step %4"_s.arg(it.key())
                                     .arg(it->seeds)
                                     .arg(it->soonestSeed)
                                     .arg(it->soonestStep);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TwoDeviceSyncTest test;
    // A long run reports many failing seeds; every line of it counts.
    QStringList arguments = app.arguments();
    if (!arguments.contains(u"-maxwarnings"_s))
        arguments << u"-maxwarnings"_s << u"0"_s;
    return QTest::qExec(&test, arguments);
}

#include "tst_twodevicesync.moc"
