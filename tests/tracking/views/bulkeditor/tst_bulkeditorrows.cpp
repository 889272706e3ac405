// The day editor's rows before anything is saved: loading, adding, duplicating, the catalogue, the
// check of the day and the time cells' commits.
#include "BulkEditorFixture.h"

class BulkEditorRowsTest : public QObject {
    Q_OBJECT

    static QStringList times(const BulkEditorFixture &f)
    {
        QStringList shown;
        for (const BulkTimeEntryDraft &draft : f.model->visibleRows())
            shown.append(f.model->timeText(draft.start) + u'-'
                + (draft.isRunning ? u"now"_s : f.model->timeText(draft.end)));
        return shown;
    }

private Q_SLOTS:
    void loadsTheDayAsHandedOver()
    {
        BulkEditorFixture f;
        f.make();
        TaskItem *design = f.task(u"Design"_s);
        TimeEntry *running = f.entry({.start = f.at(9, 30), .seconds = std::nullopt, .task = design});
        // Rounded up: the stored end lies more than 90 s before start plus duration.
        TimeEntry *rounded = f.entry({.start = f.at(8), .seconds = 600, .durationSeconds = 900});
        TimeEntry *odd = f.entry({.start = f.at(7), .seconds = 1800, .billingStatusRaw = u"weird"_s});
        BulkTimeEntryEditorModel &editor = f.open({running, rounded, odd}, f.at(12));

        QCOMPARE(times(f), (QStringList {u"09:30-now"_s, u"08:00-08:15"_s, u"07:00-07:30"_s}));
        const std::vector<BulkTimeEntryDraft> rows = editor.visibleRows();
        QCOMPARE(rows[0].taskId, design->id());
        QVERIFY(!rows[1].taskId);
        QCOMPARE(rows[2].billingStatus, BillingStatus::Unbilled);
        QVERIFY(!editor.hasUnsavedChanges());
        f.timer.advance(600); // the running row's end moves; it never counts as a change
        QVERIFY(!editor.hasUnsavedChanges());
        QCOMPARE(editor.totalSeconds(), 40.0 * 60 + 15 * 60 + 30 * 60);
    }

    void addsARowAfterTheLatestEnd_data()
    {
        QTest::addColumn<QList<int>>("existing"); // start and end, minutes of the day (1440+: next day)
        QTest::addColumn<QString>("added");
        QTest::addRow("empty day") << QList<int> {} << u"09:00-10:00"_s;
        QTest::addRow("after 23:30") << QList<int> {600, 1410} << u"23:30-23:59"_s;
        QTest::addRow("after 23:59") << QList<int> {600, 1439} << u"23:58-23:59"_s;
        QTest::addRow("past midnight") << QList<int> {1380, 1470} << u"09:00-10:00"_s;
        QTest::addRow("latest of several") << QList<int> {600, 660, 700, 760} << u"12:40-13:40"_s;
    }

    void addsARowAfterTheLatestEnd()
    {
        QFETCH(QList<int>, existing);
        QFETCH(QString, added);
        BulkEditorFixture f;
        f.make();
        TaskItem *beta = f.task(u"beta"_s);
        f.task(u"Alpha"_s);
        std::vector<TimeEntry *> entries;
        for (qsizetype i = 0; i < existing.size(); i += 2)
            entries.push_back(f.entry({.start = f.at(0, 0, -1).addSecs(existing[i] * 60),
                .seconds = qint64(existing[i + 1] - existing[i]) * 60,
                .task = beta}));
        BulkTimeEntryEditorModel &editor = f.open(entries, f.at(12, 0, -1));
        editor.addRow();
        const BulkTimeEntryDraft row = editor.rows().back();
        QCOMPARE(editor.timeText(row.start) + u'-' + editor.timeText(row.end), added);
        QCOMPARE(row.start.toTimeZone(f.zone).date(), QDate(2026, 3, 3));
        QCOMPARE(editor.catalogue().task(*row.taskId)->name(), u"Alpha"_s);
        QVERIFY(!row.entryId);
        QVERIFY(editor.hasUnsavedChanges());
    }

