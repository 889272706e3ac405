// The running program against the local backend through a proxy: the demo account signs in, the
// program quits, the backend goes out of reach in one of several ways, and the program starts again.
// It opens as the stored user in the demo workspace with the store's tasks in the main window and
// the popover, one calm line saying the backend cannot be reached, and a timer that starts and stops;
// once the backend answers again the stopped entry reaches it without a restart. A refresh token the
// backend refuses signs out and keeps the store. The backend client is made once per process, so
// each row runs in a process of its own.
#include "AppWindowProbe.h"
#include "DemoSignIn.h"
#include "HoldingHttpProxy.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/SharedBackendClient.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "timer/TimerEngine.h"
#include "timer/TimerSettings.h"
#include "ui/tracking/tasklist/TaskListModel.h"

#include <QElapsedTimer>
#include <QProcess>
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
using AppWindowProbe::findItem;

namespace {

enum class Outage { BackendStopped, PortRefusing, AnswersLate, ExpiredTokenNoNetwork, RefreshRefused };

const char *const rowVariable = "VELTO_OFFLINE_LAUNCH_ROW";
/// How late the slow backend answers.
constexpr qint64 lateAnswerMs = 20000;

} // namespace

Q_DECLARE_METATYPE(Outage)

class OfflineLaunchTest : public QObject {
    Q_OBJECT

    static bool isRowProcess() { return qgetenv(rowVariable) == QTest::currentDataTag(); }

    /// Runs the current row in a child process of this executable.
    static void runRowInChild()
    {
        const QByteArray tag = QTest::currentDataTag();
        // The test runner takes its test's name out of the arguments; given again, it picks this one.
        QStringList arguments {u"--velto-test"_s, u"tst_offlinelaunch"_s};
        arguments << QString::fromLatin1(QTest::currentTestFunction()) + u':' + QString::fromUtf8(tag);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(rowVariable), QString::fromUtf8(tag));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const bool finished = child.waitForStarted() && child.waitForFinished(240000);
        const QByteArray output = child.readAll();
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            QFAIL(output.right(20000).constData());
    }

