// The new-time-entry sheet over a real store: the stored duration under each rounding step, the
// billing fields, the workspace fallback, the default task and the range rules, and what "Add
// Entry" tells the rest of the program.
#include "SheetsFixture.h"
#include "models/TimeEntry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 3), QTime(hour, minute, second), QTimeZone::utc());
}

} // namespace

class NewTimeEntrySheetTest : public QObject {
    Q_OBJECT

    static TimeEntry *onlyEntry(SheetsFixture &f)
    {
        const std::vector<TimeEntry *> entries = f.entries();
        return entries.size() == 1 ? entries.front() : nullptr;
    }

private Q_SLOTS:
    void roundsTheDurationUp_data()
    {
        QTest::addColumn<qint64>("milliseconds"); // -1: the untouched default range
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("roundingMinutes");
        QTest::addRow("untouched default range, 15 min") << qint64(-1) << QVariant(15) << 3600.0 << 15;
        QTest::addRow("exactly an hour, 15 min") << qint64(3600000) << QVariant(15) << 3600.0 << 15;
        QTest::addRow("an hour and a second, 15 min") << qint64(3601000) << QVariant(15) << 4500.0 << 15;
        QTest::addRow("50 minutes, 15 min") << qint64(3000000) << QVariant(15) << 3600.0 << 15;
        QTest::addRow("no setting keeps fractions") << qint64(3600250) << QVariant() << 3600.25 << 0;
        QTest::addRow("0 keeps fractions") << qint64(1500) << QVariant(0) << 1.5 << 0;
        QTest::addRow("negative keeps fractions") << qint64(1500) << QVariant(-5) << 1.5 << 0;
    }

