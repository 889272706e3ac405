// The sheets in the running program against the local backend, signed in with the demo account:
// Ctrl+N opens the new-task sheet and the keyboard alone creates a task in a demo project, which
// reaches the backend and runs; a finished entry added by hand for yesterday reaches the backend,
// and one whose push was not made goes up with the next upload of unsynced entries. With Linear
// connected through the backend's stand-in and Website Redesign mapped to its "Website", the sheet
// offers Website's issues and makes the picked one a task. A process of its own, since the backend
// client is made once per process.
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "EventLoopWaits.h"
#include "FrameWaits.h"
#include "WorkManagementStandIn.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "timer/TimerEngine.h"
#include "tracking/views/sheets/ExternalTaskPicker.h"
#include "tracking/views/sheets/ExternalTaskSource.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/NewTaskSheetPresenter.h"
#include "tracking/views/sheets/SheetFactory.h"
#include "workmanagement/WorkManagementService.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

class SheetsBackendTest : public QObject {
    Q_OBJECT

    static void typeFast(QWindow *window, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

    static QString describeObject(const QObject *object)
    {
        if (!object)
            return u"none"_s;
        return u"%1 \"%2\""_s.arg(
            QString::fromLatin1(object->metaObject()->className()), object->objectName());
    }

    // What decides where a key combination goes, for a failure line: the focus, the shortcuts that
    // hold it, and the popups open over the window.
    static QString keyboardState(QQuickWindow *window, const QKeySequence &keys)
    {
        QStringList parts;
        parts << u"focus window "_s + describeObject(QGuiApplication::focusWindow())
                + (window->isActive() ? u", main window active"_s : u", main window not active"_s);
        parts << u"focus item "_s + describeObject(window->activeFocusItem());
        if (QObject *menuBar = window->property("menuBar").value<QObject *>())
            parts << u"menu bar holds back \"%1\""_s.arg(menuBar->property("heldShortcut").toString());
        // Through the visual tree: a repeater's items have no QObject parent.
        std::function<void(const QQuickItem *)> visit = [&](const QQuickItem *item) {
            for (const QObject *shortcut : item->children()) {
                const QVariant sequence = shortcut->property("sequence");
                if (!sequence.isValid() || QKeySequence(sequence.toString()) != keys)
                    continue;
                parts << u"shortcut under %1: enabled %2, item visible %3, item enabled %4"_s.arg(
                    describeObject(item), shortcut->property("enabled").toString(),
                    item->isVisible() ? u"yes"_s : u"no"_s, item->isEnabled() ? u"yes"_s : u"no"_s);
            }
            for (const QQuickItem *child : item->childItems())
                visit(child);
        };
        visit(window->contentItem());
        for (const QQuickItem *child : window->contentItem()->childItems()) {
            if (qstrcmp(child->metaObject()->className(), "QQuickOverlay") != 0)
                continue;
            for (const QQuickItem *popupItem : child->childItems())
                parts << u"open popup "_s + describeObject(popupItem->parent());
        }
        return parts.join(u"; "_s);
    }

private Q_SLOTS:
    void keyboardCreatesATaskAndHandAddedEntriesReachTheBackend()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            // Onboarding would take the keys meant for the main window.
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        ModelContext &context = app.modelContainer()->mainContext();
        QTRY_VERIFY_WITH_TIMEOUT(context.fetchCount<Project>() >= 2, 10000);

        QQuickWindow *window = app.scenes()->openWindow(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        waitForSignInPullsToSettle(*app.authController());

        // Ctrl+N, letters of a client, Tab, letters of a project, Tab, a name, Ctrl+Return.
        auto *presenter = qobject_cast<NewTaskSheetPresenter *>(app.newTaskSheetPresenter());
        const QString beforeKeys = keyboardState(window, QKeySequence(u"Ctrl+N"_s));
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY2_WITH_TIMEOUT(presenter->sheet(),
            qPrintable(u"before the keys: "_s + beforeKeys + u"\n   now: "_s
                + keyboardState(window, QKeySequence(u"Ctrl+N"_s))),
            15000);
        NewTaskSheetModel *sheet = presenter->sheet();
        QTRY_COMPARE(sheet->focusedField(), NewTaskField::ClientTrigger);
        QVERIFY(FrameWaits::waitForSettledFrame(*window)); // the sheet in place before the keys
        typeFast(window, u"north"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(sheet->focusedField(), NewTaskField::ProjectTrigger);
        typeFast(window, u"brand"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(sheet->focusedField(), NewTaskField::TaskName);
        QCOMPARE(sheet->selectedClient()->name(), u"Northwind Studio"_s);
        // Tab in a dropdown's filter field closes it without choosing: the sheet's first choices stay.
        QCOMPARE(sheet->selectedProject()->name(), u"Brand Refresh"_s);
        QVERIFY(FrameWaits::waitForSettledFrame(*window)); // the closed dropdown gone
        typeFast(window, u"Launch checklist"_s);
        QTRY_COMPARE(sheet->taskName(), u"Launch checklist"_s);
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);

        TimerEngine *timer = app.services()->timerEngine();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isRunning(), 10000);
        QCOMPARE(timer->currentTaskName(), u"Launch checklist"_s);
        QTRY_VERIFY(!presenter->sheet());
        TaskItem *task = timer->currentEntry()->task();
        QCOMPARE(task->project()->name(), u"Brand Refresh"_s);
        QVERIFY(task->supabaseId());
        const auto taskRows = demo.backend->database().query(
            u"SELECT name FROM tasks WHERE id = ?"_s, {task->supabaseId()->toString(QUuid::WithoutBraces)});
        QCOMPARE(taskRows.rows.size(), 1);
        timer->stop(true);

        // A finished entry for yesterday, pushed at once; the ledger hears of it.
        int entriesChanged = 0;
        const NotificationObservation observation
            = app.notificationCenter()->observe(AppNotificationName::timeEntriesChanged, this,
                [&](const AppNotification &) { ++entriesChanged; });
        auto *sheets = qobject_cast<SheetFactory *>(app.sheets());
        std::unique_ptr<NewTimeEntrySheetModel> entrySheet(sheets->newTimeEntrySheet(nullptr));
        entrySheet->chooseDefaultTask();
        QCOMPARE(entrySheet->selectedTaskId(), task->id());
        const QDateTime yesterday = timer->now().addDays(-1);
        entrySheet->setStartedAt(yesterday);
        entrySheet->setEndedAt(yesterday.addSecs(5400));
        entrySheet->addEntry();
        QCOMPARE(entriesChanged, 1);
        const std::vector<TimeEntry *> added
            = context.fetch<TimeEntry>({[&](const TimeEntry &e) { return e.startedAt() == yesterday; }});
        QCOMPARE(added.size(), size_t(1));
        const QString addedId = added.front()->id().toString(QUuid::WithoutBraces);
        auto backendEntry = [&](const QString &id) {
            return demo.backend->database().query(u"SELECT id FROM time_entries WHERE id = ?"_s, {id}).rows;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!backendEntry(addedId).isEmpty(), 10000);
        QTRY_VERIFY(!added.front()->needsSync());

        // An entry whose push was not made waits with needsSync for the next upload.
        NewTimeEntrySheetModel::Dependencies offline;
        offline.context = &context;
        offline.clock = timer->environment().clock;
        offline.settings = app.settings();
        offline.timer = timer;
        offline.session = [&app] {
            return SheetSession {
                app.authController()->workspaceId(), app.authController()->authState().userId()};
        };
        NewTimeEntrySheetModel unpushed(offline);
        unpushed.chooseDefaultTask();
        unpushed.setStartedAt(yesterday.addSecs(-7200));
        unpushed.setEndedAt(yesterday.addSecs(-3600));
        unpushed.addEntry();
        TimeEntry *waiting
            = context
                  .fetch<TimeEntry>(
                      {[&](const TimeEntry &e) { return e.startedAt() == yesterday.addSecs(-7200); }})
                  .front();
        QVERIFY(waiting->needsSync());
        const QString waitingId = waiting->id().toString(QUuid::WithoutBraces);
        QVERIFY(EventLoopWaits::settleNetwork(*app.authController()->client()->network()));
        QVERIFY(backendEntry(waitingId).isEmpty());
        timer->pushUnsyncedEntries(50);
        QTRY_VERIFY_WITH_TIMEOUT(!backendEntry(waitingId).isEmpty(), 10000);

        // Linear through the stand-in, Website Redesign mapped to its "Website".
        auto *work = app.findChild<WorkManagementService *>();
        QVERIFY(WorkManagementStandIn::connect(*work, WorkManagementProvider::Linear));
        awaitBlocking(work->loadProjects(WorkManagementProvider::Linear));
        const QList<WorkManagementExternalProject> &linearProjects
            = work->projects(WorkManagementProvider::Linear);
        const auto website = std::find_if(linearProjects.begin(), linearProjects.end(),
            [](const WorkManagementExternalProject &p) { return p.name == u"Website"_s; });
        QVERIFY(website != linearProjects.end());
        Project *redesign
            = context.fetch<Project>({[](const Project &p) { return p.name() == u"Website Redesign"_s; }})
                  .front();
        awaitBlocking(
            work->saveProjectLink(WorkManagementProvider::Linear, *redesign->supabaseId(), *website));
        QVERIFY(!work->lastError());

        qobject_cast<MainWindowModel *>(app.mainWindowModel())->setShowNewTaskSheet(true);
        QTRY_VERIFY(presenter->sheet());
        NewTaskSheetModel *linear = presenter->sheet();
        linear->selectClient(*redesign->client());
        linear->selectProject(*redesign);
        const TaskEntryMode linearMode = ExternalTaskSources::mode(WorkManagementProvider::Linear);
        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::count(linear->availableEntryModes(), linearMode) == 1, 10000);
        linear->setTaskEntryMode(linearMode);
        // Website's open issues, not the person's others.
        QTRY_VERIFY_WITH_TIMEOUT(
            !linear->isLoadingIssues() && linear->externalIssueRows().size() == 4, 10000);
        QString contactForm;
        for (const QVariant &row : linear->externalIssueRows()) {
            if (row.toMap().value(u"title"_s).toString().contains(u"Contact form validation"_s))
                contactForm = row.toMap().value(u"id"_s).toString();
        }
        QVERIFY(!contactForm.isEmpty());
        linear->selectExternalIssue(contactForm);
        QTRY_VERIFY(linear->canCreate());
        linear->requestCreate();
        const auto imported = [&] {
            return demo.backend->database()
                .query(u"SELECT note, project_id FROM tasks WHERE name = 'Contact form validation'"_s)
                .rows;
        };
        QTRY_VERIFY_WITH_TIMEOUT(imported().size() == 1, 10000);
        QVERIFY(imported().first().first().toString().startsWith(u"Imported from linear: "_s));
        QCOMPARE(QUuid::fromString(imported().first().at(1).toString()), *redesign->supabaseId());
        QTRY_VERIFY_WITH_TIMEOUT(context.fetchCount<TaskItem>({[](const TaskItem &t) {
            return t.name() == u"Contact form validation"_s;
        }}) == 1,
            10000);
    }
};

QTEST_MAIN(SheetsBackendTest)
#include "tst_sheetsbackend.moc"
