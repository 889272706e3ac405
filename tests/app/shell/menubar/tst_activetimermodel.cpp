// The active timer panel over a real timer engine: its faces, the resume task of the signed-in
// scope with today's total, the roll-up of the stopped clock on the test clock, and note editing.
#include "MenuBarFixture.h"
#include "app/shell/menubar/ActiveTimerModel.h"

using namespace Qt::StringLiterals;

using Face = ActiveTimerModel::Face;

class ActiveTimerModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facesAndTheTaskShown()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        ActiveTimerModel panel(&engine);
        QCOMPARE(panel.face(), Face::NoTimer);

        // Tasks of other scopes are never offered.
        f.addScopedTask({.name = u"Elsewhere"_s, .usedMinutesAgo = 1, .workspace = f.otherId});
        f.addScopedTask({.name = u"Someone else's"_s, .usedMinutesAgo = 1, .user = f.otherId});
        QCOMPARE(panel.face(), Face::NoTimer);

        Project *site = f.addProject(u"Site"_s, f.addClient(u"Harbor"_s));
        TaskItem *design = f.addScopedTask({.name = u"Design"_s, .project = site, .usedMinutesAgo = 5});
        QCOMPARE(panel.face(), Face::Stopped);
        QCOMPARE(panel.taskName(), u"Design"_s);
        QCOMPARE(panel.contextLine(), u"Harbor · Site"_s);

        engine.start(*design);
        f.advance(3725);
        QCOMPARE(panel.face(), Face::Running);
        QCOMPARE(panel.clockText(), u"01:02:05"_s);

        // The last stopped task is offered only while it is in the signed-in scope.
        f.advance(5);
        engine.stop();
        TaskItem *copy = f.addScopedTask({.name = u"Copy"_s, .usedMinutesAgo = 600});
        QCOMPARE(panel.taskName(), u"Design"_s);
        engine.setCurrentWorkspaceId(f.otherId);
        QCOMPARE(panel.face(), Face::Stopped);
        QCOMPARE(panel.taskName(), u"Elsewhere"_s);
        engine.setCurrentWorkspaceId(f.workspaceId);
        design->setArchived(true);
        f.context().save(u"archive"_s);
        QCOMPARE(panel.taskName(), copy->name());

        panel.resume();
        QCOMPARE(engine.currentTaskName(), u"Copy"_s);
        QCOMPARE(panel.face(), Face::Running);
    }

    void restingClockShowsTodaysTotalOfTheUsersEntries()
    {
        MenuBarFixture f;
        f.clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(15, 0)));
        TimerEngine &engine = f.signedInEngine();
        TaskItem *design = f.addScopedTask({.name = u"Design"_s});
        f.addFinishedEntry(design, 600, 120);
        f.addFinishedEntry(design, 300, 60);
        f.addFinishedEntry(design, 900, 60 * 24);
        f.addFinishedEntry(design, 1000, 90, f.otherId);
        f.addFinishedEntry(design, 1000, 90, std::nullopt, f.otherId);
        ActiveTimerModel panel(&engine);
        QCOMPARE(panel.animatedElapsed(), 900.0);
        QCOMPARE(panel.clockText(), u"00:15:00"_s);
    }

    void stopRollsTheClockUpToTheRoundedLength_data()
    {
        QTest::addColumn<qint64>("roundingMinutes");
        QTest::addColumn<double>("final");
        QTest::addColumn<bool>("rolls");
        QTest::addRow("rounding 15") << qint64(15) << 900.0 << true;
        QTest::addRow("no rounding") << qint64(0) << 430.0 << false;
    }

    void stopRollsTheClockUpToTheRoundedLength()
    {
        QFETCH(qint64, roundingMinutes);
        QFETCH(double, final);
        QFETCH(bool, rolls);
        MenuBarFixture f;
        f.settings.setValue(u"timeRoundingMinutes"_s, roundingMinutes);
        TimerEngine &engine = f.signedInEngine();
        ActiveTimerModel panel(&engine);
        engine.start(*f.addScopedTask({.name = u"Design"_s}));
        f.advance(7 * 60 + 10);
        engine.stop();
        QCOMPARE(panel.face(), Face::Stopped);
        QCOMPARE(panel.animatedElapsed(), 430.0);
        QCOMPARE(panel.isRollingUp(), rolls);
        if (!rolls)
            return;

        f.clock.advance(350);
        QTRY_VERIFY(panel.animatedElapsed() > 430.0);
        QVERIFY(panel.animatedElapsed() < final);
        // Ease-out: past the middle of the way at half the time.
        QVERIFY(panel.animatedElapsed() > 430.0 + (final - 430.0) / 2);
        f.clock.advance(350);
        QTRY_COMPARE(panel.animatedElapsed(), final);
        QVERIFY(!panel.isRollingUp());
        QCOMPARE(panel.clockText(), u"00:15:00"_s);
    }

    void onlyTypingWritesTheNoteOfTheLoadedEntry()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        TaskItem *design = f.addScopedTask({.name = u"Design"_s});
        TaskItem *copy = f.addScopedTask({.name = u"Copy"_s});
        engine.start(*design, u"Header"_s);
        TimeEntry *first = engine.currentEntry();
        first->setNeedsSync(false);
        ActiveTimerModel panel(&engine);

        // Loading is not an edit.
        QCOMPARE(panel.noteText(), u"Header"_s);
        QVERIFY(!first->needsSync());

        QSignalSpy reloads(&panel, &ActiveTimerModel::noteTextChanged);
        panel.editNote(u"Header!"_s);
        QCOMPARE(first->note(), u"Header!"_s);
        QVERIFY(first->needsSync());
        panel.editNote(u"Header!"_s);
        QCOMPARE(reloads.count(), 1);

        // A switch loads the new entry's note and writes nothing anywhere.
        f.advance(60);
        first->setNeedsSync(false);
        engine.start(*copy, u"Draft"_s);
        TimeEntry *second = engine.currentEntry();
        second->setNeedsSync(false);
        QCOMPARE(panel.noteText(), u"Draft"_s);
        QCOMPARE(first->note(), u"Header!"_s);
        QVERIFY(!second->needsSync());

        // A stop keeps the stopped entry's note.
        f.advance(60);
        engine.stop();
        QCOMPARE(panel.noteText(), QString());
        QCOMPARE(second->note(), u"Draft"_s);
        // Typing with nothing running writes to no entry.
        panel.editNote(u"late"_s);
        QCOMPARE(second->note(), u"Draft"_s);
    }
};

QTEST_MAIN(ActiveTimerModelTest)
#include "tst_activetimermodel.moc"
