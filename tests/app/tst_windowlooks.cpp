// Every window built so far, as a new user meets them, light and dark, with the control kit:
// the first launch with its onboarding, the main window with a long-running timer at the default
// and a large size, the popover, the settings, feedback and update windows, both sheets and the
// day editor. Each is saved for a look by eye (VELTO_SCREENSHOT_DIR) and checked for what a
// person would see cut: onboarding outside the window, a clock or a name cut short, a settings
// row past the window's edge. A process of its own, since the backend client is made once per
// process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/LedgerDayEditor.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"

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

namespace {

const QStringList modes {u"light"_s, u"dark"_s};

/// `item`'s rectangle in its window's coordinates.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// Whether `item` lies inside its window, give or take half a point.
bool insideWindow(const QQuickItem *item)
{
    const QRectF window(QPointF(), item->window()->size());
    return window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(item));
}

QString describe(const QQuickItem *item)
{
    const QRectF r = sceneRect(item);
    return u"%1 at %2,%3 %4×%5 in %6×%7"_s.arg(item->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(item->window()->width())
        .arg(item->window()->height());
}

} // namespace

class WindowLooksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<VeltoApp> m_app;

    void look(QQuickWindow *window, const QString &name, const QString &mode)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
#ifdef VELTO_SCREENSHOT_DIR
        AppWindowProbe::save(window, u"looks-%1-%2.png"_s.arg(name, mode));