    void roundsTheDurationUp()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QVariant, setting);
        SheetsFixture f;
        if (setting.isValid())
            f.settings.setValue(u"timeRoundingMinutes"_s, qint64(setting.toInt()));
        f.addScopedTask({.name = u"Design"_s});
        NewTimeEntrySheetModel sheet(f.newEntryDependencies());
        sheet.chooseDefaultTask();
        f.clock.advance(5000); // the clock moves on while the sheet is open
        if (milliseconds >= 0) {
            sheet.setStartedAt(at(9, 0, 12).addMSecs(0));
            sheet.setEndedAt(at(9, 0, 12).addMSecs(milliseconds));
        }
        const QDateTime start = sheet.startedAt();
        const QDateTime end = sheet.endedAt();
        sheet.addEntry();

        TimeEntry *entry = onlyEntry(f);
        QVERIFY(entry);
        QTEST(entry->durationSeconds().value_or(-1), "duration");
        QTEST(entry->roundingMinutes().value_or(-1), "roundingMinutes");
        QCOMPARE(entry->startedAt(), start);
        QCOMPARE(entry->endedAt(), end);
    }

    void storesTheFormAndTheScope_data()
    {
        QTest::addColumn<bool>("billable");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("engineWorkspace"); // "own", "none"
        QTest::addColumn<bool>("taskHasProject");
        QTest::addColumn<QString>("billingStatus");
        QTest::addColumn<QString>("workspace"); // "own", "project", "none"
        QTest::addRow("billable, engine's workspace")
            << true << QString() << u"own"_s << true << u"unbilled"_s << u"own"_s;
        QTest::addRow("not billable, note of spaces kept")
            << false << u"   "_s << u"own"_s << true << u"nonBillable"_s << u"own"_s;
        QTest::addRow("no engine workspace: the project's")
            << true << u"x"_s << u"none"_s << true << u"unbilled"_s << u"project"_s;
        QTest::addRow("no engine workspace, no project: none")
            << true << u"x"_s << u"none"_s << false << u"unbilled"_s << u"none"_s;
    }

    void storesTheFormAndTheScope()
    {
        QFETCH(QString, engineWorkspace);
        QFETCH(QString, workspace);
        QFETCH(QString, note);
        SheetsFixture f;
        const QUuid projectWorkspace = QUuid::createUuid();
        QFETCH(bool, taskHasProject);
        QFETCH(bool, billable);
        Project *project = taskHasProject ? f.addProject(u"Site"_s, nullptr, projectWorkspace) : nullptr;
        TaskItem *task = f.addScopedTask({.name = u"Design"_s, .project = project});
        if (engineWorkspace == u"none"_s)
            f.engine->setCurrentWorkspaceId(std::nullopt);
        int entriesChanged = 0;
        QObject receiver;
        const NotificationObservation observation = f.notifications.observe(
            u"timeEntriesChanged"_s, &receiver, [&](const AppNotification &) { ++entriesChanged; });
        NewTimeEntrySheetModel sheet(f.newEntryDependencies());
        QSignalSpy dismissed(&sheet, &NewTimeEntrySheetModel::dismissRequested);
        sheet.chooseDefaultTask();
        sheet.setBillable(billable);
        sheet.setNote(note);
        sheet.addEntry();

        TimeEntry *entry = onlyEntry(f);
        QVERIFY(entry);
        QCOMPARE(entry->task(), task);
        QCOMPARE(entry->note(), note);
        QCOMPARE(entry->isBillable(), sheet.isBillable());
        QTEST(entry->billingStatusRaw().value_or(QString()), "billingStatus");
        QCOMPARE(entry->hourlyRate(), std::nullopt);
        QCOMPARE(entry->userId(), f.userId);
        const std::optional<QUuid> expected = workspace == u"own"_s ? std::optional(f.workspaceId)
            : workspace == u"project"_s                             ? std::optional(projectWorkspace)
                                                                    : std::nullopt;
        QCOMPARE(entry->workspaceId(), expected);
        QVERIFY(entry->needsSync());
        QCOMPARE(dismissed.size(), 1);
        // The ledger reloads on this notification only.
        QCOMPARE(entriesChanged, 1);
    }

    void offersAndPreselectsTasks()
    {
        SheetsFixture f;
        f.addScopedTask({.name = u"B"_s, .usedMinutesAgo = 120});
        f.addScopedTask({.name = u"C"_s, .usedMinutesAgo = 0});
        TaskItem *a = f.addScopedTask({.name = u"A"_s, .usedMinutesAgo = 0});
        f.addScopedTask({.name = u"Archived"_s, .archived = true});
        f.addScopedTask({.name = u"Colleague's"_s, .user = f.otherId});
        f.addScopedTask({.name = u"Other workspace"_s, .workspace = f.otherId});
        NewTimeEntrySheetModel sheet(f.newEntryDependencies());
        QStringList names;
        for (TaskItem *task : sheet.offeredTasks())
            names.append(task->name());
        QCOMPARE(names, (QStringList {u"A"_s, u"B"_s, u"C"_s}));
        sheet.chooseDefaultTask();
        QCOMPARE(sheet.selectedTaskId(), a->id());

        // Signed out, nothing is offered and nothing can be added.
        f.session.userId.reset();
        NewTimeEntrySheetModel signedOut(f.newEntryDependencies());
        signedOut.chooseDefaultTask();
        QVERIFY(signedOut.taskList().isEmpty());
        QCOMPARE(signedOut.selectedTaskId(), std::nullopt);
        QVERIFY(!signedOut.canSave());
    }

    void keepsTheRangeValid_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("endAfter");
        QTest::addColumn<bool>("valid");
        QTest::addRow("a start after the end moves the end") << at(13, 30) << at(14, 0) << at(14, 1) << true;
        QTest::addRow("an earlier start leaves the end") << at(13, 30) << at(12, 0) << at(13, 30) << true;
        QTest::addRow("a start at the end moves it too") << at(13, 30) << at(13, 30) << at(13, 31) << true;
    }

    void keepsTheRangeValid()
    {
        SheetsFixture f;
        f.addScopedTask({.name = u"Design"_s});
        NewTimeEntrySheetModel sheet(f.newEntryDependencies());
        sheet.chooseDefaultTask();
        sheet.setStartedAt(at(8, 0));
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, start);
        sheet.setEndedAt(end);
        sheet.setStartedAt(start);
        QTEST(sheet.endedAt(), "endAfter");
        QTEST(sheet.canSave(), "valid");

        // An end set to the start, however reached, blocks the entry; the picker keeps a minute.
        sheet.setEndedAt(sheet.startedAt());
        QVERIFY(!sheet.isRangeValid());
        sheet.addEntry();
        QVERIFY(f.entries().empty());
        sheet.setEndedAtText(sheet.startedAtText());
        QCOMPARE(sheet.endedAt(), sheet.startedAt().addSecs(60));
    }
};

QTEST_MAIN(NewTimeEntrySheetTest)
#include "tst_newtimeentrysheet.moc"
