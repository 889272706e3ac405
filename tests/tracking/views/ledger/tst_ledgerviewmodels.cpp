// What the ledger's views show, decided in C++: day cards against the work-day target, the task
// filter of the picker and sheet, the proposal's match line, the tracking sheet's choices, and the
// entry rows the list keeps across reloads with the commands they hand to the ledger.
#include "LedgerFixture.h"

#include "calendar/CalendarMatcher.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/UuidText.h"
#include "tracking/views/ledger/CalendarTrackingSheetModel.h"
#include "tracking/views/ledger/DayCardRules.h"
#include "tracking/views/ledger/DayCardsModel.h"
#include "tracking/views/ledger/LedgerRowsModel.h"
#include "tracking/views/ledger/TaskOptionsModel.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"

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
        prompt.setSuggestedProject(bare);
        QCOMPARE(LedgerRowsModel::matchText(prompt), u"Will create task in Website"_s);
        prompt.setSuggestedTask(f.task(u"Review"_s));
        QCOMPARE(LedgerRowsModel::matchText(prompt), u"Matched task: Review"_s);
        prompt.setSuggestedTask(f.task(u"Review"_s, bare));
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
        // The index may be done before the wait starts.
        QTRY_VERIFY_WITH_TIMEOUT(!indexed.isEmpty(), 10000);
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

    // Objects deleted while a sheet is open or the ledger is hidden are never reached through what
    // was held: the sheet's suggestion reads as none, the hidden snapshot lets go of its entries.
    void heldObjectsDeletedMeanwhileAreNotUsed()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *standup = f.task(u"Standup"_s);
        TimeEntry *entry = f.entry({.start = f.at(8, 0), .task = f.task(u"Build"_s)});
        f.calendar->setEvents({LedgerFixture::event(u"s"_s, u"Standup"_s, f.now().addSecs(600))});
        QSignalSpy indexed(&model.matcher(), &CalendarMatcher::indexChanged);
        model.appear();
        // The index may be done before the wait starts.
        QTRY_VERIFY_WITH_TIMEOUT(!indexed.isEmpty(), 10000);
        CalendarTrackingSheetModel sheet(model);
        model.openProposal(u"s"_s);
        QCOMPARE(sheet.selectedTask(), standup);

        f.context().remove(standup);
        f.context().save(u"deleted on another device"_s);
        QCOMPARE(model.calendarClickPrompt()->suggestedTask(), nullptr);
        QCOMPARE(sheet.selectedTask(), nullptr);
        QVERIFY(!sheet.canSubmit());
        sheet.submitPrimary();
        QVERIFY(!f.timer.engine->isRunning());
        sheet.cancel();

        const TimeEntry *held = entry;
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));
        model.disappear();
        f.context().remove(entry);
        f.context().save(u"deleted while hidden"_s);
        const auto holds = [held](const std::vector<TimeEntry *> &entries) {
            return std::find(entries.begin(), entries.end(), held) != entries.end();
        };
        QVERIFY(!holds(model.snapshot().selectedDayEntries));
        QVERIFY(!holds(model.snapshot().orderedSelectedDayEntries));
        QVERIFY(!holds(model.displayedEntries()));
        model.appear();
        QVERIFY(model.snapshot().selectedDayEntries.empty());
    }

    // An entry added for a coming day can be reached: its day card opens; an empty coming day's
    // card stays disabled.
    void aFutureDayWithEntriesCanBeSelected()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *planned = f.entry({.start = f.at(9, 0, 1), .task = f.task(u"Design"_s)});
        TrackingLedgerViewModel viewModel(model);
        model.appear();
        DayCardsModel &days = *viewModel.days();
        int plannedRow = -1;
        int emptyRow = -1;
        for (int row = 0; row < days.rowCount(); ++row) {
            const QModelIndex index = days.index(row);
            const int day = index.data(days.roleNames().key("dayNumber")).toInt();
            const bool disabled = index.data(days.roleNames().key("isDisabled")).toBool();
            if (day == 5) {
                plannedRow = row;
                QVERIFY(!disabled);
            } else if (day == 6) {
                emptyRow = row;
                QVERIFY(disabled);
            }
        }
        QVERIFY(plannedRow >= 0 && emptyRow >= 0);
        days.select(emptyRow);
        QCOMPARE(model.selectedDay(), QDate(2026, 3, 4));
        days.select(plannedRow);
        QCOMPARE(model.selectedDay(), QDate(2026, 3, 5));
        QCOMPARE(viewModel.rows()->count(), 1);
        QVERIFY(viewModel.rows()->rowFor(planned->id()));
    }

    // A save that leaves the strip's days as they were updates the cards' figures in place (a reset
    // makes every card of the strip again); a new day resets the strip.
    void dayCardsUpdateInPlaceWhileTheirDaysHold()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *design = f.task(u"Design"_s);
        f.entry({.start = f.at(8, 0), .task = design});
        TrackingLedgerViewModel viewModel(model);
        model.appear();
        DayCardsModel &days = *viewModel.days();
        const int durationRole = days.roleNames().key("durationText");
        const auto todayRow = [&] {
            for (int row = 0; row < days.rowCount(); ++row) {
                if (days.index(row).data(days.roleNames().key("dayNumber")).toInt() == 4)
                    return row;
            }
            return -1;
        };
        const int row = todayRow();
        QVERIFY(row >= 0);
        QCOMPARE(days.index(row).data(durationRole).toString(), u"1h 0m"_s);
        const int cards = days.rowCount();

        QSignalSpy resets(&days, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&days, &QAbstractItemModel::dataChanged);
        f.entry({.start = f.at(6, 0), .task = design});
        QCOMPARE(resets.count(), 0);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(days.rowCount(), cards);
        QCOMPARE(days.index(row).data(durationRole).toString(), u"2h 0m"_s);

        f.entry({.start = f.at(9, 0, -20), .task = design});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(days.rowCount(), cards + 1);
        QCOMPARE(days.index(todayRow()).data(durationRole).toString(), u"2h 0m"_s);
    }

    // A running timer moves its day's card on with each new minute, in place and without a new
    // snapshot, to what a snapshot made then would show; no other card changes, nor does any while
    // the ledger is hidden. Across midnight the card that moves is the day the entry started on.
    void runningDayCardFollowsTheTimer_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addRow("today") << QTime(10, 0);
        QTest::addRow("across midnight") << QTime(23, 57);
    }

    void runningDayCardFollowsTheTimer()
    {
        QFETCH(QTime, start);
        LedgerFixture f;
        f.timer.clock.setNow(QDateTime(QDate(2026, 3, 4), start, f.zone).toUTC());
        TrackingLedgerModel &model = f.make();
        f.timer.engine->start(*f.task(u"Build"_s));
        TrackingLedgerViewModel viewModel(model);
        model.appear();
        DayCardsModel &days = *viewModel.days();
        const int durationRole = days.roleNames().key("durationText");
        const auto rowOf = [&](int dayNumber) {
            for (int row = 0; row < days.rowCount(); ++row) {
                if (days.index(row).data(days.roleNames().key("dayNumber")).toInt() == dayNumber)
                    return row;
            }
            return -1;
        };
        const int running = rowOf(4);
        const int next = rowOf(5);
        QVERIFY(running >= 0 && next >= 0);
        const auto text = [&](int row) { return days.index(row).data(durationRole).toString(); };
        QCOMPARE(text(running), u"—"_s);

        // The running row's clock ticks every second on the ticker the strip follows too.
        QSignalSpy ticks(viewModel.rows()->rowFor(f.timer.engine->currentEntry()->id()),
            &LedgerEntryRowModel::durationTextChanged);
        const auto passes = [&](qint64 seconds) {
            f.timer.clock.advance(seconds * 1000);
            ticks.clear();
            return ticks.wait(1500);
        };
        QSignalSpy changes(&days, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&days, &QAbstractItemModel::modelReset);
        QSignalSpy snapshots(&model, &TrackingLedgerModel::snapshotChanged);

        QVERIFY(passes(74));
        QCOMPARE(text(running), u"1m"_s);
        QVERIFY(passes(315));
        QCOMPARE(text(running), u"6m"_s);
        QVERIFY(passes(20));
        QCOMPARE(text(running), u"6m"_s);
        QCOMPARE(changes.count(), 2);
        for (const QList<QVariant> &change : std::as_const(changes)) {
            QCOMPARE(change.at(0).toModelIndex().row(), running);
            QCOMPARE(change.at(1).toModelIndex().row(), running);
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(snapshots.count(), 0);
        QCOMPARE(text(next), u"—"_s);

        model.disappear();
        changes.clear();
        QVERIFY(passes(120));
        QCOMPARE(changes.count(), 0);
        // Shown again, a new snapshot; across midnight its strip starts a day later.
        model.appear();
        QCOMPARE(text(rowOf(4)), u"8m"_s);
        QCOMPARE(text(rowOf(5)), u"—"_s);
    }

    // A reload keeps each shown entry's row model, and with it the row's state, and moves rows
    // rather than resetting the list; a deleted entry's row goes.
    void rowModelsLastAsLongAsTheirEntries()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *design = f.task(u"Design"_s);
        TimeEntry *early = f.entry({.start = f.at(7, 0), .task = design});
        TimeEntry *late = f.entry({.start = f.at(8, 30), .task = design});
        TrackingLedgerViewModel viewModel(model);
        model.appear();
        LedgerRowsModel &rows = *viewModel.rows();
        QCOMPARE(rows.count(), 2);
        QPointer<LedgerEntryRowModel> earlyRow = rows.rowFor(early->id());
        QPointer<LedgerEntryRowModel> lateRow = rows.rowFor(late->id());
        QVERIFY(earlyRow && lateRow);
        QCOMPARE(rows.data(rows.index(0), LedgerRowsModel::RowRole).value<QObject *>(), lateRow.data());
        lateRow->tap();
        QVERIFY(lateRow->expanded());
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);

        TimeEntry *latest = f.entry({.start = f.at(9, 15), .task = design});
        model.reloadDisplayedEntries();
        QCOMPARE(rows.count(), 3);
        QCOMPARE(rows.rowFor(early->id()), earlyRow.data());
        QCOMPARE(rows.rowFor(late->id()), lateRow.data());
        QVERIFY(lateRow->expanded());
        QCOMPARE(
            rows.data(rows.index(0), LedgerRowsModel::EntryIdRole).toString(), UuidText::upper(latest->id()));
        QCOMPARE(rows.data(rows.index(1), LedgerRowsModel::RowRole).value<QObject *>(), lateRow.data());

        // Deleted elsewhere (a pull, another window): the ledger drops it without a notice.
        const QUuid lateId = late->id();
        f.context().remove(late);
        f.context().save(u"deleted elsewhere"_s);
        QCOMPARE(rows.count(), 2);
        QCOMPARE(rows.rowFor(lateId), nullptr);
        QTRY_VERIFY(!lateRow);
        QCOMPARE(rows.rowFor(early->id()), earlyRow.data());
        QCOMPARE(resets.count(), 0);
    }

    // The engine's entry and a second entry without an end each count their own time, every second.
    void runningRowsTickWithTheirOwnEntries()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *build = f.task(u"Build"_s);
        f.timer.engine->start(*build);
        // Arrives after the start (a start ends the person's older running entries).
        TimeEntry *forgotten = f.entry({.start = f.at(8, 0), .seconds = std::nullopt, .task = build});
        f.timer.advance(600);
        TrackingLedgerViewModel viewModel(model);
        model.appear();
        LedgerRowsModel &rows = *viewModel.rows();
        QCOMPARE(rows.data(rows.index(0), LedgerRowsModel::KindRole).toString(), u"running"_s);
        LedgerEntryRowModel *current = rows.rowFor(f.timer.engine->currentEntry()->id());
        LedgerEntryRowModel *second = rows.rowFor(forgotten->id());
        QVERIFY(current && second && current != second);
        QCOMPARE(current->durationText(), u"0:10:00"_s);
        QCOMPARE(second->durationText(), u"2:10:00"_s);
        QVERIFY(!current->offersDelete() && !second->offersDelete());

        QSignalSpy ticks(second, &LedgerEntryRowModel::durationTextChanged);
        f.timer.clock.advance(5000);
        QVERIFY(ticks.wait(1500));
        QCOMPARE(current->durationText(), u"0:10:05"_s);
        QCOMPARE(second->durationText(), u"2:10:05"_s);
    }

    // A view rebuilt in place comes on screen before the old one's deferred teardown: the ledger
    // keeps following the store until the last view has gone.
    void overlappingViewsKeepTheLedgerShown()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TrackingLedgerViewModel viewModel(model);
        viewModel.appear();
        viewModel.appear();
        viewModel.disappear();
        QVERIFY(model.isShown());
        TimeEntry *entry = f.entry({.start = f.at(9, 0)});
        f.timer.notifications.post(AppNotificationName::timeEntriesChanged);
        QVERIFY(viewModel.rows()->rowFor(entry->id()));
        viewModel.disappear();
        QVERIFY(!model.isShown());
    }

    // A task renamed in its sheet changes no entry, yet the proposal it matches says the new name.
    void proposalLineFollowsARenamedTask()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *build = f.task(u"Build"_s);
        f.calendar->setEvents({LedgerFixture::event(u"b"_s, u"Build review"_s, f.now().addSecs(600))});
        TrackingLedgerViewModel viewModel(model);
        QSignalSpy indexed(&model.matcher(), &CalendarMatcher::indexChanged);
        model.appear();
        QTRY_COMPARE_WITH_TIMEOUT(indexed.count(), 1, 10000);
        LedgerRowsModel &rows = *viewModel.rows();
        QCOMPARE(
            rows.data(rows.index(0), LedgerRowsModel::MatchTextRole).toString(), u"Matched task: Build"_s);

        build->setName(u"Build pipeline"_s);
        f.context().save(u"renamed in the sheet"_s);
        QTRY_COMPARE_WITH_TIMEOUT(indexed.count(), 2, 10000);
        QCOMPARE(rows.data(rows.index(0), LedgerRowsModel::MatchTextRole).toString(),
            u"Matched task: Build pipeline"_s);
    }

    // The rows' commands reach the ledger: expand, edit mode, deletion, and "Edit Task" for the
    // entry's own task while the view can present the sheet.
    void rowCommandsReachTheLedger()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *design = f.task(u"Design"_s);
        TimeEntry *withTask = f.entry({.start = f.at(7, 0), .task = design});
        TimeEntry *untasked = f.entry({.start = f.at(8, 30)});
        TrackingLedgerViewModel viewModel(model);
        model.appear();
        LedgerEntryRowModel *row = viewModel.rows()->rowFor(withTask->id());
        LedgerEntryRowModel *bare = viewModel.rows()->rowFor(untasked->id());
        const auto actions = [](const LedgerEntryRowModel *r) {
            QStringList list;
            for (const QVariant &item : r->menuItems())
                list.append(item.toMap().value(u"action"_s).toString());
            return list;
        };

        // No sheet to present: no "Edit Task".
        QCOMPARE(actions(row), (QStringList {u"editEntry"_s, QString(), u"delete"_s}));
        row->trigger(u"editTask"_s);
        QCOMPARE(viewModel.editingTaskId(), QString());

        viewModel.rows()->setOffersTaskEdit(true);
        QCOMPARE(actions(row), (QStringList {u"editTask"_s, u"editEntry"_s, QString(), u"delete"_s}));
        QCOMPARE(actions(bare), (QStringList {u"editEntry"_s, QString(), u"delete"_s}));
        bare->trigger(u"editTask"_s);
        QCOMPARE(viewModel.editingTaskId(), QString());
        row->trigger(u"editTask"_s);
        QCOMPARE(viewModel.editingTaskId(), UuidText::upper(design->id()));

        row->tap();
        QVERIFY(model.expandedEntryIds().contains(withTask->id()));
        QVERIFY(row->expanded());
        row->trigger(u"delete"_s);
        QVERIFY(model.entryDeletionRequest().has_value());
        QCOMPARE(model.entryDeletionRequest()->id, withTask->id());
        model.cancelEntryDeletion();
        row->trigger(u"editEntry"_s);
        QCOMPARE(model.displayMode(), TrackingDisplayMode::Edit);
    }
};

QTEST_MAIN(LedgerViewModelsTest)
#include "tst_ledgerviewmodels.moc"
