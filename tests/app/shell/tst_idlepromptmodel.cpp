// The texts the idle question is shown with, and its dismissal.
#include "TimerFixture.h"

#include "app/shell/IdlePromptModel.h"

using namespace Qt::StringLiterals;

class IdlePromptModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void promptTexts_data();
    void promptTexts();
    void promptDismissKeepsTime();
};

void IdlePromptModelTest::promptTexts_data()
{
    QTest::addColumn<double>("idleSeconds");
    QTest::addColumn<bool>("sleep");
    QTest::addColumn<bool>("withTask");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("overlay");

    QTest::addRow("59 s, idle, task")
        << 59.0 << false << true << u"You were idle for 0 minutes"_s
        << u"The timer for \"Build\" was still running. Would you like to keep or "
           u"discard the idle time?"_s
        << u"The timer for \"Build\" was still running. Keep or discard the idle time?"_s;
    QTest::addRow("90 s, asleep, no task")
        << 90.0 << true << false << u"You were idle for 1 minute"_s
        << u"The timer was still running. Your Mac was asleep during this time. Would you like to keep or "
           u"discard "
           u"the idle time?"_s
        << u"The timer was still running. Your Mac was asleep during this time. Keep or discard the idle time?"_s;
    QTest::addRow("3660 s") << 3660.0 << false << false << u"You were idle for 1 hour 1 minute"_s << QString()
                            << QString();
    QTest::addRow("7200 s") << 7200.0 << false << false << u"You were idle for 2 hours"_s << QString()
                            << QString();
    QTest::addRow("7380 s") << 7380.0 << false << false << u"You were idle for 2 hours 3 minutes"_s
                            << QString() << QString();
    QTest::addRow("600 s") << 600.0 << false << false << u"You were idle for 10 minutes"_s << QString()
                           << QString();
}

void IdlePromptModelTest::promptTexts()
{
    QFETCH(double, idleSeconds);
    QFETCH(bool, sleep);
    QFETCH(bool, withTask);
    QFETCH(QString, title);
    QFETCH(QString, alert);
    QFETCH(QString, overlay);

    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    IdlePromptModel model(&engine);
    QCOMPARE(model.title(), u"Were you idle?"_s);
    QCOMPARE(model.alertMessage(), QString());

    engine.start(*task);
    if (!withTask)
        engine.currentEntry()->setTask(nullptr);
    if (sleep) {
        f.settings.setValue(TimerSettings::idleThresholdMinutesKey, 0);
        f.power.sleep();
        f.clock.setNow(f.clock.now().addMSecs(qint64(idleSeconds * 1000)));
        f.power.wake();
    } else {
        f.idle.setSecondsSinceLastInput(1000);
        engine.idleTick(0);
        f.clock.setNow(f.clock.now().addMSecs(qint64(idleSeconds * 1000)));
        f.idle.setSecondsSinceLastInput(1);
        engine.idleTick(0);
    }
    QVERIFY(model.pending());
    QCOMPARE(model.title(), title);
    if (!alert.isEmpty()) {
        QCOMPARE(model.alertMessage(), alert);
        QCOMPARE(model.overlayMessage(), overlay);
    }
}

void IdlePromptModelTest::promptDismissKeepsTime()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    IdlePromptModel model(&engine);
    QVERIFY(!model.dismiss()); // Escape with no question is passed on
    engine.start(*task);
    const QDateTime start = engine.currentEntry()->startedAt();
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(900));
    f.power.wake();
    QSignalSpy changed(&model, &IdlePromptModel::changed);

    QVERIFY(model.dismiss());

    QVERIFY(!model.pending());
    QVERIFY(changed.count() >= 1);
    QCOMPARE(engine.currentEntry()->startedAt(), start);
}

QTEST_GUILESS_MAIN(IdlePromptModelTest)
#include "tst_idlepromptmodel.moc"
