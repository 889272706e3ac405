// The running program against the local backend through a proxy: the demo account signs in, the
// program quits, the backend goes out of reach in one of several ways, and the program starts again.
// It opens as the stored user in the demo workspace with the store's tasks in the main window and
// the popover, one calm line saying the backend cannot be reached, and a timer that starts and stops;
// once the backend answers again the stopped entry reaches it without a restart. A refresh token the
// backend refuses signs out and keeps the store. The backend client is made once per process, so
// each row runs in a process of its own.
#include "AppWindowProbe.h"
#include "DayEditorProbe.h"
#include "DemoSignIn.h"
#include "HoldingHttpProxy.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/SharedBackendClient.h"
#include "clients/views/ClientsViewModel.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/SyncScheduler.h"
#include "timer/TimerEngine.h"
#include "timer/TimerSettings.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/NewTimeEntrySheetModel.h"
#include "tracking/views/sheets/SheetFactory.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"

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

TimeEntry *entryNoted(ModelContext &context, const QString &note)
{
    for (TimeEntry *entry : context.fetch<TimeEntry>())
        if (entry->note() == note)
            return entry;
    return nullptr;
}

/// An hour's entry on `task` typed in the new-entry sheet; its id, null when none was made.
QUuid typeEntry(VeltoApp &app, const TaskItem &task, const QDateTime &start, const QString &note)
{
    std::unique_ptr<NewTimeEntrySheetModel> sheet(
        qobject_cast<SheetFactory *>(app.sheets())->newTimeEntrySheet(nullptr));
    sheet->setSelectedTaskIdText(UuidText::lower(task.id()));
    sheet->setStartedAt(start);
    sheet->setEndedAt(start.addSecs(3600));
    sheet->setNote(note);
    if (!sheet->canSave())
        return {};
    sheet->addEntry();
    ModelContext &context = app.services()->timerEngine()->modelContext();
    if (!QTest::qWaitFor([&] { return entryNoted(context, note) != nullptr; }, 5000))
        return {};
    return entryNoted(context, note)->id();
}