private Q_SLOTS:
    void launchesWithoutTheBackend_data()
    {
        QTest::addColumn<Outage>("outage");
        QTest::addRow("backend stopped") << Outage::BackendStopped;
        QTest::addRow("port refusing") << Outage::PortRefusing;
        QTest::addRow("backend answering after 20 s") << Outage::AnswersLate;
        QTest::addRow("expired access token, no network") << Outage::ExpiredTokenNoNetwork;
        QTest::addRow("refresh token refused") << Outage::RefreshRefused;
    }

    void launchesWithoutTheBackend()
    {
        QFETCH(Outage, outage);
        if (!isRowProcess()) {
            runRowInChild();
            return;
        }
        const bool expires = outage == Outage::ExpiredTokenNoNetwork || outage == Outage::RefreshRefused;
        QTemporaryDir dir;
        localbackend::LocalBackendSettings settings;
        settings.anonKey = "offline-launch-test-anon-key";
        settings.jwtSecret = "offline-launch-test-secret-of-32-characters";
        settings.passwordIterations = 1000;
        settings.dataPath = dir.filePath(u"backend.sqlite"_s);
        // Short-lived tokens expire while the program is closed.
        settings.accessTokenSeconds = expires ? 8 : 3600;
        auto backend = std::make_unique<localbackend::LocalBackend>(settings);
        QVERIFY(backend->listen(0));
        const quint16 backendPort = backend->port();
        localbackend::DemoSeeder::seed(*backend, DemoBackendApp::email, DemoBackendApp::password);
        // The stopped backend is met directly, as the run command's program meets it; the others
        // through a proxy that refuses or holds.
        HoldingHttpProxy proxy(backend->url());
        const QUrl address = outage == Outage::BackendStopped ? backend->url() : proxy.url();
        qputenv("SUPABASE_URL", address.toString().toUtf8());
        qputenv("SUPABASE_ANON_KEY", settings.anonKey);

        AppEnvironment environment;
        environment.storePath = dir.filePath(u"data/default.store"_s);
        environment.settingsFilePath = dir.filePath(u"settings.ini"_s);
        {
            Settings stored(environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
            // A timer of two seconds is kept, not discarded as short.
            stored.setValue(TimerSettings::shortEntryDiscardThresholdKey, 1);
        }
        VeltoApp::configureApplication();
        QString userId;
        qsizetype taskCount = 0;
        {
            VeltoApp first(environment);
            startAndSignInDemo(first);
            if (QTest::currentTestFailed())
                return;
            waitForSignInPullsToSettle(*first.authController());
            userId = first.authController()->userIdText();
            taskCount = first.services()->timerEngine()->modelContext().fetch<TaskItem>().size();
            QVERIFY(taskCount >= 5);
        }

        SupabaseAuth &auth = sharedBackendClient()->auth();
        switch (outage) {
        case Outage::BackendStopped:
            backend->stop();
            break;
        case Outage::PortRefusing:
        case Outage::ExpiredTokenNoNetwork:
            proxy.pause();
            break;
        case Outage::AnswersLate:
            proxy.hold("/");
            break;
        case Outage::RefreshRefused:
            proxy.pause();
            break;
        }
        if (expires) {
            // Closed long enough for the access token to expire, the renewal never reaching the backend.
            QTRY_VERIFY_WITH_TIMEOUT(
                auth.currentSession()->needsRefresh(QDateTime::currentDateTimeUtc(), 0), 15000);
        }
        if (outage == Outage::RefreshRefused) {
            backend->auth().store().endSessions(userId, QString(), u"global"_s);
            proxy.resume();
        }

        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        VeltoApp app(environment);
        app.start();
        QTRY_VERIFY(app.isReady());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        AuthController &session = *app.authController();
        ModelContext &context = app.services()->timerEngine()->modelContext();

        if (outage == Outage::RefreshRefused) {
            QTRY_VERIFY_WITH_TIMEOUT(!session.isSignedIn() && !session.authState().isAuthenticating(), 15000);
            QTRY_VERIFY(app.initialSessionRestoreCompleted());
            QCOMPARE(context.fetch<TaskItem>().size(), taskCount);
            QTRY_VERIFY(findItem(main->contentItem(), u"signInCard"_s));
            return;
        }

        // At once, from the store: the workspace as last read, its tasks, no placeholder.
        QTRY_VERIFY_WITH_TIMEOUT(session.isSignedIn(), 3000);
        QCOMPARE(session.userIdText(), userId);
        QCOMPARE(session.workspaceDisplayName(), u"Demo Workspace"_s);
        QCOMPARE(session.userRoleText(), u"owner"_s);
        auto *tasks = qobject_cast<TaskListModel *>(app.taskListModel());
        QTRY_COMPARE_WITH_TIMEOUT(tasks->displayedCount(), int(taskCount), 3000);
        QVERIFY(!findItem(main->contentItem(), u"taskListSkeleton"_s));
        QTRY_VERIFY(findItem(main->contentItem(), u"taskRows"_s));
        QVERIFY(sinceLaunch.elapsed() < 5000);
        QQuickItem *header = findItem(main->contentItem(), u"workspaceName"_s);
        QVERIFY(header);
        QCOMPARE(header->property("text").toString(), u"Demo Workspace"_s);

        // The calm line, in the sidebar and in the popover, once the backend is found out of reach
        // (a late backend at the session check's 8-second limit).
        auto *connection = qobject_cast<BackendConnection *>(app.backendConnection());
        QTRY_VERIFY_WITH_TIMEOUT(!connection->isReachable(), 12000);
        QTRY_VERIFY(findItem(main->contentItem(), u"offlineStatus"_s));
        // The sign-in closes the popover a moment later, as it does every popover of the signed-out
        // state: opened until it stays open.
        const auto popoverShown = [&] {
            app.setMenuPresented(true);
            QQuickWindow *window = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
            return window && window->isExposed() && app.isMenuPresented();
        };
        QTRY_VERIFY_WITH_TIMEOUT(popoverShown(), 5000);
        QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        QTRY_VERIFY(findItem(popover->contentItem(), u"errorBanner"_s));
        QVERIFY(findItem(popover->contentItem(), u"errorBanner"_s)
                    ->property("text")
                    .toString()
                    .startsWith(u"Can’t reach the backend."_s));
        QQuickItem *popoverTasks = findItem(popover->contentItem(), u"taskList"_s);
        QVERIFY(popoverTasks);
        QTRY_COMPARE(popoverTasks->property("count").toInt(), int(std::min<qsizetype>(taskCount, 16)));
        app.setMenuPresented(false);

        // A timer starts and stops offline.
        TimerEngine *timer = app.services()->timerEngine();
        TaskItem *task = context.fetch<TaskItem>().front();
        timer->start(*task);
        QTRY_VERIFY(timer->isRunning());
        const QUuid entryId = timer->currentEntry()->id();
        QTest::qWait(2000); // past the immediate-stop guard and the short-entry discard
        timer->stop(false);
        QTRY_VERIFY(!timer->isRunning());
        const auto stoppedHere = [&] {
            for (TimeEntry *entry : context.fetch<TimeEntry>())
                if (entry->id() == entryId)
                    return entry->endedAt().has_value();
            return false;
        };
        QVERIFY(stoppedHere());

        // Back: no restart, the program's own triggers send the entry.
        switch (outage) {
        case Outage::BackendStopped:
            QVERIFY(backend->listen(backendPort));
            break;
        case Outage::PortRefusing:
        case Outage::ExpiredTokenNoNetwork:
            proxy.resume();
            break;
        case Outage::AnswersLate:
            QTest::qWait(int(std::max<qint64>(0, lateAnswerMs - sinceLaunch.elapsed())));
            proxy.release();
            break;
        case Outage::RefreshRefused:
            break;
        }
        const auto endedOnServer = [&] {
            const auto rows
                = backend->database().query(u"SELECT ended_at FROM time_entries WHERE lower(id) = lower(?)"_s,
                    {entryId.toString(QUuid::WithoutBraces)});
            return !rows.rows.isEmpty() && !rows.rows.first().first().isNull();
        };
        QTRY_VERIFY_WITH_TIMEOUT(endedOnServer(), 90000);
        QTRY_VERIFY_WITH_TIMEOUT(connection->isReachable(), 10000);
        QTRY_VERIFY(!findItem(main->contentItem(), u"offlineStatus"_s));
        QVERIFY(session.isSignedIn());
        QCOMPARE(session.workspaceDisplayName(), u"Demo Workspace"_s);
    }
};

QTEST_MAIN(OfflineLaunchTest)
#include "tst_offlinelaunch.moc"
