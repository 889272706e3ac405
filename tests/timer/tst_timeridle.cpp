// Idle time while a timer runs: the 30 s checks, sleep and wake, and the answers to the question.
#include "TimerFixture.h"

using namespace Qt::StringLiterals;

class TimerIdleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idleChecks_data();
    void idleChecks();
    void pollingAsksAfterAnAbsence();
    void checksNeedARunningTimerAndNoOpenQuestion();
    void sleepAndWake_data();
    void sleepAndWake();
    void idleStretchAcrossASleepIsAskedOnce();
    void discardMovesTheStart_data();
    void discardMovesTheStart();
    void discardMarksTheEntryForUpload();
    void answersWithoutAQuestion();
    void stopRemovesTheQuestion();
};

void TimerIdleTest::idleChecks_data()
{
    // Idle readings, one per check (negative: unknown), against a 300 s threshold.
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<bool>("detected");
    QTest::addColumn<bool>("asked");

    QTest::addRow("exactly the threshold is not idle") << QList<double> {300} << false << false;
    QTest::addRow("above the threshold opens a stretch") << QList<double> {301} << true << false;
    QTest::addRow("back below 5 s asks") << QList<double> {301, 4.9} << false << true;
    QTest::addRow("exactly 5 s is not back") << QList<double> {301, 5.0} << true << false;
    QTest::addRow("between 5 s and the threshold waits") << QList<double> {301, 120} << true << false;
    QTest::addRow("still idle changes nothing") << QList<double> {301, 900} << true << false;
    QTest::addRow("active without a stretch") << QList<double> {2} << false << false;
    QTest::addRow("unknown idle time") << QList<double> {-1} << false << false;
}

void TimerIdleTest::idleChecks()
{
    QFETCH(QList<double>, readings);
    QFETCH(bool, detected);
    QFETCH(bool, asked);

    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    for (double reading : readings) {
        f.idle.setSecondsSinceLastInput(reading < 0 ? std::nullopt : std::optional(reading));
        f.clock.advance(30'000);
        engine.idleTick(300);
    }
    QCOMPARE(engine.idleDetectedAt().has_value(), detected);
    QCOMPARE(engine.idlePromptState().has_value(), asked);
    if (asked) {
        QCOMPARE(engine.idlePromptState()->idleSeconds, 30.0);
        QVERIFY(!engine.idlePromptState()->sleepTriggered);
    }
}

void TimerIdleTest::pollingAsksAfterAnAbsence()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    QVERIFY(engine.isIdlePolling());

    // Away for 20 minutes: the checks every 30 s see the idle time grow.
    for (int tick = 1; tick <= 40; ++tick) {
        f.idle.setSecondsSinceLastInput(tick * 30.0);
        f.advance(30);
    }
    QVERIFY(engine.idleDetectedAt());
    QVERIFY(!engine.idlePromptState());
    f.idle.setSecondsSinceLastInput(1);
    f.advance(30);
    QVERIFY(engine.idlePromptState());
    // Counted from the check that first saw the threshold passed (330 s), to the return.
    QCOMPARE(engine.idlePromptState()->idleSeconds, 1230.0 - 330.0);
}

void TimerIdleTest::checksNeedARunningTimerAndNoOpenQuestion()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    f.idle.setSecondsSinceLastInput(600);
    engine.idleTick(300);
    QVERIFY(!engine.idleDetectedAt());

    engine.start(*task);
    f.power.sleep();
    f.clock.advance(600'000);
    f.power.wake();
    QVERIFY(engine.idlePromptState());
    engine.idleTick(300);
    QVERIFY(!engine.idleDetectedAt());
}

void TimerIdleTest::sleepAndWake_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("sleepSeconds");
    QTest::addColumn<bool>("asked");

    QTest::addRow("10 min asleep") << true << 600 << true;
    QTest::addRow("4 min asleep") << true << 240 << false;
    QTest::addRow("exactly the threshold") << true << 300 << false;
    QTest::addRow("no timer") << false << 600 << false;
}

