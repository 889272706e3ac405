// The popover in the running program against the local backend: the demo account signs in, the
// popover opens, typing narrows the list, Return starts the task and its row reaches the backend,
// Return again stops it. A process of its own, since the backend client is made once per process.
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/menubar/MenuBarExtra.h"
#include "app/shell/menubar/PopoverModel.h"
#include "app/shell/menubar/PopoverStateBridge.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/foundation/Settings.h"
#include "timer/TimerEngine.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class PopoverBackendTest : public QObject {
    Q_OBJECT

    static void type(QWindow *window, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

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
    void startsAndStopsATaskFromThePopover()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        const AppEnvironment &environment = demo.environment;
        {
            // The first push follows the start after the short-entry threshold: keep it short here.
            Settings stored(environment.settingsFilePath);
            stored.setValue(u"shortEntryDiscardThreshold"_s, qint64(1));
        }
        VeltoApp::configureApplication();
        VeltoApp app(environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;

        auto *extra = qobject_cast<MenuBarExtra *>(app.menuBarExtra());
        QVERIFY(extra);
        PopoverModel *popover = extra->popover();
        // The demo workspace's tasks arrive with the first pull.
        QTRY_VERIFY_WITH_TIMEOUT(popover->count() >= 5, 10000);

        app.setMenuPresented(true);
        QQuickWindow *window = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        // The popover's first scene is built on a busy machine too: wait as long as the pull above.
        QVERIFY(QTest::qWaitForWindowExposed(window, 10000));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window, 10000));
        QTRY_VERIFY(extra->popoverState()->isOpen());
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = findItem(window->contentItem(), u"searchInput"_s)));
        QTRY_VERIFY(search->hasActiveFocus());

        type(window, u"review"_s);
        QCOMPARE(popover->count(), 1);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        TimerEngine *timer = app.services()->timerEngine();
        QVERIFY(timer->isRunning());
        QCOMPARE(timer->currentTaskName(), u"Design review"_s);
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
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!timer->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!backendRow().first().first().isNull(), 10000);
    }
};

QTEST_MAIN(PopoverBackendTest)
#include "tst_popoverbackend.moc"
