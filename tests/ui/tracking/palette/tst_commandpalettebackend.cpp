// The floating palette in the running program against the local backend: the demo account signs
// in, the panel opens from the menu command, a typed name and Return start the task's timer whose
// row reaches the backend, and reopened, Tab and "Stop Timer" stop it. A process of its own, since
// the backend client is made once per process.
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppCommands.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "models/TaskItem.h"
#include "platform/calendar/EventStore.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "ui/tracking/palette/CommandPaletteFloatingPanelController.h"
#include "ui/tracking/palette/CommandPaletteLauncher.h"

#include "app/AppScenes.h"
#include "ui/shell/mainwindow/MainWindowModel.h"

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

        QTest::qWait(1300);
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
    }
};

QTEST_MAIN(CommandPaletteBackendTest)
#include "tst_commandpalettebackend.moc"
