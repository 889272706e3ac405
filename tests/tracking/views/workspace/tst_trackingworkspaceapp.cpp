// The running program against the local backend with the demo account and a calendar file: a
// ledger row's "Edit Task" opens the task sheet, and a saved name and colour show in the row, in the
// task list and in the backend's row; a meeting shows as a proposal whose sheet opens; the task
// list's search field is the screen's one search. A process of its own, since
// the backend client is made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "FrameWaits.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "clients/views/EditTaskModel.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/CalendarTrackingSheetModel.h"
#include "tracking/views/ledger/LedgerRowsModel.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"
#include "tracking/views/workspace/TrackingWorkspaceModel.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;
using AppWindowProbe::save;

class TestTrackingWorkspaceApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editTaskFromALedgerRowAndSearchTheList()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        // The desktop has no calendar service here: calendars are the files of the program's folder.
        qputenv("XDG_DATA_HOME", demo.dir.filePath(u"xdg"_s).toUtf8());
        const QString calendars
            = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/calendars"_s;
        QVERIFY(QDir().mkpath(calendars));
        {
            const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(60);
            const auto stamp = [](const QDateTime &at) { return at.toString(u"yyyyMMdd'T'HHmmss'Z'"_s); };
            QFile file(calendars + u"/work.ics"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                       "UID:homepage-check\r\nDTSTAMP:%1\r\nDTSTART:%2\r\nDTEND:%3\r\n"
                       "SUMMARY:Homepage layout check\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"_s
                           .arg(stamp(start), stamp(start), stamp(start.addSecs(1800)))
                           .toUtf8());
        }
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;

        auto *tasks = qobject_cast<TaskListModel *>(app.taskListModel());
        QVERIFY(tasks);
        QTRY_VERIFY_WITH_TIMEOUT(tasks->rows()->rowCount() >= 5, 10000);
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto *session = qobject_cast<TrackingLedgerSession *>(app.trackingLedger());
        QVERIFY(session);

        // Up to half an hour of a demo task, finished ten minutes ago; kept within today, which the
        // ledger shows, when the test runs just after midnight.
        TaskItem *task = tasks->displayedTasks().front().get();
        QVERIFY(task && task->supabaseId());
        TimerEngine *timer = app.services()->timerEngine();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC();
        TimeEntry::Values values;
        values.task = task;
        values.startedAt = std::max(now.addSecs(-2400), today);
        values.endedAt = std::max(now.addSecs(-600), values.startedAt.addSecs(1));
        values.durationSeconds = double(values.startedAt.secsTo(*values.endedAt));
        values.userId = timer->currentUserId();
        values.workspaceId = timer->currentWorkspaceId();
        timer->modelContext().insert(TimeEntry::make(values));
        timer->modelContext().save(u"test entry"_s);
        timer->environment().notifications->post(AppNotificationName::timeEntriesChanged);
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = findItem(main->contentItem(), u"entryRow"_s)), 10000);

        QTest::mouseClick(
            main, Qt::RightButton, {}, row->mapToScene(QPointF(row->width() / 2, 12)).toPoint());
        QObject *menu = row->findChild<QObject *>(u"contextMenu"_s);
        QTRY_VERIFY(menu && menu->property("opened").toBool());
        QVERIFY(FrameWaits::waitForSettledFrame(*main)); // its items are placed at the next frame
        QQuickItem *editTask = findItem(main->contentItem(), u"menuEditTask"_s);
        QVERIFY(editTask);
        QTest::mouseClick(main, Qt::LeftButton, {},
            editTask->mapToScene(QPointF(editTask->width() / 2, editTask->height() / 2)).toPoint());
        QQuickItem *nameField = nullptr;
        QTRY_VERIFY((nameField = findItem(main->contentItem(), u"nameField"_s)));
        EditTaskModel *editor = nullptr;
        for (QQuickItem *up = nameField; up && !editor; up = up->parentItem())
            editor = qobject_cast<EditTaskModel *>(up->property("model").value<QObject *>());
        QVERIFY(editor);
        QCOMPARE(session->viewModel()->editingTaskId(), UuidText::upper(task->id()));
        QCOMPARE(nameField->property("text").toString(), task->name());
        save(main, u"app-ledger-edit-task.png"_s);

        editor->setName(u"Wireframe review"_s);
        editor->chooseColor(u"#FF2D55"_s);
        editor->save();
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(main->contentItem(), u"nameField"_s), 10000);
        QTRY_COMPARE(findItem(row, u"taskName"_s)->property("text").toString(), u"Wireframe review"_s);
        QCOMPARE(findItem(row, u"colorBar"_s)->property("color").value<QColor>(), QColor(u"#FF2D55"_s));
        const auto listed = [tasks] {
            QStringList names;
            for (int i = 0; i < tasks->rows()->rowCount(); ++i)
                names.append(
                    tasks->rows()->data(tasks->rows()->index(i), PopoverTaskListModel::NameRole).toString());
            return names;
        };
        QTRY_VERIFY(listed().contains(u"Wireframe review"_s));
        const auto stored
            = demo.backend->database().query(u"SELECT name, color_hex FROM tasks WHERE id = ?"_s,
                {task->supabaseId()->toString(QUuid::WithoutBraces)});
        QCOMPARE(stored.rows.size(), 1);
        QCOMPARE(stored.rows.first().at(0).toString(), u"Wireframe review"_s);
        QCOMPARE(stored.rows.first().at(1).toString().toUpper(), u"#FF2D55"_s);
        save(main, u"app-ledger-edited-task.png"_s);

        // The meeting a minute away is a proposal whose sheet opens from the ledger.
        LedgerRowsModel *rows = session->viewModel()->rows();
        const auto proposalId = [rows] {
            for (int i = 0; i < rows->rowCount(); ++i) {
                if (rows->data(rows->index(i), LedgerRowsModel::KindRole).toString() == u"proposal"_s)
                    return rows->data(rows->index(i), LedgerRowsModel::EventIdRole).toString();
            }
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!proposalId().isEmpty(), 10000);
        // Titled after a demo task, the meeting suggests it.
        const auto matchText = [rows] {
            for (int i = 0; i < rows->rowCount(); ++i) {
                if (rows->data(rows->index(i), LedgerRowsModel::KindRole).toString() == u"proposal"_s)
                    return rows->data(rows->index(i), LedgerRowsModel::MatchTextRole).toString();
            }
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(matchText().startsWith(u"Matched task: Homepage layout • "_s), 10000);
        QVERIFY(findItem(main->contentItem(), u"proposalRow"_s));
        session->viewModel()->openProposal(proposalId());
        QTRY_VERIFY(findItem(main->contentItem(), u"addScheduledEntry"_s));
        save(main, u"app-ledger-tracking-sheet.png"_s);
        // "Add scheduled entry" books the meeting on the matched task, here and on the backend.
        session->viewModel()->sheet()->addScheduledEntry();
        QTRY_VERIFY(!findItem(main->contentItem(), u"addScheduledEntry"_s));
        const auto scheduled = [&] {
            return demo.backend->database()
                .query(u"SELECT t.name FROM time_entries e JOIN tasks t ON t.id = e.task_id "
                       "WHERE e.note = ?"_s,
                    {u"Calendar: Homepage layout check"_s})
                .rows;
        };
        QTRY_VERIFY_WITH_TIMEOUT(scheduled().size() == 1, 10000);
        QCOMPARE(scheduled().first().at(0).toString(), u"Homepage layout"_s);

        // The list's field is the screen's search: typed there, the list filters by it.
        QQuickItem *field = findItem(main->contentItem(), u"taskListSearch"_s);
        QVERIFY(field);
        QTest::mouseClick(
            main, Qt::LeftButton, {}, field->mapToScene(QPointF(field->width() / 2, 12)).toPoint());
        for (const char key : QByteArrayLiteral("wirefr"))
            QTest::keyClick(main, key);
        QTRY_COMPARE(session->workspace()->localSearchText(), u"wirefr"_s);
        QCOMPARE(tasks->searchText(), u"wirefr"_s);
        QTRY_COMPARE(tasks->displayedCount(), 1);
        save(main, u"app-tracking-search.png"_s);
    }
};

QTEST_MAIN(TestTrackingWorkspaceApp)
#include "tst_trackingworkspaceapp.moc"
