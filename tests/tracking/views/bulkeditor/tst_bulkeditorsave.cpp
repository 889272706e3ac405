// Saving the day against the real store: only what the person changed is written, new and
// reassigned entries are whole, and a save that cannot finish leaves store and rows as they were.
#include "BulkEditorFixture.h"

#include "StoreFileSql.h"

#include "models/SyncTombstone.h"
#include "timer/TimerSettings.h"
#include "tracking/views/bulkeditor/BulkDraftRowsModel.h"

class BulkEditorSaveTest : public QObject {
    Q_OBJECT

    /// Every stored field but the sync bookkeeping a save is meant to move.
    static QString fields(const TimeEntry &e)
    {
        const auto opt
            = [](const auto &value) { return value ? QVariant::fromValue(*value).toString() : u"-"_s; };
        return QStringList {e.startedAt().toString(Qt::ISODateWithMs), opt(e.endedAt()), e.note(),
            e.isBillable() ? u"billable"_s : u"not billable"_s, e.billingStatusRaw().value_or(u"-"_s),
            e.hourlyRate() ? e.hourlyRate()->toString() : u"-"_s, opt(e.durationSeconds()),
            opt(e.roundingMinutes()), e.task() ? e.task()->name() : u"-"_s, opt(e.taskSupabaseId()),
            opt(e.userId()), opt(e.workspaceId())}
            .join(u'|');
    }

private Q_SLOTS:
    void writesOnlyTheChangedEntry_data()
    {
        QTest::addColumn<int>("changed");
        // The overnight row is left out: changing it is refused by the check of the day.
        for (int row : {0, 2, 3, 4})
            QTest::addRow("row %d", row) << row;
    }

    void writesOnlyTheChangedEntry()
    {
        QFETCH(int, changed);
        BulkEditorFixture f;
        f.timer.settings.setValue(TimerSettings::timeRoundingMinutesKey, 5);
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        // Yesterday as the store holds it, each entry unlike what a save of the day would write.
        TimeEntry *running = f.entry({.start = f.at(22, 0, -1), .seconds = std::nullopt, .task = task});
        TimeEntry *overnight = f.entry({.start = f.at(23, 30, -1), .seconds = 3600, .task = task});
        TimeEntry *rounded
            = f.entry({.start = f.at(8, 0, -1), .seconds = 600, .task = task, .durationSeconds = 900});
        rounded->setRoundingMinutes(15);
        TimeEntry *drifted
            = f.entry({.start = f.at(9, 0, -1), .seconds = 1800, .task = task, .durationSeconds = 1200});
        TimeEntry *nonBillable = f.entry(
            {.start = f.at(10, 0, -1), .task = task, .billingStatusRaw = std::nullopt, .isBillable = false});
        const std::vector<TimeEntry *> day {running, overnight, drifted, rounded, nonBillable};
        for (TimeEntry *entry : day) {
            entry->setNeedsSync(false);
            entry->setNote(u"as it was"_s);
        }
        f.context().save(u"test"_s);
        QStringList before;
        for (TimeEntry *entry : day)
            before.append(fields(*entry));

        BulkTimeEntryEditorModel &editor = f.open(day, f.at(12, 0, -1));
        editor.setNote(f.rowId(changed), u"changed"_s);
        editor.saveChanges();
        QCOMPARE(editor.validationMessage(), std::nullopt);
        QVERIFY(editor.didSave());

        for (int i = 0; i < 5; ++i) {
            QString expected = before[i];
            if (i == changed)
                expected.replace(u"as it was"_s, u"changed"_s);
            QCOMPARE(fields(*day[size_t(i)]), expected);
            QCOMPARE(day[size_t(i)]->needsSync(), i == changed);
        }
        QVERIFY(!f.context().hasChanges());
    }

