// The menu-bar label: its time texts, chip colours, client and task details, the display modes
// and when the tray icon must be drawn again, over a real timer engine.
#include "MenuBarFixture.h"
#include "app/shell/menubar/MenuBarLabelModel.h"

using namespace Qt::StringLiterals;

class MenuBarLabelModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timeTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("secondsText");
        QTest::addRow("zero") << 0.0 << u"0:00"_s << u":00"_s;
        QTest::addRow("59.9 s is cut, not rounded") << 59.9 << u"0:00"_s << u":59"_s;
        QTest::addRow("3 599 s") << 3599.0 << u"0:59"_s << u":59"_s;
        QTest::addRow("3 600 s") << 3600.0 << u"1:00"_s << u":00"_s;
        QTest::addRow("100 h 5 min 7 s") << 100 * 3600.0 + 5 * 60 + 7 << u"100:05"_s << u":07"_s;
        QTest::addRow("no timer") << -1.0 << u"--:--"_s << u":--"_s;
    }

    void timeTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, main);
        QFETCH(QString, secondsText);
        QCOMPARE(MenuBarLabelModel::mainTimeText(seconds), main);
        QCOMPARE(MenuBarLabelModel::secondsText(seconds), secondsText);
    }

    void chipFollowsTheRunningTask_data()
    {
        QTest::addColumn<std::optional<QString>>("taskColour");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QColor>("icon");
        QTest::addRow("white chip, black icon")
            << std::optional(u"#FFFFFF"_s) << u"#FFFFFF"_s << QColor(Qt::black);
        QTest::addRow("black chip, white icon")
            << std::optional(u"#000000"_s) << u"#000000"_s << QColor(Qt::white);
        QTest::addRow("no colour: the default blue")
            << std::optional<QString>() << u"#007AFF"_s << QColor(Qt::white);
        QTest::addRow("not a colour: white icon")
            << std::optional(u"#12345"_s) << u"#12345"_s << QColor(Qt::white);
    }

    void chipFollowsTheRunningTask()
    {
        QFETCH(std::optional<QString>, taskColour);
        QFETCH(QString, chip);
        QFETCH(QColor, icon);
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        MenuBarLabelModel label(&engine, &f.settings, &f.popoverState);
        QCOMPARE(label.chipColorHex(), u"#8E8E93"_s);
        QCOMPARE(label.iconName(), u"play"_s);
        QCOMPARE(label.iconColor(), QColor(Qt::white));
        QCOMPARE(label.mainTimeText() + label.secondsText(), u"--:--:--"_s);

        engine.start(*f.addScopedTask({.name = u"Build"_s, .colorHex = taskColour}));
        f.advance(3725);
        QCOMPARE(label.chipColorHex(), chip);
        QCOMPARE(label.iconName(), u"pause"_s);
        QCOMPARE(label.iconColor(), icon);
        QCOMPARE(label.mainTimeText() + label.secondsText(), u"1:02:05"_s);
        QCOMPARE(label.toolTip(), u"1:02:05"_s);
    }

    void detailsShowTrimmedNames_data()
    {
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("task");
        QTest::addRow("trimmed names")
            << u"  Build \n"_s << u" Harbor "_s << true << u"Harbor"_s << u"Build"_s;
        QTest::addRow("client of spaces") << u" Build "_s << u"   "_s << true << u"No client"_s << u"Build"_s;
        QTest::addRow("no project") << u"Build"_s << QString() << false << u"No client"_s << u"Build"_s;
        QTest::addRow("name of spaces: no details")
            << u"   "_s << u"Harbor"_s << true << QString() << QString();
    }

    void detailsShowTrimmedNames()
    {
        QFETCH(QString, taskName);
        QFETCH(QString, clientName);
        QFETCH(bool, withProject);
        QFETCH(QString, client);
        QFETCH(QString, task);
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        f.settings.setValue(MenuBarLabelModel::showsTaskDetailsKey, true);
        MenuBarLabelModel label(&engine, &f.settings, &f.popoverState);
        Project *project = withProject ? f.addProject(u"Site"_s, f.addClient(clientName)) : nullptr;
        engine.start(*f.addScopedTask({.name = taskName, .project = project}));
        QCOMPARE(label.hasDetails(), !task.isEmpty());
        QCOMPARE(label.clientLabel(), client);
        QCOMPARE(label.taskLabel(), task);

        // The setting turns the details off at once; so does the stop.
        f.settings.setValue(MenuBarLabelModel::showsTaskDetailsKey, false);
        QVERIFY(!label.hasDetails());
        f.settings.setValue(MenuBarLabelModel::showsTaskDetailsKey, true);
        f.advance(5);
        engine.stop();
        QVERIFY(!label.hasDetails());
    }

    void displayModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("showsTime");
        QTest::addColumn<QString>("shown");
        QTest::addRow("current entry") << u"currentEntry"_s << true << u"0:02:10"_s;
        // No totals fetched yet: the whole running time counts towards today.
        QTest::addRow("today total") << u"todayTotal"_s << true << u"0:02:10"_s;
        QTest::addRow("icon only") << u"iconOnly"_s << false << u"--:--:--"_s;
        QTest::addRow("unknown value: current entry") << u"compact"_s << true << u"0:02:10"_s;
    }

    void displayModes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, showsTime);
        QFETCH(QString, shown);
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        f.settings.setValue(u"menuBarDisplayMode"_s, mode);
        MenuBarLabelModel label(&engine, &f.settings, &f.popoverState);
        engine.start(*f.addScopedTask({.name = u"Build"_s}));
        f.advance(130);
        QCOMPARE(label.showsTime(), showsTime);
        QCOMPARE(label.mainTimeText() + label.secondsText(), shown);
        QCOMPARE(engine.runningSecondsSinceTotalsRefresh(), 130.0);
    }

    void todayTotalShowsWithoutATimer()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        f.settings.setValue(u"menuBarDisplayMode"_s, u"todayTotal"_s);
        MenuBarLabelModel label(&engine, &f.settings, &f.popoverState);
        QCOMPARE(engine.runningSecondsSinceTotalsRefresh(), 0.0);
        QCOMPARE(label.mainTimeText() + label.secondsText(), u"0:00:00"_s);
    }

    void iconIsDrawnAgainOnlyWhenTheChipChanges()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        MenuBarLabelModel label(&engine, &f.settings, &f.popoverState);
        QSignalSpy chip(&label, &MenuBarLabelModel::chipChanged);
        f.popoverState.setOpen(true);
        QCOMPARE(chip.count(), 1);
        QVERIFY(label.isHighlighted());
        f.popoverState.setOpen(true);
        QCOMPARE(chip.count(), 1);

        engine.start(*f.addScopedTask({.name = u"Build"_s, .colorHex = u"#34C759"_s}));
        QCOMPARE(chip.count(), 2);
        // Time passing and unrelated saves redraw the tooltip, not the icon.
        QSignalSpy label1(&label, &MenuBarLabelModel::labelChanged);
        f.addScopedTask({.name = u"Other"_s});
        QTRY_VERIFY(label1.count() > 0);
        QCOMPARE(chip.count(), 2);
        f.popoverState.setOpen(false);
        QCOMPARE(chip.count(), 3);
    }
};

QTEST_MAIN(MenuBarLabelModelTest)
#include "tst_menubarlabelmodel.moc"
