// The running program against the local backend with the demo account: the Tracking section lists
// the demo tasks, a row's play button starts a timer whose card ticks, and the popover shows the
// summary strip. A process of its own, since the backend client is made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "app/shell/menubar/MenuBarExtra.h"
#include "app/shell/menubar/PopoverStateBridge.h"
#include "platform/foundation/Settings.h"
#include "timer/TimerEngine.h"
#include "tracking/views/tasklist/TaskListModel.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;
using AppWindowProbe::save;

class TestTaskListApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoTasksStartFromTheTrackingSection()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            // Straight to the shell: no onboarding or release notes over it.
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;

        auto *tasks = qobject_cast<TaskListModel *>(app.taskListModel());
        QVERIFY(tasks);
        QTRY_VERIFY_WITH_TIMEOUT(tasks->rows()->rowCount() >= 5, 10000);

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QQuickItem *button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((button = findItem(main->contentItem(), u"rowTimerButton"_s)), 10000);
        save(main, u"app-tracking-tasklist.png"_s);

        QTest::mouseClick(main, Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        TimerEngine *timer = app.services()->timerEngine();
        QTRY_VERIFY(timer->isRunning());
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(main->contentItem(), u"runningTaskCard"_s)));
        const QString before = card->property("clockText").toString();
        QTRY_VERIFY_WITH_TIMEOUT(card->property("clockText").toString() != before, 3000);
        save(main, u"app-tracking-running.png"_s);

        auto *extra = qobject_cast<MenuBarExtra *>(app.menuBarExtra());
        app.setMenuPresented(true);
        QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        QTRY_VERIFY(extra->popoverState()->isOpen());
        QTRY_VERIFY(findItem(popover->contentItem(), u"summaryCards"_s));
        save(popover, u"app-popover-summary.png"_s);
    }
};

QTEST_MAIN(TestTaskListApp)
#include "tst_tasklistapp.moc"