void TimerIdleTest::sleepAndWake()
{
    QFETCH(bool, running);
    QFETCH(int, sleepSeconds);
    QFETCH(bool, asked);

    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    if (running)
        engine.start(*task);
    f.power.wake(); // without a sleep before it: only logged
    QVERIFY(!engine.lastSleepDuration());

    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(sleepSeconds));
    f.power.wake();

    QCOMPARE(engine.lastSleepDuration(), std::optional(double(sleepSeconds)));
    QVERIFY(!engine.lastSleepStartedAt());
    QCOMPARE(engine.idlePromptState().has_value(), asked);
    if (asked)
        QCOMPARE(*engine.idlePromptState(), (IdlePromptState {double(sleepSeconds), true}));
}

void TimerIdleTest::idleStretchAcrossASleepIsAskedOnce()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    // Idle past the threshold, then the computer sleeps for 10 minutes.
    f.idle.setSecondsSinceLastInput(400);
    f.advance(30);
    const QDateTime idleSince = *engine.idleDetectedAt();
    f.clock.advance(60'000);
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(600));
    f.power.wake();

    QVERIFY(engine.idlePromptState());
    QCOMPARE(engine.idlePromptState()->idleSeconds, double(idleSince.secsTo(f.clock.now())));
    engine.discardIdleTime();

    // Back at the keyboard: the same stretch is not asked about again.
    f.idle.setSecondsSinceLastInput(1);
    f.advance(30);
    QVERIFY(!engine.idlePromptState());
    QCOMPARE(engine.currentEntry()->startedAt(), TimerFixture::startTime().addSecs(660));
}

void TimerIdleTest::discardMovesTheStart_data()
{
    QTest::addColumn<int>("runSeconds");
    QTest::addColumn<int>("idleSeconds");
    QTest::addColumn<int>("expectedShift");

    QTest::addRow("600 s of a 30 min entry") << 1800 << 600 << 600;
    QTest::addRow("more idle than run") << 300 << 600 << 300;
}

void TimerIdleTest::discardMovesTheStart()
{
    QFETCH(int, runSeconds);
    QFETCH(int, idleSeconds);
    QFETCH(int, expectedShift);

    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    TimeEntry *entry = engine.currentEntry();
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(idleSeconds));
    f.power.wake();
    QCOMPARE(engine.idlePromptState()->idleSeconds, double(idleSeconds));
    const QDateTime start = f.clock.now().addSecs(-runSeconds);
    entry->setStartedAt(start);

    engine.discardIdleTime();

    QCOMPARE(entry->startedAt(), start.addSecs(expectedShift));
    QCOMPARE(entry->updatedAt(), f.clock.now());
    QCOMPARE(f.saves.last(), u"discard idle time"_s);
    QVERIFY(!engine.idlePromptState());
    QVERIFY(!f.context().hasChanges());
}

void TimerIdleTest::discardMarksTheEntryForUpload()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    TimeEntry *entry = engine.currentEntry();
    entry->setNeedsSync(false); // its first upload went through
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(900));
    f.power.wake();

    engine.discardIdleTime();

    QVERIFY(entry->needsSync());
}

void TimerIdleTest::answersWithoutAQuestion()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    const QDateTime start = engine.currentEntry()->startedAt();
    QSignalSpy changed(&engine, &TimerEngine::idlePromptStateChanged);

    engine.discardIdleTime();
    engine.keepIdleTime();

    QCOMPARE(changed.count(), 2);
    QCOMPARE(engine.currentEntry()->startedAt(), start);
    QCOMPARE(f.saves, QStringList {u"start timer"_s});

    // Keeping an open question leaves the entry and the store alone.
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(900));
    f.power.wake();
    engine.keepIdleTime();
    QVERIFY(!engine.idlePromptState());
    QCOMPARE(engine.currentEntry()->startedAt(), start);
    QCOMPARE(f.saves, QStringList {u"start timer"_s});
}

void TimerIdleTest::stopRemovesTheQuestion()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(900));
    f.power.wake();
    QVERIFY(engine.idlePromptState());

    engine.stop();

    QVERIFY(!engine.idlePromptState());
    QVERIFY(!engine.isIdlePolling());
}

QTEST_GUILESS_MAIN(TimerIdleTest)
#include "tst_timeridle.moc"
