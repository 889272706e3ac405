// The running program against the local backend with an address it has never seen: signed in with
// the e-mailed code into the new account's own workspace, the empty Clients screen, Ctrl+N there
// (three times, Escape between: the client editor each time) making the first client (a new
// account once could not), a project added from the client's detail, Ctrl+N on Tracking making a
// task of them whose timer runs, and the stopped entry, with its client, project and task, on the
// backend. A process of its own, since the backend client is made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientEditorModel.h"
#include "clients/views/ClientListModel.h"
#include "clients/views/ClientsInspectorModel.h"
#include "clients/views/ClientsViewModel.h"
#include "clients/views/ProjectEditorModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "timer/TimerSettings.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/NewTaskSheetPresenter.h"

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

class TestNewAccountApp : public QObject {
    Q_OBJECT

    static int backendRows(localbackend::LocalBackend &backend, const QString &table, const QUuid &workspace)
    {
        return backend.database()
            .query(u"SELECT count(*) FROM %1 WHERE workspace_id = ?"_s.arg(table),
                {workspace.toString(QUuid::WithoutBraces).toLower()})
            .rows.value(0)
            .value(0)
            .toInt();
    }

private Q_SLOTS:
    void signsUpAndTracksTheFirstTimer()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            stored.setValue(OnboardingModel::hasCompletedOnboardingKey, true);
            stored.setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
            // A first timer of two seconds is kept (five by default).
            stored.setValue(TimerSettings::shortEntryDiscardThresholdKey, 1);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        QVERIFY(startAndAwaitWindows(app));
        QTRY_VERIFY(app.isReady());
        QTRY_VERIFY(app.initialSessionRestoreCompleted());

        // A new address, "Send sign-in code", the code the backend e-mailed.
        const QString email = u"casey@example.com"_s;
        SignInViewModel *signIn = app.signInViewModel();
        signIn->setEmail(email);
        signIn->startSendSignInCode();
        QTRY_VERIFY_WITH_TIMEOUT(!demo.backend->mailbox().latestCode(email).isEmpty(), 10000);
        signIn->filterCodeInput(demo.backend->mailbox().latestCode(email));
        QVERIFY(signIn->canVerifyCode());
        signIn->startVerifySignInCode();
        AuthController *auth = app.authController();
        QTRY_VERIFY_WITH_TIMEOUT(auth->isSignedIn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(auth->workspaceId().has_value(), 10000);
        QVERIFY2(
            auth->workspaceNameText().endsWith(u"'s Workspace"_s), qPrintable(auth->workspaceNameText()));
        QVERIFY(auth->isOwnerOrAdmin());
        const QUuid workspace = *auth->workspaceId();

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_VERIFY(findItem(main->contentItem(), u"mainShell"_s));
        auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        TimerEngine *timer = app.services()->timerEngine();
        ModelContext &context = timer->modelContext();
        waitForSignInPullsToSettle(*auth);

        // Clients: nothing yet; Ctrl+N opens the client editor.
        window->navigation()->select(u"Clients"_s);
        QQuickItem *view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = findItem(main->contentItem(), u"clientsView"_s)), 10000);
        QPointer<ClientsViewModel> screen = view->property("screen").value<ClientsViewModel *>();
        QVERIFY(screen->visibleClients().empty());
        QCOMPARE(screen->emptyText(), u"No clients yet.\nClick Add Client to create one."_s);
        auto *presenter = qobject_cast<NewTaskSheetPresenter *>(app.newTaskSheetPresenter());
        // Three times, Escape between: the client editor each time, never the new-task sheet.
        for (int press = 0; press < 3; ++press) {
            if (press > 0) {
                QTest::keyClick(main, Qt::Key_Escape);
                QTRY_VERIFY(!screen->inspector()->isOpen());
            }
            QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
            QTRY_COMPARE(screen->inspector()->requestId(), u"client-create"_s);
            QQuickItem *editor = nullptr;
            QTRY_VERIFY((editor = findItem(main->contentItem(), u"clientEditor"_s)));
            // Escape goes where the keyboard is: wait until the editor has taken it.
            QTRY_VERIFY(main->activeFocusItem() && editor->isAncestorOf(main->activeFocusItem()));
            QVERIFY(!presenter->sheet());
        }
        QVERIFY(screen->inspector()->clientEditor());
        screen->inspector()->clientEditor()->setName(u"Acme"_s);
        screen->inspector()->clientEditor()->save();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->inspector()->isOpen(), 10000);
        QTRY_COMPARE(screen->visibleClients().size(), size_t(1));
        Client *acme = screen->visibleClients().front();
        QCOMPARE(acme->name(), u"Acme"_s);
        QCOMPARE(screen->clients()->rows().value(0).projectChip, u"0 projects"_s);
        QCOMPARE(screen->clients()->rows().value(0).taskChip, u"0 tasks"_s);
        QTRY_VERIFY_WITH_TIMEOUT(acme->supabaseId().has_value(), 10000);

        // Its detail's Add Project: "Website" gets its card.
        screen->selectClient(acme->id().toString(QUuid::WithoutBraces));
        screen->addProject();
        QTRY_VERIFY(screen->inspector()->projectEditor());
        screen->inspector()->projectEditor()->setName(u"Website"_s);
        screen->inspector()->projectEditor()->save();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->inspector()->isOpen(), 10000);
        QTRY_COMPARE(screen->detail()->content().cards.size(), 1);
        QCOMPARE(screen->detail()->content().cards.first().name, u"Website"_s);
        Project *website = context.find<Project>(screen->detail()->content().cards.first().projectId);
        QVERIFY(website);

        // Tracking, Ctrl+N: Acme, Website, "Homepage", Create: its timer runs.
        window->navigation()->select(u"Tracking"_s);
        QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(presenter->sheet(), 5000);
        NewTaskSheetModel *sheet = presenter->sheet();
        sheet->selectClient(*acme);
        sheet->selectProject(*website);
        sheet->setTaskName(u"Homepage"_s);
        QVERIFY(sheet->canCreate());
        sheet->requestCreate();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isRunning(), 10000);
        QCOMPARE(timer->currentTaskName(), u"Homepage"_s);

        // Stopped, the entry reaches the server beside its client, project and task.
        // Past the immediate-stop guard and the short-entry discard (one second here).
        QTRY_VERIFY(timer->elapsed() >= 2.0);
        timer->stop();
        QTRY_VERIFY(!timer->isRunning());
        const auto entries = context.fetch<TimeEntry>();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front()->task()->project(), website);
        QTRY_VERIFY_WITH_TIMEOUT(!entries.front()->needsSync(), 10000);
        for (const QString &table : {u"clients"_s, u"projects"_s, u"tasks"_s, u"time_entries"_s})
            QCOMPARE(backendRows(*demo.backend, table, workspace), 1);
    }
};

QTEST_MAIN(TestNewAccountApp)
#include "tst_newaccountapp.moc"