    void newEntriesAreWhole_data()
    {
        QTest::addColumn<bool>("taskBillable");
        QTest::addColumn<QString>("rowStatus");
        QTest::addColumn<bool>("billable");
        QTest::addColumn<QString>("storedStatus");
        QTest::addRow("billable task") << true << u"unbilled"_s << true << u"unbilled"_s;
        QTest::addRow("non-billable task") << false << u"unbilled"_s << false << u"nonBillable"_s;
        QTest::addRow("non-billable row") << true << u"nonBillable"_s << false << u"nonBillable"_s;
        QTest::addRow("duplicate of an invoiced row") << true << u"invoiced"_s << true << u"unbilled"_s;
    }

    void newEntriesAreWhole()
    {
        QFETCH(bool, taskBillable);
        QFETCH(QString, rowStatus);
        QFETCH(bool, billable);
        QFETCH(QString, storedStatus);
        BulkEditorFixture f;
        f.timer.settings.setValue(TimerSettings::timeRoundingMinutesKey, 15);
        f.make();
        Project *project = f.context().insert(Project::make(
            {.workspaceId = f.workspace, .name = u"Site"_s, .defaultRate = Decimal::fromString(u"85.50"_s)}));
        TaskItem *task = f.task(u"Design"_s, taskBillable, project);
        BulkTimeEntryEditorModel &editor = f.open({}, f.at(12, 0, -1));
        editor.addRow();
        const QUuid row = f.rowId(0);
        editor.commitTime(row, BulkTimeEntryEditorModel::TimeField::End, u"09:16"_s);
        editor.setBillingStatus(row, *billingStatusFromRaw(rowStatus));
        editor.saveChanges();
        QVERIFY(editor.didSave());

        const std::optional<QUuid> entryId = editor.rows()[0].entryId;
        QVERIFY(entryId);
        TimeEntry *entry = f.context().find<TimeEntry>(*entryId);
        QCOMPARE(entry->task(), task);
        QCOMPARE(entry->taskSupabaseId(), task->supabaseId());
        QCOMPARE(entry->hourlyRate(), Decimal::fromString(u"85.50"_s));
        QCOMPARE(entry->isBillable(), billable);
        QCOMPARE(entry->billingStatusRaw(), storedStatus);
        QCOMPARE(entry->userId(), f.user);
        QCOMPARE(entry->workspaceId(), f.workspace);
        QCOMPARE(entry->endedAt(), f.at(9, 16, -1));
        QCOMPARE(entry->durationSeconds(), 1800.0);
        QCOMPARE(entry->roundingMinutes(), 15);
        QVERIFY(entry->needsSync());
        QVERIFY(!editor.hasUnsavedChanges());

        // Saving again after another edit rewrites the same entry.
        editor.setNote(row, u"again"_s);
        editor.saveChanges();
        QCOMPARE(f.context().fetchCount<TimeEntry>(), 1);
        QCOMPARE(entry->note(), u"again"_s);
        QCOMPARE(entry->durationSeconds(), 1800.0); // its times did not change
    }

    void withNobodySignedInNothingIsCreated()
    {
        BulkEditorFixture f;
        f.make();
        f.task(u"Design"_s);
        BulkTimeEntryEditorModel &editor = f.open({}, f.at(12, 0, -1));
        editor.addRow();
        f.signedIn = false;
        editor.saveChanges();
        QCOMPARE(editor.validationMessage(), BulkTimeEntryEditorModel::signedOutMessage);
        QCOMPARE(f.context().fetchCount<TimeEntry>(), 0);
        QVERIFY(!editor.rows()[0].entryId);
    }

