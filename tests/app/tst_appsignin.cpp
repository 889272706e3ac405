// The program against the local backend: a person signs the demo account in, the main window
// view replaces the sign-in card, and the tray popover opens and closes again and again. A process of its
// own, since the backend client is created once per process from the environment.
#include "DemoBackendApp.h"
#include "EventLoopWaits.h"
#include "FrameWaits.h"
#include "LaunchWindows.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/menubar/MenuBarExtra.h"
#include "app/shell/menubar/PopoverSize.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "models/TaskItem.h"
#include "platform/foundation/Logging.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "timer/TimerEngine.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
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
        QVERIFY(startAndAwaitWindows(app));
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
        // What the sign-in sent has been answered, and what the answers started has run.
        QVERIFY(EventLoopWaits::settleNetwork(*app.authController()->client()->network()));
        const QStringList subscriptions = log.messages().filter(u"Subscribing to realtime"_s);
        QCOMPARE(subscriptions.filter(workspace).size(), 1);
        QCOMPARE(totalsRefreshes, 1);

        opensAndClosesThePopoverAgainAndAgain(app);
    }

private:
    /// The item named `name` in the visual tree under `from`.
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

    // The tray popover, signed in, opened and closed many times in one process: idle and with a
    // timer running, at the default and at the largest size. Every opening lays out the summary
    // strip while its figures arrive.
    void opensAndClosesThePopoverAgainAndAgain(VeltoApp &app)
    {
        auto *extra = qobject_cast<MenuBarExtra *>(app.menuBarExtra());
        QVERIFY(extra);
        QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        QVERIFY(popover);
        TimerEngine *timer = app.services()->timerEngine();
        ModelContext &context = app.modelContainer()->mainContext();
        TaskItem::Values values;
        values.workspaceId = app.authController()->workspaceId();
        values.userId = app.authController()->authState().userId();
        values.name = u"Popover check"_s;
        TaskItem *task = context.insert(TaskItem::make(values));
        timer->save(u"test task"_s);

        int openings = 0;
        for (const bool large : {false, true}) {
            if (large) {
                extra->popoverSize()->dragTo(400, 400);
                extra->popoverSize()->endDrag();
                QCOMPARE(extra->popoverSize()->width(), PopoverSize::maximumWidth);
            }
            for (const bool running : {false, true}) {
                if (running && !timer->isRunning())
                    timer->start(*task);
                else if (!running && timer->isRunning())
                    timer->stop(true, false);
                for (int i = 0; i < 13; ++i) {
                    app.setMenuPresented(true);
                    QVERIFY(QTest::qWaitForWindowExposed(popover));
                    QTRY_VERIFY(findItem(popover->contentItem(), u"summarySlot"_s));
                    QTRY_COMPARE(popover->width(), int(extra->popoverSize()->width()));
                    // Figures arriving while it is shown: a save lays the strip out again.
                    timer->save(u"popover check"_s);
                    // Hidden while the new layout is still due, or once it has been drawn.
                    if (i % 3 == 0)
                        QVERIFY2(FrameWaits::waitForSettledFrame(*popover),
                            qPrintable(
                                u"popover visible %1, presented %2, active %3"_s.arg(popover->isVisible())
                                    .arg(app.isMenuPresented())
                                    .arg(popover->isActive())));
                    else
                        EventLoopWaits::runDueEvents(1);
                    app.setMenuPresented(false);
                    QTRY_VERIFY(!popover->isVisible());
                    ++openings;
                }
            }
        }
        QCOMPARE(openings, 52);
        if (timer->isRunning())
            timer->stop(true, false);
    }
};

QTEST_MAIN(AppSignInTest)
#include "tst_appsignin.moc"
