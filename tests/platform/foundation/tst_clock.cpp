#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Waits.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QDateTime start(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC);

// Runs a detached wait and records its answer.
struct WaitProbe {
    std::optional<bool> result;
    void run(QCoro::Task<bool> task)
    {
        QCoro::connect(std::move(task), &context, [this](bool value) { result = value; });
    }
    QObject context;
};
} // namespace

class ClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manualClockMoves()
    {
        ManualClock clock(start);
        QSignalSpy moved(&clock, &Clock::moved);
        clock.advance(1500);
        QCOMPARE(clock.now(), start.addMSecs(1500));
        QCOMPARE(clock.monotonicMs(), 1500);
        // A sleep: wall time jumps, monotonic time does not.
        clock.setNow(start.addSecs(3600));
        QCOMPARE(clock.now(), start.addSecs(3600));
        QCOMPARE(clock.monotonicMs(), 1500);
        QCOMPARE(moved.count(), 2);
    }

    void systemClockIsUtc()
    {
        SystemClock clock;
        QCOMPARE(clock.now().timeSpec(), Qt::UTC);
        QVERIFY(qAbs(clock.now().msecsTo(QDateTime::currentDateTimeUtc())) < 1000);
    }

    void sleepForFollowsManualMonotonicTime()
    {
        ManualClock clock(start);
        WaitProbe probe;
        probe.run(Waits::sleepFor(&clock, 10s, CancellationToken()));
        clock.advance(9000);
        QTest::qWait(20);
        QVERIFY(!probe.result);
        clock.setNow(start.addSecs(3600)); // wall time alone does not end a monotonic wait
        QTest::qWait(20);
        QVERIFY(!probe.result);
        clock.advance(1000);
        QTRY_COMPARE(probe.result, true);
    }

    void waitUntilEndsWhenWallClockJumps()
    {
        ManualClock clock(start);
        WaitProbe probe;
        probe.run(Waits::waitUntil(&clock, start.addSecs(30 * 60), CancellationToken()));
        QTest::qWait(20);
        QVERIFY(!probe.result);
        clock.setNow(start.addSecs(45 * 60)); // woke from a sleep past the instant
        QTRY_COMPARE(probe.result, true);
    }

    void waitUntilRechecksWallTime()
    {
        // No signal from the clock: only the periodic re-check can notice the instant passed.
        class SilentClock : public Clock {
        public:
            QDateTime wall = start;
            QDateTime now() const override { return wall; }
            qint64 monotonicMs() const override { return 0; }
        } clock;
        WaitProbe probe;
        probe.run(Waits::waitUntil(&clock, start.addSecs(3600), CancellationToken(), 10ms));
        QTest::qWait(30);
        QVERIFY(!probe.result);
        clock.wall = start.addSecs(3601);
        QTRY_COMPARE_WITH_TIMEOUT(probe.result, true, 1000);
    }

    void waitsEndEarlyOnCancel()
    {
        ManualClock clock(start);
        CancellationToken token;
        WaitProbe real, monotonic, wall;
        QElapsedTimer elapsed;
        elapsed.start();
        real.run(Waits::sleepFor(60s, token));
        monotonic.run(Waits::sleepFor(&clock, 60s, token));
        wall.run(Waits::waitUntil(&clock, start.addSecs(60), token));
        token.cancel();
        QTRY_COMPARE(real.result, false);
        QTRY_COMPARE(monotonic.result, false);
        QTRY_COMPARE(wall.result, false);
        QVERIFY(elapsed.elapsed() < 5000);
    }

    void realSleepCompletes()
    {
        WaitProbe probe;
        probe.run(Waits::sleepFor(20ms, CancellationToken()));
        QTRY_COMPARE(probe.result, true);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