    void aReassignedEntryFollowsItsNewTask()
    {
        BulkEditorFixture f;
        f.make();
        Project *project = f.context().insert(Project::make(
            {.workspaceId = f.workspace, .name = u"Site"_s, .defaultRate = Decimal::fromString(u"80"_s)}));
        TaskItem *from = f.task(u"Old"_s);
        TaskItem *to = f.task(u"New"_s, false, project);
        TimeEntry *entry = f.entry({.start = f.at(9, 0, -1), .task = from});
        BulkTimeEntryEditorModel &editor = f.open({entry}, f.at(12, 0, -1));
        editor.setTask(f.rowId(0), to->id());
        editor.saveChanges();
        QVERIFY(editor.didSave());
        QCOMPARE(entry->task(), to);
        QCOMPARE(entry->taskSupabaseId(), to->supabaseId());
        QCOMPARE(entry->hourlyRate(), Decimal::fromString(u"80"_s));
        QVERIFY(entry->isBillable()); // its billing status did not change
        QCOMPARE(entry->durationSeconds(), 3600.0);
    }

    void aRunningRowStoppedElsewhereKeepsThatStop_data()
    {
        QTest::addColumn<bool>("startChanged");
        QTest::addRow("note changed") << false;
        QTest::addRow("start changed") << true;
    }

    void aRunningRowStoppedElsewhereKeepsThatStop()
    {
        QFETCH(bool, startChanged);
        BulkEditorFixture f;
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        TimeEntry *entry = f.entry({.start = f.at(9), .seconds = std::nullopt, .task = task});
        BulkTimeEntryEditorModel &editor = f.open({entry}, f.at(12));
        f.timer.advance(300);
        // Another window stops it at 09:40.
        entry->setEndedAt(f.at(9, 40));
        entry->setDurationSeconds(2400);
        f.context().save(u"stop elsewhere"_s);

        editor.setNote(f.rowId(0), u"note"_s);
        if (startChanged)
            editor.commitTime(f.rowId(0), BulkTimeEntryEditorModel::TimeField::Start, u"9:10"_s);
        editor.saveChanges();
        QVERIFY(editor.didSave());
        QCOMPARE(entry->endedAt(), f.at(9, 40));
        QCOMPARE(entry->durationSeconds(), startChanged ? 1800.0 : 2400.0);
        QCOMPARE(entry->note(), u"note"_s);
    }