#endif
    }

    QQuickItem *shown(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((item = findItem(window->contentItem(), name)), 10000); }();
        return item;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s));
    }

    void everyWindowLooksWhole()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        VeltoApp::configureApplication();
        m_app = std::make_unique<VeltoApp>(demo.environment);
        VeltoApp &app = *m_app;
        QVERIFY(startAndAwaitWindows(app));
        QTRY_VERIFY(app.isReady());
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        auto *windowModel = qobject_cast<MainWindowModel *>(app.mainWindowModel());

        // First launch: the onboarding shows whole, at its own size, over the sign-in window.
        QTRY_VERIFY(windowModel->showOnboarding());
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            QQuickItem *onboarding = shown(main, u"onboardingView"_s);
            QVERIFY(onboarding);
            QTRY_VERIFY2(insideWindow(onboarding), qPrintable(describe(onboarding)));
            QCOMPARE(onboarding->scale(), 1.0);
            QQuickItem *dots = shown(main, u"pageDots"_s);
            QQuickItem *features = shown(main, u"featureList"_s);
            QVERIFY(dots && features);
            QVERIFY2(sceneRect(dots).top() >= sceneRect(features).bottom(),
                qPrintable(describe(dots) + u" / "_s + describe(features)));
            look(main, u"first-launch"_s, mode);
        }
        windowModel->onboarding()->complete();
        QTRY_VERIFY(!windowModel->showOnboarding());
        windowModel->setShowWhatsNew(false);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            look(main, u"sign-in"_s, mode);
        }

        SignInViewModel *signIn = app.signInViewModel();
        signIn->setEmail(DemoBackendApp::email);
        signIn->setPassword(DemoBackendApp::password);
        signIn->startPasswordSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(app.authController()->isSignedIn(), 10000);
        auto *tasks = qobject_cast<TaskListModel *>(app.taskListModel());
        QTRY_VERIFY_WITH_TIMEOUT(tasks->rows()->rowCount() >= 5, 10000);
        windowModel->setShowWhatsNew(false);

        // A timer that has run for a long day, its note long enough to wrap.
        TimerEngine *timer = app.services()->timerEngine();
        TaskItem *task = tasks->displayedTasks().front().get();
        timer->start(*task,
            u"Carried over from yesterday: the homepage hero, the pricing table, the footer links and "
            "the new illustration set for the onboarding screens"_s);
        timer->currentEntry()->setStartedAt(QDateTime::currentDateTimeUtc().addSecs(-(23 * 3600 + 59 * 60)));
        timer->modelContext().save(u"test long timer"_s);
        Q_EMIT timer->currentEntryChanged();

        for (const QSize size : {QSize(1000, 640), QSize(1600, 1000)}) {
            main->resize(size);
            for (const QString &mode : modes) {
                app.appearance()->applyAppearanceMode(mode);
                QQuickItem *clock = shown(main, u"cardClock"_s);
                QVERIFY(clock);
                QTRY_VERIFY(clock->property("text").toString().startsWith(u"23:5"_s));
                const qreal painted = clock->property("contentWidth").toReal();
                QVERIFY2(painted <= clock->width() + 0.5 && insideWindow(clock),
                    qPrintable(describe(clock) + u" painted %1"_s.arg(painted)));
                for (const QString &name : {u"workspaceName"_s, u"accountName"_s, u"accountEmail"_s}) {
                    QQuickItem *text = shown(main, name);
                    QVERIFY2(!text->property("truncated").toBool(), qPrintable(describe(text)));
                }
                look(main, u"main-%1x%2"_s.arg(size.width()).arg(size.height()), mode);
            }
        }
        main->resize(1000, 640);

        app.setMenuPresented(true);
        QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            look(popover, u"popover"_s, mode);
        }
        app.setMenuPresented(false);

        // The sheets and the day editor at the default size.
        auto *ledger = qobject_cast<TrackingLedgerSession *>(app.trackingLedger())->viewModel();
        ledger->setShowNewEntrySheet(true);
        QQuickItem *entrySheet = shown(main, u"newTimeEntrySheet"_s);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            QVERIFY2(insideWindow(entrySheet), qPrintable(describe(entrySheet)));
            look(main, u"new-time-entry"_s, mode);
        }
        ledger->setShowNewEntrySheet(false);

        windowModel->navigation()->runHeaderAction();
        QQuickItem *taskSheet = shown(main, u"newTaskSheet"_s);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            QVERIFY2(insideWindow(taskSheet), qPrintable(describe(taskSheet)));
            look(main, u"new-task"_s, mode);
        }
        QMetaObject::invokeMethod(taskSheet->property("model").value<QObject *>(), "cancel");
        QTRY_VERIFY(!findItem(main->contentItem(), u"newTaskSheet"_s));

        ledger->dayEditor()->edit();
        QQuickItem *dayEditor = shown(main, u"dayEditor"_s);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            look(main, u"day-editor"_s, mode);
        }
        Q_UNUSED(dayEditor);

        // The settings, feedback and update windows.
        app.commands()->openSettings();
        QQuickWindow *settings = app.scenes()->window(AppScenes::settingsIdentifier);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            look(settings, u"settings"_s, mode);
            // Every row's buttons stand at the card's right edge, inside the window's width (the
            // General tab scrolls them into view).
            for (const QString &name :
                {u"exportButton"_s, u"importButton"_s, u"retentionStepper"_s, u"removeBackupButton"_s}) {
                QQuickItem *control = shown(settings, name);
                QTRY_VERIFY2(sceneRect(control).right() <= settings->width() + 0.5
                        && sceneRect(control).right() > settings->width() - 60,
                    qPrintable(describe(control)));
            }
        }
        app.commands()->sendFeedback();
        QQuickWindow *feedback = app.scenes()->window(AppScenes::feedbackIdentifier);
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            look(feedback, u"feedback"_s, mode);
        }
        app.commands()->checkForUpdates();
        QQuickWindow *updates = app.scenes()->window(AppScenes::updatesIdentifier);
        QTRY_VERIFY(updates && updates->isVisible());
        // A dialog: no minimise or maximise button.
        QVERIFY(!(updates->flags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        for (const QString &mode : modes) {
            app.appearance()->applyAppearanceMode(mode);
            look(updates, u"update-notice"_s, mode);
        }
    }

    void cleanupTestCase()
    {
        m_app.reset();
    }
};

QTEST_MAIN(WindowLooksTest)
#include "tst_windowlooks.moc"
