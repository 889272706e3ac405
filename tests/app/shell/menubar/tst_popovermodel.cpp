// The popover's task list against a real store and timer engine: which tasks, in which order,
// the search, the keyboard selection, the stopped totals and the stored size.
#include "MenuBarFixture.h"
#include "app/shell/menubar/PopoverModel.h"
#include "app/shell/menubar/PopoverSize.h"
#include "timer/StoppedDurations.h"

using namespace Qt::StringLiterals;

namespace {

QStringList names(PopoverModel &model)
{
    QStringList result;
    for (int row = 0; row < model.count(); ++row)
        result.append(
            model.tasks()->data(model.tasks()->index(row), PopoverTaskListModel::NameRole).toString());
    return result;
}

QString timeText(PopoverModel &model, int row)
{
    return model.tasks()->data(model.tasks()->index(row), PopoverTaskListModel::TimeTextRole).toString();
}

} // namespace

class PopoverModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheUsersTasksOfTheWorkspaceMostRecentFirst()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        f.addScopedTask({.name = u"Older"_s, .usedMinutesAgo = 90});
        f.addScopedTask({.name = u"Newest"_s, .usedMinutesAgo = 5});
        f.addScopedTask({.name = u"Other user"_s, .user = f.otherId});
        f.addScopedTask({.name = u"Other workspace"_s, .workspace = f.otherId});
        f.addScopedTask({.name = u"Archived"_s, .archived = true});
        f.addScopedTask({.name = u"Via project"_s,
            .project = f.addProject(u"Site"_s),
            .usedMinutesAgo = 30,
            .noWorkspace = true});
        f.addScopedTask({.name = u"Project elsewhere"_s,
            .project = f.addProject(u"Far"_s, nullptr, f.otherId),
            .noWorkspace = true});
        PopoverModel model(&engine, &f.popoverState);
        QCOMPARE(names(model), (QStringList {u"Newest"_s, u"Via project"_s, u"Older"_s}));

        // Starting a task moves it up; archiving removes it; rows change in place, never by a reset.
        QSignalSpy resets(model.tasks(), &QAbstractItemModel::modelReset);
        TaskItem *older = engine.modelContext()
                              .fetch<TaskItem>({[](const TaskItem &t) { return t.name() == u"Older"_s; }})
                              .front();
        engine.start(*older);
        QCOMPARE(names(model).first(), u"Older"_s);
        older->setArchived(true);
        engine.modelContext().save(u"archive"_s);
        QCOMPARE(names(model), (QStringList {u"Newest"_s, u"Via project"_s}));
        QCOMPARE(resets.count(), 0);

        engine.setCurrentUserId(std::nullopt);
        QCOMPARE(model.count(), 0);
    }

    void searchMatchesNameProjectClientNoteAndStage_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("name") << u"design"_s << QStringList {u"Design review"_s};
        QTest::addRow("letter case") << u"DESIGN"_s << QStringList {u"Design review"_s};
        QTest::addRow("project") << u"websi"_s << QStringList {u"Design review"_s, u"Copy"_s};
        QTest::addRow("client only") << u"harbor"_s << QStringList {u"Design review"_s, u"Copy"_s};
        QTest::addRow("note") << u"invoice"_s << QStringList {u"Admin"_s};
        QTest::addRow("stage") << u"discovery"_s << QStringList {u"Research"_s};
        QTest::addRow("a lone space")
            << u" "_s << QStringList {u"Design review"_s, u"Admin"_s, u"Research"_s};
        QTest::addRow("no match") << u"zzz"_s << QStringList {};
    }

    void searchMatchesNameProjectClientNoteAndStage()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        Project *website = f.addProject(u"Website"_s, f.addClient(u"Harbor"_s));
        f.addScopedTask({.name = u"Design review"_s, .project = website, .usedMinutesAgo = 1});
        f.addScopedTask({.name = u"Copy"_s, .project = website, .usedMinutesAgo = 2});
        f.addScopedTask({.name = u"Admin"_s, .usedMinutesAgo = 3, .note = u"Send INVOICES"_s});
        f.addScopedTask({.name = u"Research"_s, .usedMinutesAgo = 4, .stageName = u"Early discovery"_s});
        PopoverModel model(&engine, &f.popoverState);
        QCOMPARE(model.sectionTitle(), u"RECENT TASKS"_s);
        QCOMPARE(model.emptyText(), u"No tasks yet."_s);
        model.setSearchText(query);
        QCOMPARE(names(model), expected);
        QCOMPARE(model.sectionTitle(), u"MATCHING TASKS"_s);
        QCOMPARE(model.emptyText(), u"No results."_s);
    }

    void keyboardSelection_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("selected");
        QTest::addRow("down on a fresh list: first") << 3 << u"D"_s << 0;
        QTest::addRow("up on a fresh list: last") << 3 << u"U"_s << 2;
        QTest::addRow("down stays on the last") << 3 << u"DDDDD"_s << 2;
        QTest::addRow("up stays on the first") << 3 << u"DDUUU"_s << 0;
        QTest::addRow("empty list: down clears") << 0 << u"D"_s << -1;
        QTest::addRow("empty list: up clears") << 0 << u"U"_s << -1;
    }

    void keyboardSelection()
    {
        QFETCH(int, tasks);
        QFETCH(QString, keys);
        QFETCH(int, selected);
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        for (int i = 0; i < tasks; ++i)
            f.addScopedTask({.name = u"Task %1"_s.arg(i), .usedMinutesAgo = i});
        PopoverModel model(&engine, &f.popoverState);
        for (QChar key : keys)
            QVERIFY(key == u'D' ? model.moveSelectionDown() : model.moveSelectionUp());
        QCOMPARE(model.selectedIndex(), selected);
    }

    void returnTogglesTheSelectedTaskAndEscapeClearsTheSearch()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        f.addScopedTask({.name = u"Design"_s, .usedMinutesAgo = 1});
        f.addScopedTask({.name = u"Copy"_s, .usedMinutesAgo = 2});
        PopoverModel model(&engine, &f.popoverState);
        QVERIFY(!model.activateSelection());
        QVERIFY(!model.clearSearch());

        model.setSearchText(u"co"_s);
        model.moveSelectionDown();
        QVERIFY(model.activateSelection());
        QCOMPARE(engine.currentTaskName(), u"Copy"_s);
        QCOMPARE(model.selectedIndex(), -1);

        // Typing clears the selection; Escape empties the search and the selection.
        model.moveSelectionDown();
        model.setSearchText(u"cop"_s);
        QCOMPARE(model.selectedIndex(), -1);
        model.moveSelectionDown();
        QVERIFY(model.clearSearch());
        QCOMPARE(model.searchText(), QString());
        QCOMPARE(model.selectedIndex(), -1);

        // Return on the running task stops it.
        f.advance(120);
        model.setSearchText(u"copy"_s);
        model.moveSelectionDown();
        QVERIFY(model.activateSelection());
        QVERIFY(!engine.isRunning());
    }

    void stoppedTotalsRefreshWhileOpenOrOnTheNextOpening()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        TaskItem *design = f.addScopedTask({.name = u"Design"_s});
        f.addFinishedEntry(design, 3600);
        PopoverModel model(&engine, &f.popoverState);
        f.popoverState.setOpen(true);
        QCOMPARE(timeText(model, 0), u"01:00"_s);

        // Open: a stop shows at once.
        engine.start(*design);
        f.advance(600);
        QCOMPARE(timeText(model, 0), u"01:10"_s);
        engine.stop();
        QCOMPARE(timeText(model, 0), u"01:10"_s);
        QVERIFY(!model.stoppedDurationsDirty());

        // Closed: the stop waits for the next opening.
        f.popoverState.setOpen(false);
        engine.start(*design);
        f.advance(1200);
        engine.stop();
        QVERIFY(model.stoppedDurationsDirty());
        QCOMPARE(timeText(model, 0), u"01:10"_s);
        f.popoverState.setOpen(true);
        QCOMPARE(timeText(model, 0), u"01:30"_s);
    }

    void rowTimeAddsTheRunningTimeOfItsOwnTaskOnly()
    {
        MenuBarFixture f;
        TimerEngine &engine = f.signedInEngine();
        TaskItem *design = f.addScopedTask({.name = u"Design"_s, .usedMinutesAgo = 1});
        TaskItem *copy = f.addScopedTask({.name = u"Copy"_s, .usedMinutesAgo = 2});
        f.addFinishedEntry(design, 3600);
        f.addFinishedEntry(copy, 59);
        PopoverModel model(&engine, &f.popoverState);
        f.popoverState.setOpen(true);
        QCOMPARE(timeText(model, 1), u"00:00"_s);

        engine.start(*design);
        f.advance(125);
        const auto running = [&](int row) {
            return model.tasks()->data(model.tasks()->index(row), PopoverTaskListModel::RunningRole).toBool();
        };
        QCOMPARE(names(model).first(), u"Design"_s);
        QVERIFY(running(0));
        QCOMPARE(timeText(model, 0), u"01:02"_s);
        QVERIFY(!running(1));
        QCOMPARE(timeText(model, 1), u"00:00"_s);
    }

    void stoppedDurationsCountOnlyFinishedEntriesInScope()
    {
        MenuBarFixture f;
        f.signedInEngine();
        TaskItem *design = f.addScopedTask({.name = u"Design"_s});
        TaskItem *copy = f.addScopedTask({.name = u"Copy"_s});
        std::vector<TimeEntry *> entries {f.addFinishedEntry(design, 100), f.addFinishedEntry(design, 50),
            f.addFinishedEntry(copy, 30), f.addFinishedEntry(copy, 1000, 300, f.otherId),
            f.addFinishedEntry(copy, 1000, 300, std::nullopt, f.otherId), f.addFinishedEntry(nullptr, 70)};
        TimeEntry::Values running;
        running.task = design;
        running.startedAt = f.clock.now().addSecs(-500);
        running.userId = f.userId;
        running.workspaceId = f.workspaceId;
        entries.push_back(f.context().insert(TimeEntry::make(running)));

        const QHash<QUuid, double> totals = stoppedDurationsByTask(entries, f.workspaceId, f.userId);
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals.value(design->id()), 150.0);
        QCOMPARE(totals.value(copy->id()), 30.0);
        QVERIFY(stoppedDurationsByTask(entries, f.workspaceId, std::nullopt).isEmpty());
    }

    void resizeKeepsWithinBounds_data()
    {
        QTest::addColumn<QList<QPointF>>("drag");
        QTest::addColumn<QSizeF>("expected");
        QTest::addRow("far left") << QList<QPointF> {{-900, 0}} << QSizeF(280, 460);
        QTest::addRow("far right") << QList<QPointF> {{900, 0}} << QSizeF(600, 460);
        QTest::addRow("far up") << QList<QPointF> {{0, -900}} << QSizeF(320, 300);
        QTest::addRow("far down") << QList<QPointF> {{0, 900}} << QSizeF(320, 800);
        QTest::addRow("past the limit and back") << QList<QPointF> {{900, 0}, {880, 0}} << QSizeF(580, 460);
        QTest::addRow("in steps") << QList<QPointF> {{10, 5}, {30, 15}} << QSizeF(350, 475);
    }

    void resizeKeepsWithinBounds()
    {
        QFETCH(QList<QPointF>, drag);
        QFETCH(QSizeF, expected);
        MenuBarFixture f;
        PopoverSize size(&f.settings);
        QCOMPARE(QSizeF(size.width(), size.height()), QSizeF(320, 460));
        for (const QPointF &translation : drag)
            size.dragTo(translation.x(), translation.y());
        size.endDrag();
        QCOMPARE(QSizeF(size.width(), size.height()), expected);
        // A restart reads the stored size.
        PopoverSize again(&f.settings);
        QCOMPARE(QSizeF(again.width(), again.height()), expected);
    }

    void storedSizesOutOfRangeAreReadWithinBounds()
    {
        MenuBarFixture f;
        f.settings.setValue(u"popoverWidth"_s, 0.0);
        f.settings.setValue(u"popoverHeight"_s, qint64(5000));
        PopoverSize size(&f.settings);
        QCOMPARE(QSizeF(size.width(), size.height()), QSizeF(280, 800));
        // Only the grip writes.
        QCOMPARE(f.settings.real(u"popoverWidth"_s), std::optional(0.0));
        size.dragTo(1, -1);
        QCOMPARE(f.settings.real(u"popoverWidth"_s), std::optional(281.0));
        QCOMPARE(f.settings.real(u"popoverHeight"_s), std::optional(799.0));
    }
};

QTEST_MAIN(PopoverModelTest)
#include "tst_popovermodel.moc"
