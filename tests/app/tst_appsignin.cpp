// The program against the local backend: a person signs the demo account in and the main window
// view replaces the sign-in card. A process of its own, since the backend client is created once
// per process from the environment.
#include "DemoBackendApp.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/foundation/Logging.h"
#include "platform/statusitem/StatusItem.h"
#include "timer/TimerEngine.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

class AppSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signsTheDemoAccountInAndShowsTheMainWindowView()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        const AppEnvironment &environment = demo.environment;
        VeltoApp::configureApplication();
        VeltoApp app(environment);
        app.start();
        QTRY_VERIFY(app.isReady());
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        // Nobody signed in: the sign-in screen replaces the launch splash once its 5 s have passed.
        QTRY_VERIFY_WITH_TIMEOUT(
            main->findChild<QQuickItem *>(u"signInViewLoader"_s)->property("active").toBool(), 10000);

        // Nobody signed in once the restore ended: the tray icon hides; the popover is open.
        QVERIFY(!app.statusItem()->isVisible());
        app.setMenuPresented(true);
        QVERIFY(app.isMenuPresented());
        TimerEngine *timer = app.services()->timerEngine();
        int totalsRefreshes = 0;
        connect(timer, &TimerEngine::isRefreshingServerTotalsChanged, this, [&] {
            if (timer->isRefreshingServerTotals())
                ++totalsRefreshes;
        });
        LogCapture log;

        SignInViewModel *signIn = app.signInViewModel();
        signIn->setEmail(u"  demo@velto.local "_s);
        signIn->setPassword(u"demo-password"_s);
        signIn->startPasswordSignIn();

        QTRY_VERIFY_WITH_TIMEOUT(app.authController()->isSignedIn(), 10000);
        QTRY_VERIFY(main->findChild<QQuickItem *>(u"mainShell"_s));
        // The demo account's workspace becomes the current one.
        QTRY_VERIFY(!app.authController()->workspaceIdText().isEmpty());

        // The sign-in shows the tray icon and closes the popover that belonged to the signed-out state.
        QVERIFY(app.statusItem()->isVisible());
        QTRY_VERIFY(!app.isMenuPresented());
        // The new user's scope is handed over to the timer once, and its totals fetched once.
        const QString workspace = app.authController()->workspaceIdText().toUpper();
        QTRY_COMPARE(timer->currentWorkspaceId(), app.authController()->workspaceId());
        QTRY_VERIFY(timer->serverTotalsRefreshedAt() > TimerEngine::distantPast());
        QTest::qWait(500);
        const QStringList subscriptions = log.messages().filter(u"Subscribing to realtime"_s);
        QCOMPARE(subscriptions.filter(workspace).size(), 1);
        QCOMPARE(totalsRefreshes, 1);
    }
};

QTEST_MAIN(AppSignInTest)
#include "tst_appsignin.moc"
