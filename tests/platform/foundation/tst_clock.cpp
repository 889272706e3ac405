#include "platform/foundation/LiveTicker.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Waits.h"

#include "EventLoopWaits.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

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
        EventLoopWaits::runDueEvents();
        QVERIFY(!probe.result);
        clock.setNow(start.addSecs(3600)); // wall time alone does not end a monotonic wait
        EventLoopWaits::runDueEvents();
        QVERIFY(!probe.result);
        clock.advance(1000);
        QTRY_COMPARE(probe.result, true);
    }

    void waitUntilEndsWhenWallClockJumps()
    {
        ManualClock clock(start);
        WaitProbe probe;
        probe.run(Waits::waitUntil(&clock, start.addSecs(30 * 60), CancellationToken()));
        EventLoopWaits::runDueEvents();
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
            mutable int reads = 0;
            QDateTime now() const override
            {
                ++reads;
                return wall;
            }
            qint64 monotonicMs() const override { return 0; }
        } clock;
        WaitProbe probe;
        probe.run(Waits::waitUntil(&clock, start.addSecs(3600), CancellationToken(), 10ms));
        // Re-checked twice, and still short of the instant.
        QTRY_VERIFY(clock.reads >= 3);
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

    // Every running clock ticks in one pass of the event loop, and a tick may stop or delete other
    // clocks (a row that goes away) or its own; the last one stopping inside a tick does not keep
    // later clocks from ticking.
    void liveTickersTickTogetherAndSurviveChangesDuringATick()
    {
        LiveTicker first;
        LiveTicker second;
        auto third = std::make_unique<LiveTicker>();
        QStringList order;
        connect(&first, &LiveTicker::tick, this, [&] {
            order << u"first"_qs;
            third.reset();
            QMetaObject::invokeMethod(
                this, [&] { order << u"|"_qs; }, Qt::QueuedConnection);
        });
        connect(&second, &LiveTicker::tick, this, [&] {
            order << u"second"_qs;
            second.setActive(false);
            first.setActive(false);
        });
        connect(third.get(), &LiveTicker::tick, this, [&] { order << u"third"_qs; });
        first.setActive(true);
        second.setActive(true);
        third->setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(order, QStringList({u"first"_qs, u"second"_qs, u"|"_qs}), 3000);
        QVERIFY(!first.isActive() && !second.isActive());

        // All stopped inside the tick: once the shared timer is gone, a clock started afterwards
        // ticks again.
        EventLoopWaits::runDueEvents();
        second.setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 3000);
        QCOMPARE(order.last(), u"second"_qs);
    }

    // A focused text field blinks on a coarse half-second timer, which settles on the event loop's
    // half seconds: the clocks tick in the same pass, so the program wakes and redraws once for both.
    void liveTickerTicksWithABlinkingCursor()
    {
        using namespace std::chrono;
        QList<steady_clock::time_point> blinks;
        QTimer blink;
        blink.setTimerType(Qt::CoarseTimer);
        connect(&blink, &QTimer::timeout, this, [&] { blinks << steady_clock::now(); });
        blink.start(500);
        // A coarse timer moves by at most a twentieth of its period each time, so the blink needs a
        // few periods to reach the half seconds.
        const auto onHalfSecond = [&] {
            if (blinks.size() < 2)
                return false;
            const qint64 phase = duration_cast<milliseconds>(blinks.last().time_since_epoch()).count() % 500;
            return phase < 5 || phase > 495;
        };
        QTRY_VERIFY_WITH_TIMEOUT(onHalfSecond(), 10000);

        QList<steady_clock::time_point> ticks;
        bool nearShownSecond = false;
        LiveTicker ticker;
        connect(&ticker, &LiveTicker::tick, this, [&] {
            const steady_clock::time_point now = steady_clock::now();
            ticks << now;
            // Where the event loop's nearest second falls on the wall clock: ticks meant for just before
            // the wall clock's second wait for it instead.
            const qint64 steadyMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
            const qint64 boundary = (steadyMs + 500) / 1000 * 1000;
            const qint64 wallPhase
                = ((QDateTime::currentMSecsSinceEpoch() - (steadyMs - boundary)) % 1000 + 1000) % 1000;
            nearShownSecond = nearShownSecond || wallPhase >= 920;
        });
        ticker.setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 2, 4000);
        // The blink of the last tick's pass may come just after it.
        QTRY_VERIFY_WITH_TIMEOUT(blinks.last() >= ticks.last(), 2000);
        if (nearShownSecond)
            QSKIP("the event loop's second falls just before the wall clock's here");
        for (const steady_clock::time_point tick : ticks) {
            milliseconds nearest = 1000ms;
            for (const steady_clock::time_point at : blinks)
                nearest = std::min(nearest, duration_cast<milliseconds>(at > tick ? at - tick : tick - at));
            QVERIFY2(nearest < 5ms, qPrintable(QString::number(nearest.count())));
        }
    }

    // Two jobs slicing their work side by side take turns, and an event posted during a slice (a
    // click, a frame) is handled before the next slice of either: each slice has a pass to itself.
    void slicesOfJobsSideBySideEachHaveAPass()
    {
        QStringList order;
        const auto job = [&order](QString name) -> QCoro::Task<> {
            for (int slice = 0; slice < 3; ++slice) {
                co_await Waits::nextTurn();
                order.append(name + QString::number(slice));
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [&order] { order.append(u"|"_qs); }, Qt::QueuedConnection);
            }
        };
        QObject context;
        QCoro::connect(job(u"a"_qs), &context, [] {});
        QCoro::connect(job(u"b"_qs), &context, [] {});
        QTRY_COMPARE(order.size(), 12);
        QCOMPARE(order,
            QStringList({u"a0"_qs, u"|"_qs, u"b0"_qs, u"|"_qs, u"a1"_qs, u"|"_qs, u"b1"_qs, u"|"_qs, u"a2"_qs,
                u"|"_qs, u"b2"_qs, u"|"_qs}));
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
