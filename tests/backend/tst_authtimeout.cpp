#include "EventLoopWaits.h"
#include "backend/AuthController.h"
#include "backend/AuthTimeout.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/AwaitBlocking.h"
#include "platform/supabase/SupabaseClient.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroSignal>

using namespace Qt::StringLiterals;

/// Lets a test decide when a pretend backend call answers.
class TimeoutGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

/// A controller whose clock moves only when the test moves it, against a backend that never answers.
struct ControllerRig {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    ManualClock clock {QDateTime::currentDateTimeUtc()};
    SupabaseClient client {QUrl(u"http://127.0.0.1:9"_s), u"anon"_s};
    AuthController controller {&client, &settings, &clock};
};

/// Counts the timers with a delay that fire in this thread while it lives: a wait that ends fires
/// once more at no delay, and on a loaded machine that may come late.
class TimerFirings : public QObject {
public:
    TimerFirings() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (const auto *timer = qobject_cast<QTimer *>(watched);
            timer && event->type() == QEvent::Timer && timer->interval() > 0)
            ++count;
        return false;
    }
};

/// The two guards of an authentication step: the time limit of one call and the watchdog that
/// ends a stalled `authenticating` state. Time moves only when the test moves the clock.
class AuthTimeoutTest : public QObject {
    Q_OBJECT

    static void letTimersRun() { EventLoopWaits::runDueEvents(); }

private Q_SLOTS:
    void callOutcomes_data()
    {
        QTest::addColumn<QString>("outcome"); // what the operation does
        QTest::addColumn<qint64>("advanceMs");
        QTest::addColumn<QString>("expected"); // the result, or the error text
        QTest::addRow("answers before the limit") << u"answer"_s << qint64(7999) << u"42"_s;
        QTest::addRow("fails before the limit") << u"fail"_s << qint64(7999) << u"refused"_s;
        QTest::addRow("never answers")
            << u"hang"_s << qint64(8000) << u"Authentication timed out during session restore."_s;
    }
    void callOutcomes()
    {
        QFETCH(QString, outcome);
        QFETCH(qint64, advanceMs);
        QFETCH(QString, expected);
        ManualClock clock(QDateTime::currentDateTimeUtc());
        TimeoutGate gate;
        auto task
            = withAuthTimeout<int>(&clock, 8, u"session restore"_s, [&gate, outcome]() -> QCoro::Task<int> {
                  co_await qCoro(&gate, &TimeoutGate::opened);
                  if (outcome == "fail"_L1)
                      throw std::runtime_error("refused");
                  co_return 42;
              });
        clock.advance(advanceMs);
        letTimersRun();
        if (outcome != "hang"_L1)
            Q_EMIT gate.opened();
        QString got;
        try {
            got = QString::number(awaitBlocking(std::move(task), std::chrono::seconds(5)));
        } catch (const AuthOperationTimeoutError &error) {
            got = error.message();
        } catch (const std::runtime_error &error) {
            got = QString::fromUtf8(error.what());
        }
        QCOMPARE(got, expected);
        // A late answer after the time-out changes nothing.
        Q_EMIT gate.opened();
    }

    void immediateAnswerNeedsNoTimer()
    {
        ManualClock clock(QDateTime::currentDateTimeUtc());
        auto task
            = withAuthTimeout<int>(&clock, 8, u"user refresh"_s, []() -> QCoro::Task<int> { co_return 7; });
        QCOMPARE(awaitBlocking(std::move(task), std::chrono::seconds(5)), 7);
        clock.advance(9000);
        letTimersRun();
    }

    void watchdogEndsOnlyTheLatestStalledOperation()
    {
        ControllerRig rig;
        ManualClock &clock = rig.clock;
        AuthController &controller = rig.controller;
        LogCapture log;

        const QString signInMessage
            = u"Sign-in is taking longer than expected. Check your connection and try again."_s;
        controller.beginAuthOperation(signInMessage, u"email sign-in"_s, 20);
        QCOMPARE(controller.authState().kind(), AuthState::Kind::Authenticating);
        QCOMPARE(controller.authOperationGeneration(), 1);

        clock.advance(19900);
        letTimersRun();
        QCOMPARE(controller.authState().kind(), AuthState::Kind::Authenticating);
        clock.advance(100);
        QTRY_COMPARE(controller.authState(), AuthState::error(signInMessage));
        QVERIFY(log.contains(u"[AuthController] ⚠️ Auth operation timed out: email sign-in"_s));

        // A newer operation silences the older watchdog; without a message it signs out.
        controller.beginAuthOperation(signInMessage, u"email sign-in"_s, 20);
        clock.advance(10000);
        controller.beginAuthOperation(std::nullopt, u"session restore"_s, 12);
        clock.advance(10000);
        letTimersRun();
        QCOMPARE(controller.authState().kind(), AuthState::Kind::Authenticating);
        clock.advance(2000);
        QTRY_COMPARE(controller.authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(controller.authOperationGeneration(), 3);
    }

    void watchdogLeavesAFinishedOperationAlone()
    {
        ControllerRig rig;
        rig.controller.beginAuthOperation(std::nullopt, u"session restore"_s, 12);
        rig.controller.applySignedOutState();
        QSignalSpy changes(&rig.controller, &AuthController::authStateChanged);
        rig.clock.advance(12000);
        letTimersRun();
        QCOMPARE(changes.count(), 0);
    }

    void watchdogStopsWaitingWhenItsOperationEnds()
    {
        ControllerRig rig;
        rig.controller.beginAuthOperation(std::nullopt, u"email sign-in"_s, 20);
        rig.controller.applySignedOutState();
        // A wait left running sleeps on the clock, reading it again every second until its limit.
        TimerFirings firings;
        letTimersRun();
        QCOMPARE(rig.clock.sleepers(), 0);
        QCOMPARE(firings.count, 0);
    }
};

QTEST_GUILESS_MAIN(AuthTimeoutTest)
#include "tst_authtimeout.moc"