    void aStopElsewhereNeverLeavesAnEndBeforeTheStart_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::addRow("row follows the store") << true;
        QTest::addRow("store changed after the last update") << false;
    }

    void aStopElsewhereNeverLeavesAnEndBeforeTheStart()
    {
        QFETCH(bool, followed);
        BulkEditorFixture f;
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        TimeEntry *entry = f.entry({.start = f.at(9), .seconds = std::nullopt, .task = task});
        BulkTimeEntryEditorModel &editor = f.open({entry}, f.at(12));
        // The tray stops it at 09:10.
        entry->setEndedAt(f.at(9, 10));
        entry->setDurationSeconds(600);
        f.context().save(u"stop elsewhere"_s);
        if (followed) {
            editor.setEntries({entry});
            const BulkTimeEntryDraft &row = editor.visibleRows().front();
            QVERIFY(!row.isRunning);
            QCOMPARE(row.end, f.at(9, 10));
            QVERIFY(!editor.hasUnsavedChanges());
        }

        editor.commitTime(f.rowId(0), BulkTimeEntryEditorModel::TimeField::Start, u"9:15"_s);
        editor.saveChanges();
        QVERIFY(!editor.didSave());
        QCOMPARE(editor.validationMessage(), u"Row 1 (09:15): End time must be after the start time."_s);
        QCOMPARE(entry->startedAt(), f.at(9));
        QCOMPARE(entry->endedAt(), f.at(9, 10));
        QVERIFY(!f.context().hasChanges());
    }

    void aSaveKeepsWhatChangedElsewhere_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::addRow("row follows the store") << true;
        QTest::addRow("store changed after the last update") << false;
    }

    void aSaveKeepsWhatChangedElsewhere()
    {
        QFETCH(bool, followed);
        BulkEditorFixture f;
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        TimeEntry *entry = f.entry({.start = f.at(9), .seconds = 3600, .task = task, .note = u"first"_s});
        BulkTimeEntryEditorModel &editor = f.open({entry}, f.at(12));
        // Another window moves the start and rewrites the note while the editor is open.
        entry->setStartedAt(f.at(8, 30));
        entry->setDurationSeconds(5400);
        entry->setNote(u"from the card"_s);
        f.context().save(u"edit elsewhere"_s);
        if (followed) {
            editor.setEntries({entry});
            QCOMPARE(editor.visibleRows().front().note, u"from the card"_s);
            QCOMPARE(editor.visibleRows().front().start, f.at(8, 30));
        }

        editor.setBillingStatus(f.rowId(0), BillingStatus::NonBillable);
        editor.saveChanges();
        QVERIFY(editor.didSave());
        QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);
        QCOMPARE(entry->note(), u"from the card"_s);
        QCOMPARE(entry->startedAt(), f.at(8, 30));
        QCOMPARE(entry->endedAt(), f.at(10));

        // A changed end keeps the start set elsewhere.
        entry->setStartedAt(f.at(8, 45));
        f.context().save(u"edit elsewhere again"_s);
        editor.commitTime(f.rowId(0), BulkTimeEntryEditorModel::TimeField::End, u"10:15"_s);
        editor.saveChanges();
        QVERIFY(editor.didSave());
        QCOMPARE(entry->startedAt(), f.at(8, 45));
        QCOMPARE(entry->endedAt(), f.at(10, 15));
        QCOMPARE(entry->durationSeconds(), 5400.0);
    }

    void anArchivedTasksEntryKeepsItsTask()
    {
        BulkEditorFixture f;
        f.make();
        TaskItem *archived = f.task(u"Old work"_s);
        TimeEntry *entry = f.entry({.start = f.at(9, 0, -1), .task = archived});
        archived->setArchived(true);
        f.context().save(u"archive"_s);
        BulkTimeEntryEditorModel &editor = f.open({entry}, f.at(12, 0, -1));
        // The row names its task, marked archived, instead of looking unassigned.
        BulkDraftRowsModel rows(editor);
        QCOMPARE(rows.index(0).data(BulkDraftRowsModel::TaskTitleRole).toString(), u"Old work (archived)"_s);
        QVERIFY(rows.index(0).data(BulkDraftRowsModel::HasTaskRole).toBool());
        editor.setNote(f.rowId(0), u"kept"_s);
        editor.saveChanges();
        QVERIFY(editor.didSave());
        QCOMPARE(editor.visibleRows().size(), size_t(1));
        QCOMPARE(entry->task(), archived);
        QCOMPARE(entry->note(), u"kept"_s);

        // A copy cannot become a new entry of a task nobody may pick.
        editor.duplicateRow(f.rowId(0));
        editor.saveChanges();
        QCOMPARE(editor.validationMessage(),
            u"Row 2 (09:00): Its task is no longer available. Choose another task."_s);
        QVERIFY(!editor.didSave());
        QCOMPARE(f.context().fetchCount<TimeEntry>(), 1);
        QVERIFY(!f.context().hasChanges());
    }

    void aConflictChangesNothing_data()
    {
        QTest::addColumn<bool>("deletedRowGone");
        QTest::addRow("row 3's entry gone") << false;
        QTest::addRow("a deleted row's entry gone") << true;
    }

    void aConflictChangesNothing()
    {
        QFETCH(bool, deletedRowGone);
        BulkEditorFixture f;
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        std::vector<TimeEntry *> day;
        for (int hour : {11, 10, 9, 8})
            day.push_back(f.entry({.start = f.at(hour, 0, -1), .task = task, .note = u"as it was"_s}));
        BulkTimeEntryEditorModel &editor = f.open(day, f.at(12, 0, -1));
        const QUuid gone = day[2]->id();
        editor.setNote(f.rowId(0), u"one"_s);
        editor.setNote(f.rowId(1), u"two"_s);
        editor.addRow();
        if (deletedRowGone) {
            editor.deleteRow(f.rowId(2));
        } else {
            editor.setNote(f.rowId(2), u"three"_s);
            editor.deleteRow(f.rowId(3));
        }
        f.context().remove(day[2]);
        f.context().save(u"deleted elsewhere"_s);

        editor.saveChanges();
        QCOMPARE(editor.validationMessage(), BulkTimeEntryEditorModel::conflictMessage);
        QVERIFY(!editor.didSave());
        QCOMPARE(day[0]->note(), u"as it was"_s);
        QCOMPARE(day[1]->note(), u"as it was"_s);
        QVERIFY(f.context().find<TimeEntry>(day[3]->id()));
        QVERIFY(!f.context().find<TimeEntry>(gone));
        QCOMPARE(f.context().fetchCount<TimeEntry>(), 3);
        QVERIFY(!f.context().hasChanges());
        QVERIFY(!editor.rows().back().entryId);
        QVERIFY(editor.hasUnsavedChanges());
    }

    void aFailedStoreSaveKeepsTheTimersUnsavedChange()
    {
        BulkEditorFixture f;
        f.timer.openStore(true);
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        const QUuid loadedId = f.entry({.start = f.at(9, 0, -1), .task = task, .note = u"as it was"_s})->id();
        const QUuid otherId = f.entry({.start = f.at(9, 0, -2), .task = task})->id();
        f.model.reset();
        f.timer.engine.reset();
        f.timer.container.reset();
        execSql(f.timer.dir.filePath(u"store.sqlite"_s),
            "CREATE TRIGGER refuse_inserts BEFORE INSERT ON \"TimeEntry\" BEGIN SELECT RAISE(ABORT, 'disk "
            "full'); END");
        f.timer.openStore(true);
        f.make();
        TimeEntry *loaded = f.context().find<TimeEntry>(loadedId);
        TimeEntry *other = f.context().find<TimeEntry>(otherId);
        BulkTimeEntryEditorModel &editor = f.open({loaded}, f.at(12, 0, -1));
        editor.setNote(f.rowId(0), u"edited"_s);
        editor.addRow();
        editor.deleteRow(f.rowId(1));
        editor.addRow();
        other->setNote(u"the timer's"_s); // unsaved, as the timer leaves a change between saves

        editor.saveChanges();
        QCOMPARE(editor.validationMessage(), BulkTimeEntryEditorModel::localSaveFailedMessage);
        QVERIFY(!editor.didSave());
        QCOMPARE(loaded->note(), u"as it was"_s);
        QCOMPARE(f.context().fetchCount<TimeEntry>(), 2);
        QCOMPARE(other->note(), u"the timer's"_s);
        QVERIFY(!editor.rows().back().entryId);
        QVERIFY(editor.hasUnsavedChanges());
        f.context().save(u"the timer's next save"_s); // updates only: the trigger lets it through
        QVERIFY(!f.context().hasChanges());
    }

    void deletedRowsLeaveATombstoneAndTheGrid()
    {
        BulkEditorFixture f;
        f.make();
        TimeEntry *kept = f.entry({.start = f.at(10, 0, -1)});
        TimeEntry *gone = f.entry({.start = f.at(9, 0, -1)});
        const QUuid goneId = gone->id();
        BulkTimeEntryEditorModel &editor = f.open({kept, gone}, f.at(12, 0, -1));
        editor.deleteRow(f.rowId(1));
        editor.saveChanges();
        QVERIFY(editor.didSave());
        QCOMPARE(editor.rows().size(), size_t(1));
        QVERIFY(editor.deletedEntryIds().isEmpty());
        QVERIFY(!f.context().find<TimeEntry>(goneId));
        QVERIFY(f.context().find<SyncTombstone>(goneId)); // no server here: the upload pass retries
        QVERIFY(!kept->needsSync());
        QVERIFY(!editor.hasUnsavedChanges());
    }
};

QTEST_GUILESS_MAIN(BulkEditorSaveTest)
#include "tst_bulkeditorsave.moc"