    void addClampsASecondsEndToTheLastMinute()
    {
        BulkEditorFixture f;
        f.make();
        TimeEntry *late = f.entry({.start = f.at(23, 0, -1), .seconds = 58 * 60 + 30});
        BulkTimeEntryEditorModel &editor = f.open({late}, f.at(12, 0, -1));
        editor.addRow();
        QCOMPARE(editor.rows().back().start, f.at(23, 58, -1));
        QCOMPARE(editor.rows().back().end, f.at(23, 59, -1));
        QVERIFY(!editor.rows().back().taskId); // an empty catalogue gives no task
    }

    void duplicatesBelowTheSource()
    {
        BulkEditorFixture f;
        f.make();
        TimeEntry *short_
            = f.entry({.start = f.at(9, 0, -1), .seconds = 30, .billingStatusRaw = u"invoiced"_s});
        TimeEntry *other = f.entry({.start = f.at(8, 0, -1)});
        BulkTimeEntryEditorModel &editor = f.open({short_, other}, f.at(12, 0, -1));
        editor.duplicateRow(f.rowId(0));
        editor.duplicateRow(f.rowId(1));
        const std::vector<BulkTimeEntryDraft> rows = editor.visibleRows();
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[1].start, rows[0].start);
        QCOMPARE(rows[1].end, rows[0].start.addSecs(60));
        QCOMPARE(rows[1].billingStatus, BillingStatus::Unbilled);
        QVERIFY(!rows[1].entryId);
        QCOMPARE(rows[3].entryId, other->id());
        QSet<QUuid> ids;
        for (const BulkTimeEntryDraft &row : rows)
            ids.insert(row.id);
        QCOMPARE(ids.size(), 4);
    }

    void deletingMarksAndKeepsTheEditorDirty()
    {
        BulkEditorFixture f;
        f.make();
        TimeEntry *loaded = f.entry({.start = f.at(9, 0, -1)});
        BulkTimeEntryEditorModel &editor = f.open({loaded}, f.at(12, 0, -1));
        editor.addRow();
        editor.deleteRow(editor.rows().back().id);
        QVERIFY(editor.deletedEntryIds().isEmpty());
        QVERIFY(editor.hasUnsavedChanges());
        editor.deleteRow(f.rowId(0));
        QCOMPARE(editor.deletedEntryIds(), QSet<QUuid> {loaded->id()});
        QVERIFY(editor.visibleRows().empty());
        QCOMPARE(editor.totalSeconds(), 0.0);
        editor.loadRows();
        QVERIFY(!editor.hasUnsavedChanges());
        QCOMPARE(editor.visibleRows().size(), size_t(1));
    }

    void catalogueOffersTheUsersTasksByName()
    {
        BulkEditorFixture f;
        f.make();
        f.task(u"beta"_s);
        f.task(u"Alpha"_s);
        f.task(u"alpha"_s);
        f.task(u"Archived"_s)->setArchived(true);
        f.task(u"Someone else's"_s)->setUserId(QUuid::createUuid());
        Client *archivedClient
            = f.context().insert(Client::make({.workspaceId = f.workspace, .name = u"Zed"_s}));
        archivedClient->setArchived(true);
        f.context().insert(Client::make({.workspaceId = f.workspace, .name = u"acme"_s}));
        f.context().insert(Client::make({.workspaceId = QUuid::createUuid(), .name = u"Other"_s}));
        f.context().save(u"test"_s);
        BulkTimeEntryEditorModel &editor = f.open({}, f.at(12));

        QStringList names;
        for (const auto &task : editor.catalogue().tasks)
            names.append(task.get()->name());
        QCOMPARE(names, (QStringList {u"Alpha"_s, u"alpha"_s, u"beta"_s}));
        QStringList clients;
        for (const auto &client : editor.catalogue().clients)
            clients.append(client.get()->name());
        QCOMPARE(clients, (QStringList {u"acme"_s, u"Zed"_s}));

        f.signedIn = false;
        editor.refreshAvailableCaches();
        QVERIFY(editor.catalogue().tasks.empty());
        f.signedIn = true;
        f.workspace = QUuid::createUuid();
        editor.refreshAvailableCaches();
        QVERIFY(editor.catalogue().clients.empty());
    }

    void checksOnlyChangedRows_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message"); // empty: the day passes
        QTest::addRow("untouched overnight entry") << u""_s << u""_s;
        QTest::addRow("note of the overnight entry")
            << u"note"_s << u"Row 2 (23:30): Start and end times must stay on the selected day."_s;
        QTest::addRow("end before start")
            << u"end 08:00"_s << u"Row 3 (09:00): End time must be after the start time."_s;
        QTest::addRow("end equals start")
            << u"end 09:00"_s << u"Row 3 (09:00): End time must be after the start time."_s;
        QTest::addRow("a minute long") << u"end 09:01"_s << u""_s;
        QTest::addRow("no task") << u"task"_s << u"Row 3 (09:00): Every row needs a task."_s;
        QTest::addRow("running row in the future")
            << u"running 11:00"_s << u"Row 1 (11:00): Start time cannot be in the future."_s;
        QTest::addRow("running row at now") << u"running 10:00"_s << u""_s;
        QTest::addRow("numbering skips deleted rows")
            << u"delete 1, end 08:00"_s << u"Row 2 (09:00): End time must be after the start time."_s;
    }

    void checksOnlyChangedRows()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        BulkEditorFixture f;
        f.make();
        TaskItem *task = f.task(u"Design"_s);
        // Today at 10:00: a running entry, one from tonight into tomorrow, and a morning half hour.
        TimeEntry *running = f.entry({.start = f.at(9, 45), .seconds = std::nullopt, .task = task});
        TimeEntry *overnight = f.entry({.start = f.at(23, 30), .seconds = 3600, .task = task});
        TimeEntry *morning = f.entry({.start = f.at(9), .seconds = 1800, .task = task});
        BulkTimeEntryEditorModel &editor = f.open({running, overnight, morning}, f.at(12));
        const QUuid rows[] = {f.rowId(0), f.rowId(1), f.rowId(2)};
        if (edit == u"note")
            editor.setNote(rows[1], u"x"_s);
        if (edit.endsWith(u"end 08:00") || edit.startsWith(u"end"))
            editor.commitTime(rows[2], BulkTimeEntryEditorModel::TimeField::End, edit.right(5));
        if (edit == u"task")
            editor.setTask(rows[2], std::nullopt);
        if (edit.startsWith(u"running"))
            editor.commitTime(rows[0], BulkTimeEntryEditorModel::TimeField::Start, edit.right(5));
        if (edit.startsWith(u"delete 1")) {
            editor.deleteRow(rows[1]);
            editor.setNote(rows[0], u"y"_s);
        }
        QCOMPARE(editor.validateRows(), message.isEmpty());
        QCOMPARE(editor.validationMessage().value_or(QString()), message);
    }

    void timeCellWritesOnlyTypedTimes()
    {
        BulkEditorFixture f;
        f.make();
        TimeEntry *entry = f.entry({.start = f.at(9, 30, -1).addSecs(42), .seconds = 1800});
        BulkTimeEntryEditorModel &editor = f.open({entry}, f.at(12, 0, -1));
        const QUuid row = f.rowId(0);
        // Passing through the cell commits the text it shows: nothing changes, seconds stay.
        QCOMPARE(editor.commitTime(row, BulkTimeEntryEditorModel::TimeField::Start, u"09:30"_s), u"09:30"_s);
        QCOMPARE(editor.rows()[0].start, entry->startedAt());
        QVERIFY(!editor.hasUnsavedChanges());
        QCOMPARE(
            editor.commitTime(row, BulkTimeEntryEditorModel::TimeField::Start, u"nonsense"_s), u"09:30"_s);
        QVERIFY(!editor.hasUnsavedChanges());
        QCOMPARE(editor.commitTime(row, BulkTimeEntryEditorModel::TimeField::Start, u"930"_s), u"09:30"_s);
        QCOMPARE(editor.rows()[0].start, f.at(9, 30, -1));
        QVERIFY(editor.hasUnsavedChanges());
        editor.commitTime(row, BulkTimeEntryEditorModel::TimeField::End, u"8pm"_s);
        QCOMPARE(editor.rows()[0].end, f.at(20, 0, -1));
    }
};

QTEST_GUILESS_MAIN(BulkEditorRowsTest)
#include "tst_bulkeditorrows.moc"
