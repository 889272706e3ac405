// The floating palette in the running program against the local backend: the demo account signs
// in, the panel opens from the menu command, a typed name and Return start the task's timer whose
// row reaches the backend, and reopened, Tab and "Stop Timer" stop it. A Linear item outside any
// project asks for its project on the association sheet, and its timer starts after it. One process
// for it all, since the backend client is made once per process.
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "WorkManagementStandIn.h"
#include "app/AppCommands.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/CommandPaletteMainWindowHost.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "models/TaskItem.h"
#include "platform/calendar/EventStore.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/palette/CommandPaletteFloatingPanelController.h"
#include "tracking/views/palette/CommandPaletteLauncher.h"
#include "tracking/views/palette/CommandPaletteModel.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationModel.h"
#include "workmanagement/views/ExternalWorkAssociationPresenter.h"

#include "app/AppScenes.h"
#include "app/shell/mainwindow/MainWindowModel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class CommandPaletteBackendTest : public QObject {
    Q_OBJECT

    static QQuickItem *findItem(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

private Q_SLOTS:
    void startsAndStopsATaskFromThePanel()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            // The first push follows the start after the short-entry threshold: keep it short here.
            Settings stored(demo.environment.settingsFilePath);
            stored.setValue(u"shortEntryDiscardThreshold"_s, qint64(1));
            // Onboarding would take the keys meant for the main window.
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        // The demo workspace's tasks arrive with the first pull.
        QTRY_VERIFY_WITH_TIMEOUT(app.modelContainer()->mainContext().fetchCount<TaskItem>() >= 5, 10000);

        CommandPaletteFloatingPanelController *panels = app.commandPaletteLauncher()->controller();
        app.commands()->showCommandPalette();
        QVERIFY(panels->isShowing());
        QQuickView *panel = panels->window();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        for (const QChar c : u"review"_s)
            QTest::keyClick(panel, c.toLatin1());
        QTRY_VERIFY(panels->host()->palette()->results().tasks.size() == 1);
        QTest::keyClick(panel, Qt::Key_Down);
        QTest::keyClick(panel, Qt::Key_Return);
        TimerEngine *timer = app.services()->timerEngine();
        QVERIFY(timer->isRunning());
        QCOMPARE(timer->currentTaskName(), u"Design review"_s);
        QVERIFY(!panels->isShowing());
        const QString entryId = timer->currentEntryId().toString(QUuid::WithoutBraces);
        auto backendRow = [&] {
            return demo.backend->database()
                .query(u"SELECT ended_at FROM time_entries WHERE id = ?"_s, {entryId})
                .rows;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!backendRow().isEmpty(), 10000);
        QVERIFY(backendRow().first().first().isNull());

        // Past the guard against a stop right after the start.
        QTRY_VERIFY(timer->elapsed() > TimerEngine::immediateStopGuardThreshold);
        app.commands()->showCommandPalette();
        panel = panels->window();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QTRY_COMPARE(
            panels->host()->palette()->selectedEntryId().value_or(QString()).left(13), u"running-task-"_s);
        QTest::keyClick(panel, Qt::Key_Tab);
        QTRY_COMPARE(panels->host()->palette()->selectedEntryId().value_or(QString()).left(18),
            u"action-stop-timer-"_s);
        QTest::keyClick(panel, Qt::Key_Return);
        QVERIFY(!timer->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!backendRow().first().first().isNull(), 10000);

        // The main window's own palette: "Clients" and Return switch its section.
        app.showMainWindow();
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        auto *windowModel = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        windowModel->setShowCommandPalette(true);
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItem(main->contentItem(), u"paletteSearch"_s)));
        field = findItem(field, u"searchInput"_s);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const QChar c : u"clients"_s)
            QTest::keyClick(main, c.toLatin1());
        QTest::keyClick(main, Qt::Key_Return);
        QCOMPARE(windowModel->navigation()->sidebarSelection(), SidebarItem::Clients);
        QTRY_VERIFY(!windowModel->showCommandPalette());
        // The ledger and both palettes read one calendar store.
        QCOMPARE(app.findChildren<EventStore *>().size(), qsizetype(1));

        // A Linear item outside any project asks for its project first; its timer starts after.
        auto *work = app.findChild<WorkManagementService *>();
        QVERIFY(work);
        QVERIFY(WorkManagementStandIn::connect(*work, WorkManagementProvider::Linear));
        // The person's items, as the sign-in's refresh loads them.
        awaitBlocking(work->loadIssues(WorkManagementProvider::Linear, std::nullopt));
        QCOMPARE(work->linearIssues().size(), 8);
        windowModel->setShowCommandPalette(true);
        QTRY_VERIFY((field = findItem(main->contentItem(), u"paletteSearch"_s)));
        QTRY_VERIFY(findItem(field, u"searchInput"_s)->hasActiveFocus());
        // The search as the field sets it (typing is shown above; here it could race the palette's
        // opening, which empties the field).
        CommandPaletteModel *palette
            = qobject_cast<CommandPaletteMainWindowHost *>(app.mainWindowPalette())->palette();
        QTRY_VERIFY(palette->isPresented());
        palette->setSearchText(u"update dependencies"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(!palette->results().externalWork.isEmpty(),
            qPrintable(u"%1 tasks, %2 projects"_s.arg(palette->results().tasks.size())
                           .arg(palette->results().projects.size())),
            10000);
        // The row under "External Work", below "Ask AI".
        for (int i = 0;
             i < 8 && !palette->selectedEntryId().value_or(QString()).startsWith(u"external-linear-"_s); ++i)
            palette->moveSelection(1);
        QVERIFY2(palette->selectedEntryId().value_or(QString()).startsWith(u"external-linear-"_s),
            qPrintable(palette->selectedEntryId().value_or(u"none"_s)));
        palette->activateSelectedEntry();
        QTRY_VERIFY(palette->selectedEntryId().value_or(QString()).startsWith(u"action-"_s));
        palette->activateSelectedEntry();

        auto *presenter
            = qobject_cast<ExternalWorkAssociationPresenter *>(app.externalWorkAssociationPresenter());
        QTRY_VERIFY(presenter->sheet());
        ExternalWorkAssociationModel *sheet = presenter->sheet();
        QCOMPARE(sheet->title(), u"Choose project and start timer"_s);
        QCOMPARE(sheet->itemLine(), u"ENG-9 · Update dependencies"_s);
        QCOMPARE(sheet->metaLine(), u"Linear meta: No project"_s);
        QVERIFY(!sheet->projectId());
        QQuickItem *primary = nullptr;
        QTRY_VERIFY((primary = findItem(main->contentItem(), u"primaryButton"_s)) && primary->isVisible());
        QVERIFY(!primary->isEnabled());
        sheet->chooseClientAt(int(sheet->clientRows().indexOf(u"Northwind Studio"_s)));
        sheet->chooseProjectAt(int(sheet->projectRows().indexOf(u"Brand Refresh"_s)));
        QTRY_VERIFY(primary->isEnabled());
        QTest::mouseClick(main, Qt::LeftButton, {},
            primary->mapToScene(QPointF(primary->width() / 2, primary->height() / 2)).toPoint());

        QTRY_VERIFY_WITH_TIMEOUT(timer->isRunning(), 10000);
        QCOMPARE(timer->currentTaskName(), u"Update dependencies"_s);
        QTRY_VERIFY(!presenter->sheet());
        QVERIFY(!windowModel->showExternalWorkAssociation());
        const auto rows = demo.backend->database()
                              .query(u"SELECT note FROM tasks WHERE name = 'Update dependencies'"_s)
                              .rows;
        QCOMPARE(rows.size(), qsizetype(1));
        QVERIFY(rows.first().first().toString().startsWith(u"Imported from linear:"_s));
    }
};

QTEST_MAIN(CommandPaletteBackendTest)
#include "tst_commandpalettebackend.moc"
