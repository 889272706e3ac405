#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"

#include "EventLoopWaits.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace std::chrono_literals;

namespace {
class Owner : public QObject {
public:
    int steps = 0;
};

// What the body saw, kept outside the owner so the test can read it after the owner is gone.
struct Trace {
    bool started = false;
    bool resumed = false;
    bool touchedOwner = false;
    bool sleptFully = false;
};
} // namespace

class BackgroundTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsToCompletion()
    {
        Owner owner;
        auto trace = std::make_shared<Trace>();
        QPointer<BackgroundTask> task = BackgroundTask::start(
            &owner, [trace](QPointer<Owner> self, CancellationToken token) -> QCoro::Task<> {
                trace->started = true;
                trace->sleptFully = co_await Waits::sleepFor(10ms, token);
                if (!self || token.isCancelled())
                    co_return;
                ++self->steps;
            });
        QVERIFY(trace->started); // ran up to its first suspension at once
        QSignalSpy finished(task.data(), &BackgroundTask::finished);
        QVERIFY(finished.wait(2000));
        QVERIFY(trace->sleptFully);
        QCOMPARE(owner.steps, 1);
        QTRY_VERIFY(task.isNull()); // a finished handle cleans itself up
    }

    void cancelEndsSleepEarly()
    {
        Owner owner;
        auto trace = std::make_shared<Trace>();
        QPointer<BackgroundTask> task = BackgroundTask::start(
            &owner, [trace](QPointer<Owner> self, CancellationToken token) -> QCoro::Task<> {
                trace->sleptFully = co_await Waits::sleepFor(60s, token);
                trace->resumed = true;
                if (!self || token.isCancelled())
                    co_return;
                ++self->steps;
            });
        QSignalSpy finished(task.data(), &BackgroundTask::finished);
        task->cancel();
        QVERIFY(finished.wait(2000));
        QVERIFY(trace->resumed);
        QVERIFY(!trace->sleptFully);
        QCOMPARE(owner.steps, 0);
    }

    void ownerDestroyedMidAwait()
    {
        auto *owner = new Owner;
        auto trace = std::make_shared<Trace>();
        QPointer<BackgroundTask> task = BackgroundTask::start(
            owner, [trace](QPointer<Owner> self, CancellationToken token) -> QCoro::Task<> {
                co_await Waits::sleepFor(60s, token);
                trace->resumed = true;
                if (!self || token.isCancelled())
                    co_return;
                trace->touchedOwner = true;
            });
        const CancellationToken token = task->token();
        delete owner;
        QVERIFY(task.isNull());
        QVERIFY(token.isCancelled());
        QTRY_VERIFY(trace->resumed);
        QVERIFY(!trace->touchedOwner);
    }

    void bodyThatThrowsStillFinishes()
    {
        Owner owner;
        QPointer<BackgroundTask> task
            = BackgroundTask::start(&owner, [](QPointer<Owner>, CancellationToken token) -> QCoro::Task<> {
                  co_await Waits::sleepFor(1ms, token);
                  throw std::runtime_error("boom");
              });
        QSignalSpy finished(task.data(), &BackgroundTask::finished);
        QVERIFY(finished.wait(2000));
    }

    // A task nobody awaits: what it throws after its first suspension reaches the log.
    void aDetachedTaskThatThrowsIsLogged()
    {
        bool thrown = false;
        QTest::ignoreMessage(QtWarningMsg, "[BackgroundTask] task failed: boom");
        BackgroundTask::detach([](bool *thrown) -> QCoro::Task<int> {
            co_await Waits::sleepFor(1ms, CancellationToken());
            *thrown = true;
            throw std::runtime_error("boom");
        }(&thrown));
        QTRY_VERIFY(thrown);
    }

    void tokenCancelledFromAnotherThreadWakesTheWait()
    {
        CancellationToken token;
        QObject context;
        bool notified = false;
        token.onCancelled(&context, [&] {
            QCOMPARE(QThread::currentThread(), context.thread());
            notified = true;
        });
        std::unique_ptr<QThread> thread(QThread::create([token] { token.cancel(); }));
        thread->start();
        thread->wait();
        QVERIFY(token.isCancelled());
        QTRY_VERIFY(notified);

        // Asking after the fact still calls back, once.
        int late = 0;
        token.onCancelled(&context, [&late] { ++late; });
        QTRY_COMPARE(late, 1);
        token.cancel();
        EventLoopWaits::runDueEvents();
        QCOMPARE(late, 1);
    }
};

QTEST_GUILESS_MAIN(BackgroundTaskTest)
#include "tst_backgroundtask.moc"
