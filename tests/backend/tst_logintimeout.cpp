#include "AwaitBlocking.h"
#include "backend/signin/LoginTimeout.h"
#include "platform/foundation/ManualClock.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// An operation that ends when the test says so, with success or an error.
struct Gate : QObject {
    Q_OBJECT
public:
    bool started = false;
    bool sawCancellation = false;
    bool finishedBody = false;

    LoginTimeout::Operation operation(std::optional<QString> failure = {})
    {
        return [this, failure](CancellationToken token) -> QCoro::Task<> {
            started = true;
            QTimer wait;
            wait.setSingleShot(true);
            connect(this, &Gate::open, &wait, [&wait] { wait.start(0); });
            token.onCancelled(&wait, [&wait] { wait.start(0); });
            wait.start(60'000);
            co_await wait;
            sawCancellation = token.isCancelled();
            finishedBody = true;
            if (failure)
                throw std::runtime_error(failure->toStdString());
        };
    }

Q_SIGNALS:
    void open();
};

QDateTime start()
{
    return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
}

} // namespace

/// The sign-in window's own limit: whichever of the operation and the limit ends first is the
/// one outcome; the other is cancelled and dropped.
class LoginTimeoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operationEndsFirst_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addRow("success") << false;
        QTest::addRow("its own error") << true;
    }

    void operationEndsFirst()
    {
        QFETCH(bool, fails);
        ManualClock clock(start());
        Gate gate;
        auto task = LoginTimeout::run(
            &clock, 20s, gate.operation(fails ? std::optional(u"refused"_s) : std::nullopt));
        QVERIFY(gate.started);
        clock.advance(19'999);
        QTimer::singleShot(0, &gate, &Gate::open);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitBlocking(std::move(task)));
        } else {
            awaitBlocking(std::move(task));
        }
        QVERIFY(!gate.sawCancellation);
        // The limit passing later changes nothing.
        clock.advance(10'000);
        QCoreApplication::processEvents();
    }

    void limitEndsFirst()
    {
        ManualClock clock(start());
        Gate gate;
        auto task = LoginTimeout::run(&clock, 20s, gate.operation(u"late failure"_s));
        QTimer::singleShot(0, &clock, [&clock] { clock.advance(20'000); });
        QVERIFY_THROWS_EXCEPTION(SignInTimeoutError, awaitBlocking(std::move(task)));
        // The operation was told to stop; its late failure reaches nobody.
        QTRY_VERIFY(gate.finishedBody);
        QVERIFY(gate.sawCancellation);
    }

    void countsWallTimeAcrossSleep()
    {
        // A computer that sleeps through the limit: wall time jumps, monotonic time does not.
        ManualClock clock(start());
        Gate gate;
        auto task = LoginTimeout::run(&clock, 20s, gate.operation());
        QTimer::singleShot(0, &clock, [&clock] { clock.setNow(start().addSecs(25)); });
        QVERIFY_THROWS_EXCEPTION(SignInTimeoutError, awaitBlocking(std::move(task)));
    }

    void timeoutMessage()
    {
        QCOMPARE(SignInTimeoutError::message,
            u"Sign-in is taking longer than expected. Check your connection and try again."_s);
    }
};

QTEST_GUILESS_MAIN(LoginTimeoutTest)
#include "tst_logintimeout.moc"
