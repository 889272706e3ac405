// What the ledger's views show, decided in C++: day cards against the work-day target, the task
// filter of the picker and sheet, the proposal's match line, and the tracking sheet's choices.
#include "LedgerFixture.h"

#include "models/Client.h"
#include "models/Project.h"
#include "ui/tracking/ledger/CalendarMatcher.h"
#include "ui/tracking/ledger/CalendarTrackingSheetModel.h"
#include "ui/tracking/ledger/DayCardRules.h"
#include "ui/tracking/ledger/LedgerRowsModel.h"
#include "ui/tracking/ledger/TaskOptionsModel.h"

class LedgerViewModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void durationText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("59 s") << 59.0 << u"—"_s;
        QTest::addRow("a minute") << 60.0 << u"1m"_s;
        QTest::addRow("59 min") << 3599.0 << u"59m"_s;
        QTest::addRow("an hour") << 3600.0 << u"1h 0m"_s;
        QTest::addRow("125 min") << 7500.0 << u"2h 5m"_s;
        QTest::addRow("negative") << -30.0 << u"—"_s;
    }

    void durationText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(DayCardRules::durationText(seconds), text);
    }

    void workTarget_data()
    {
        QTest::addColumn<QDate>("day"); // 2026-03-01 is a Sunday
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("breakMinutes");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("fill");
        QTest::addColumn<bool>("over");
        const QDate monday(2026, 3, 2);
        QTest::addRow("full day, not over")
            << monday << 9 << 17 << 0 << u"1,1,1,1,1,1,1"_s << 28800.0 << 1.0 << false;
        QTest::addRow("three seconds over")
            << monday << 9 << 17 << 0 << u"1,1,1,1,1,1,1"_s << 28803.0 << 1.0 << true;
        QTest::addRow("end before start") << monday << 17 << 9 << 0 << u"1"_s << 1800.0 << 0.5 << false;
        QTest::addRow("break floors at 30 min")
            << monday << 9 << 17 << 600 << u"1"_s << 1800.0 << 1.0 << false;
        QTest::addRow("Sunday off, time tracked")
            << QDate(2026, 3, 1) << 9 << 17 << 0 << u"0,1,1,1,1,1,0"_s << 40000.0 << 0.18 << false;
        QTest::addRow("Saturday off, nothing")
            << QDate(2026, 3, 7) << 9 << 17 << 0 << u"0,1,1,1,1,1,0"_s << 0.0 << 0.0 << false;
        QTest::addRow("short mask counts as work")
            << QDate(2026, 3, 7) << 9 << 17 << 0 << u"1,,0"_s << 14400.0 << 0.5 << false;
        QTest::addRow("spaced item is not 1")
            << monday << 9 << 17 << 0 << u"1, 1"_s << 14400.0 << 0.18 << false;
    }

    void workTarget()
    {
        QFETCH(QDate, day);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, breakMinutes);
        QFETCH(QString, mask);
        QFETCH(double, duration);
        QFETCH(double, fill);
        QFETCH(bool, over);
        const std::optional<double> expected = DayCardRules::expectedSeconds(
            day.startOfDay(QTimeZone::utc()), QTimeZone::utc(), {start, end, breakMinutes, mask});
        QVERIFY(qAbs(DayCardRules::fillFraction(duration, expected) - fill) < 1e-9);
        QCOMPARE(DayCardRules::isOverTarget(duration, expected), over);
    }

    void taskFilterSearchesNamesProjectsAndClients()
    {
        LedgerFixture f;
        f.make();
        Client *harbor = f.context().insert(Client::make({.name = u"Harbor"_s}));
        Project *site = f.context().insert(Project::make({.name = u"Website"_s, .client = harbor}));
        std::vector<TaskItem *> tasks {f.task(u"Design"_s, site), f.task(u"café"_s), f.task(u"Copy"_s, site)};
        for (int i = 0; i < 30; ++i)
            tasks.push_back(f.task(u"Task %1"_s.arg(i)));
        using Filter = TaskOptionsModel;
        QCOMPARE(Filter::filteredCalendarTasks(tasks, u"HARBOR"_s),
            (std::vector<TaskItem *> {tasks[0], tasks[2]}));
        QCOMPARE(Filter::filteredCalendarTasks(tasks, u"  web  "_s).size(), size_t(2));
        QVERIFY(Filter::filteredCalendarTasks(tasks, u"cafe"_s).empty()); // no accent folding here
        QCOMPARE(
            Filter::filteredCalendarTasks(tasks, u" \n"_s).size(), size_t(TaskOptionsModel::visibleLimit));
        QCOMPARE(
            Filter::filteredCalendarTasks(tasks, u"task"_s).size(), size_t(TaskOptionsModel::visibleLimit));
        QCOMPARE(TaskOptionsModel::taskPath(*tasks[0]), u"Harbor / Website"_s);
        QCOMPARE(TaskOptionsModel::taskPath(*tasks[1]), QString());
    }

    void proposalMatchLine()
    {
        LedgerFixture f;
        f.make();
        Project *bare = f.context().insert(Project::make({.name = u"Website"_s}));
        CalendarStartPrompt prompt;
        QCOMPARE(LedgerRowsModel::matchText(prompt), u"No task/project chosen yet"_s);
        prompt.suggestedProject = bare;
        QCOMPARE(LedgerRowsModel::matchText(prompt), u"Will create task in Website"_s);
        prompt.suggestedTask = f.task(u"Review"_s);
        QCOMPARE(LedgerRowsModel::matchText(prompt), u"Matched task: Review"_s);
        prompt.suggestedTask = f.task(u"Review"_s, bare);
        QCOMPARE(LedgerRowsModel::matchText(prompt), u"Matched task: Review • Website"_s);
    }

    void trackingSheetFollowsItsChoice()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *current = f.task(u"Build"_s);
        TaskItem *standup = f.task(u"Standup"_s);
        f.calendar->setEvents({LedgerFixture::event(u"s"_s, u"Standup"_s, f.now().addSecs(600)),
            LedgerFixture::event(u"x"_s, u"Offsite"_s, f.now().addSecs(1200))});
        QSignalSpy indexed(&model.matcher(), &CalendarMatcher::indexChanged);
        model.appear();
        QVERIFY(indexed.wait(2000));
        CalendarTrackingSheetModel sheet(model);

        model.openProposal(u"x"_s); // nothing matches: a new task named after the meeting
        QVERIFY(sheet.isOpen());
        QVERIFY(!sheet.isAutomatic());
        QCOMPARE(sheet.heading(), u"Start from calendar"_s);
        QVERIFY(sheet.newTaskMode());
        QCOMPARE(sheet.taskName(), u"Offsite"_s);
        QCOMPARE(sheet.primaryButtonTitle(), u"Create & start"_s);
        sheet.setTaskName(u"   "_s);
        QVERIFY(!sheet.canSubmit());
        sheet.setNewTaskMode(false); // no task chosen, none suggested
        QVERIFY(!sheet.canSubmit());
        sheet.setNewTaskMode(true);
        QCOMPARE(sheet.taskName(), u"   "_s); // each mode keeps what was typed
        sheet.cancel();
        QVERIFY(!sheet.isOpen());

        f.timer.engine->start(*current);
        model.openProposal(u"s"_s);
        QVERIFY(!sheet.newTaskMode());
        QCOMPARE(sheet.selectedTask(), standup);
        QCOMPARE(sheet.primaryButtonTitle(), u"Switch timer"_s);
        QCOMPARE(sheet.warningText(),
            u"This will stop the current timer for \"Build\" and switch to this meeting."_s);
        sheet.setNote(u"  "_s);
        QCOMPARE(sheet.effectiveNote(), u"Calendar: Standup"_s);
        sheet.setNote(u"  Daily sync "_s);
        sheet.submitPrimary();
        QCOMPARE(f.timer.engine->currentEntry()->task(), standup);
        QCOMPARE(f.timer.engine->currentEntry()->note(), u"Daily sync"_s);
        QVERIFY(!sheet.isOpen());
    }
};

QTEST_MAIN(LedgerViewModelsTest)
#include "tst_ledgerviewmodels.moc"
