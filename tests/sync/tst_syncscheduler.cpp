// The scheduler's passes over kinds whose pushes send part of what waits, or nothing (the backend
// down): every batch until nothing waits, the next kind when one stops moving, another pass while
// something still waits, and one more pass for a trigger that came during a pass.
#include "platform/foundation/ManualClock.h"
#include "sync/SyncScheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// A kind holding `waiting` changes of which each push sends up to `batch`, while it can.
struct CountedKind {
    QString name;
    qsizetype waiting = 0;
    qsizetype batch = 1;
    bool reachable = true;
    int pushes = 0;

    SyncScheduler::Kind kind()
    {
        return {name, [this] { return waiting; },
            [this]() -> QCoro::Task<> {
                ++pushes;
                if (reachable)
                    waiting -= std::min(batch, waiting);
                co_return;
            }};
    }
};

} // namespace

class TestSyncScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsEveryBatchThenRetriesWhatCouldNotGo()
    {
        ManualClock clock(QDateTime::currentDateTimeUtc());
        SyncScheduler scheduler(clock);
        CountedKind entries {u"time entries"_s, 250, 100};
        CountedKind invoices {u"invoice changes"_s, 3, 10, false};
        scheduler.addKind(entries.kind());
        scheduler.addKind(invoices.kind());
        QSignalSpy passes(&scheduler, &SyncScheduler::passEnded);

        scheduler.request(u"the network is back"_s);
        QVERIFY(passes.wait());
        // All 250 in three batches; the unreachable kind tried once, not over and over.
        QCOMPARE(entries.waiting, 0);
        QCOMPARE(entries.pushes, 3);
        QCOMPARE(invoices.pushes, 1);
        QCOMPARE(scheduler.waiting(), (QList<SyncScheduler::Waiting> {{u"invoice changes"_s, 3}}));

        // What waits goes with the periodic pass, with no trigger of its own.
        invoices.reachable = true;
        QTRY_COMPARE(clock.sleepers(), 1);
        clock.advance(std::chrono::milliseconds(SyncScheduler::period).count());
        QVERIFY(passes.wait());
        QCOMPARE(invoices.waiting, 0);
        QVERIFY(scheduler.waiting().isEmpty());
        // Nothing waits: no periodic pass is kept waiting.
        QTRY_COMPARE(clock.sleepers(), 0);
    }

    void aTriggerDuringAPassRunsOneMore()
    {
        ManualClock clock(QDateTime::currentDateTimeUtc());
        SyncScheduler scheduler(clock);
        CountedKind late {u"preferences"_s, 0};
        scheduler.addKind(late.kind());
        bool asked = false;
        // A later kind's push makes a change of the kind already passed, and its triggers come then.
        scheduler.addKind({u"clients, projects and tasks"_s, [&asked] { return asked ? 0 : 1; },
            [&]() -> QCoro::Task<> {
                asked = true;
                late.waiting = 1;
                scheduler.request(u"sign-in"_s);
                scheduler.request(u"woke from sleep"_s);
                co_return;
            }});
        QSignalSpy passes(&scheduler, &SyncScheduler::passEnded);
        scheduler.request(u"launch"_s);
        QVERIFY(passes.wait());
        QCOMPARE(late.waiting, 0);
        QCOMPARE(passes.size(), 1);
    }

    void recountStartsThePeriodicPass()
    {
        ManualClock clock(QDateTime::currentDateTimeUtc());
        SyncScheduler scheduler(clock);
        CountedKind rules {u"activity rules"_s, 0};
        scheduler.addKind(rules.kind());
        QSignalSpy waitingChanged(&scheduler, &SyncScheduler::waitingChanged);
        // A change made while the backend was away: no trigger, only the store's change.
        rules.waiting = 2;
        rules.batch = 2;
        scheduler.recount();
        QVERIFY(waitingChanged.wait());
        QCOMPARE(scheduler.waitingCount(), 2);
        QTRY_COMPARE(clock.sleepers(), 1);
        QSignalSpy passes(&scheduler, &SyncScheduler::passEnded);
        clock.advance(std::chrono::milliseconds(SyncScheduler::period).count());
        QVERIFY(passes.wait());
        QCOMPARE(rules.waiting, 0);
        QCOMPARE(scheduler.waitingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSyncScheduler)
#include "tst_syncscheduler.moc"