/// A visible placeholder that waits on data (a skeleton list, the reports' skeleton, a loading card).
QQuickItem *placeholderShown(QQuickItem *from)
{
    if (!from->isVisible())
        return nullptr;
    const QByteArray type = from->metaObject()->className();
    if (type.contains("LoadingSkeletonList") || type.contains("AIReportsSkeleton")
        || from->objectName() == u"loadingCard"_s)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = placeholderShown(child))
            return found;
    }
    return nullptr;
}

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
        const QDateTime heldStart = QDateTime(QDate::currentDate().addDays(-2), QTime(9, 0));
        QUuid heldId;
        {
            VeltoApp first(environment);
            startAndSignInDemo(first);
            if (QTest::currentTestFailed())
                return;
            waitForSignInPullsToSettle(*first.authController());
            userId = first.authController()->userIdText();
            ModelContext &context = first.services()->timerEngine()->modelContext();
            taskCount = context.fetch<TaskItem>().size();
            QVERIFY(taskCount >= 5);
            // An entry the server holds, for the day editor to delete offline.
            heldId = typeEntry(first, *context.fetch<TaskItem>().front(), heldStart, u"Held by the server"_s);
            QVERIFY(!heldId.isNull());
            QTRY_VERIFY_WITH_TIMEOUT(!entryNoted(context, u"Held by the server"_s)->needsSync(), 15000);
            // The answer is in; the upload pass writes it down a turn later, which a program closed
            // at this very moment would not wait for. The launches below start from it on disk.
            context.save(u"agreed entry"_s);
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
        QVERIFY(startAndAwaitWindows(app));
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

        // Every screen shows what the store holds; none waits on the backend for more than moments.
        auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        for (const QString &section : {u"Clients"_s, u"Invoices"_s, u"Estimates"_s, u"Summary"_s,
                 u"Reports"_s, u"Rules"_s, u"External Work"_s, u"Workspace"_s, u"Tracking"_s}) {
            window->navigation()->select(section);
            QTRY_VERIFY2_WITH_TIMEOUT(!placeholderShown(main->contentItem()), qPrintable(section), 4000);
        }
        // The Clients screen, shown, with the store's clients.
        ClientsViewModel *clients = nullptr;
        const auto showClients = [&] {
            window->navigation()->select(u"Clients"_s);
            QTRY_VERIFY([&] {
                QQuickItem *view = findItem(main->contentItem(), u"clientsView"_s);
                clients = view ? view->property("screen").value<ClientsViewModel *>() : nullptr;
                return clients && !clients->visibleClients().empty();
            }());
        };
        showClients();
        if (QTest::currentTestFailed())
            return;

        // A timer starts and stops offline.
        TimerEngine *timer = app.services()->timerEngine();
        TaskItem *task = context.fetch<TaskItem>().front();
        timer->start(*task);
        QTRY_VERIFY(timer->isRunning());
        const QUuid entryId = timer->currentEntry()->id();
        // Past the immediate-stop guard and the short-entry discard (one second here).
        QTRY_VERIFY(timer->elapsed() >= 2.0);
        timer->stop(false);
        QTRY_VERIFY(!timer->isRunning());
        const auto stoppedHere = [&] {
            for (TimeEntry *entry : context.fetch<TimeEntry>())
                if (entry->id() == entryId)
                    return entry->endedAt().has_value();
            return false;
        };
        QVERIFY(stoppedHere());

        // The rest of what a person does offline, each through its own sheet or screen: an entry
        // typed in the new-entry sheet, a note changed and an entry deleted in the day editor, a
        // task made in the new-task sheet, a draft invoice of a client's unbilled time.
        auto *sheets = qobject_cast<SheetFactory *>(app.sheets());
        const QUuid typedId = typeEntry(
            app, *task, QDateTime(QDate::currentDate().addDays(-1), QTime(6, 0)), u"Typed offline"_s);
        QVERIFY(!typedId.isNull());
        TimeEntry *doomed = context.find<TimeEntry>(heldId);
        QVERIFY(doomed);
        const QUuid doomedId = heldId;
        auto *ledger = qobject_cast<TrackingLedgerSession *>(app.trackingLedger())->viewModel();
        // The day editor on the entry's day: its row (by note and start) changes.
        const auto editDay = [&](const TimeEntry &entry, const DayEditorProbe::RowChange &change) {
            const QDateTime start = entry.startedAt().toLocalTime();
            DayEditorProbe::editRow(*ledger, start.date(), entry.note(), start.toString(u"HH:mm"_s), change);
        };
        editDay(*entryNoted(context, u"Typed offline"_s),
            [](BulkTimeEntryEditorViewModel &grid, const QString &row) {
                grid.commitCell(row, BulkTimeEntryEditorViewModel::Cell::Note, u"Typed offline, edited"_s);
            });
        if (QTest::currentTestFailed())
            return;
        editDay(*doomed, [](BulkTimeEntryEditorViewModel &grid, const QString &row) { grid.deleteRow(row); });
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!context.find<TimeEntry>(doomedId));

        Project *project = task->project();
        QVERIFY(project && project->supabaseId());
        QPointer<NewTaskSheetModel> newTask = sheets->newTaskSheet({.preselectedProject = project}, this);
        newTask->appear();
        newTask->setTaskName(u"Planned offline"_s);
        QTRY_VERIFY(newTask->canCreate());
        newTask->requestCreate();
        const auto taskNamed = [&](const QString &name) {
            for (TaskItem *item : context.fetch<TaskItem>())
                if (item->name() == name)
                    return true;
            return false;
        };
        QTRY_VERIFY(taskNamed(u"Planned offline"_s));

        showClients();
        if (QTest::currentTestFailed())
            return;
        QList<QUuid> invoiced;
        for (Client *client : clients->visibleClients()) {
            clients->selectClient(UuidText::lower(client->id()));
            clients->createInvoice();
            NewInvoiceSheetModel *sheet = clients->invoiceSheets()->sheet();
            QVERIFY(sheet);
            if (!QTest::qWaitFor([&] { return sheet->hasEntries(); }, 1000)) {
                sheet->cancel();
                continue;
            }
            sheet->toggleSelectAll();
            for (const TimeEntry *entry : sheet->selectedTimeEntries())
                invoiced.append(entry->id());
            QVERIFY2(sheet->canSave(), qPrintable(sheet->saveError()));
            const auto drafts = context.fetch<Invoice>().size();
            sheet->save();
            QTRY_COMPARE(context.fetch<Invoice>().size(), drafts + 1);
            break;
        }
        QVERIFY(!invoiced.isEmpty());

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
            // The late answers come when the scenario says, not before.
            QVERIFY(QTest::qWaitFor(
                [&] { return sinceLaunch.elapsed() >= lateAnswerMs; }, int(lateAnswerMs) + 1000));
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
        const auto onServer = [&](const QString &sql, const QVariantList &params) {
            const auto rows = backend->database().query(sql, params);
            return rows.rows.isEmpty() ? QVariant() : rows.rows.first().first();
        };
        QTRY_COMPARE_WITH_TIMEOUT(onServer(u"SELECT note FROM time_entries WHERE lower(id) = lower(?)"_s,
                                      {UuidText::lower(typedId)})
                                      .toString(),
            u"Typed offline, edited"_s, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(onServer(u"SELECT count(*) FROM time_entries WHERE lower(id) = lower(?)"_s,
                                      {UuidText::lower(doomedId)})
                                      .toInt(),
            0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(
            onServer(u"SELECT count(*) FROM tasks WHERE name = 'Planned offline'"_s, {}).toInt(), 1, 30000);
        for (const QUuid &id : std::as_const(invoiced)) {
            QTRY_COMPARE_WITH_TIMEOUT(
                onServer(u"SELECT billing_status FROM time_entries WHERE lower(id) = lower(?)"_s,
                    {UuidText::lower(id)})
                    .toString(),
                u"invoiced"_s, 30000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(app.services()->syncScheduler()->waitingCount(), 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(connection->isReachable(), 10000);
        QTRY_VERIFY(!findItem(main->contentItem(), u"offlineStatus"_s));
        QVERIFY(session.isSignedIn());
        QCOMPARE(session.workspaceDisplayName(), u"Demo Workspace"_s);
    }
};

QTEST_MAIN(OfflineLaunchTest)
#include "tst_offlinelaunch.moc"
