// Attaching an external item to the running entry in the running program against the local
// backend: through the program's own service and the backend's Linear stand-in, a mapped project
// suggests its issues and Attach moves the entry onto the imported task; the import inserts a tasks
// row as the signed-in user, the entry moves onto it and its server row follows; a push refused
// because another device wrote the row meanwhile still goes up, merged; with the backend gone after
// the import, the entry stays marked for upload. A process of its own, since the
// backend client is made once per process.
#include "ControllableWorkManagementService.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "WorkManagementStandIn.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "backend/signin/SignInViewModel.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/AwaitBlocking.h"
#include "platform/supabase/SupabaseClient.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/rows/RunningEntryTaskAssociationsModel.h"
#include "workmanagement/WorkManagementService.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

WorkManagementAssociationSuggestion linearItem(const QString &key, const QString &title)
{
    WorkManagementAssociationSuggestion s;
    s.source = {WorkManagementProvider::Linear, u"lin-web"_s, u"Website"_s, std::nullopt};
    s.issue.id = u"issue-"_s + key;
    s.issue.identifier = key;
    s.issue.title = title;
    s.issue.url = u"https://linear.app/acme/issue/"_s + key;
    s.issue.project
        = WorkManagementExternalIssueProject {s.source.externalProjectId, s.source.externalProjectName};
    return s;
}

} // namespace

class TaskAttachBackendTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void attachReachesTheServer()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;

        AuthController *auth = app.authController();
        TimerEngine *timer = app.services()->timerEngine();
        ModelContext &context = timer->modelContext();
        TaskItem *design = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((design = [&]() -> TaskItem * {
            for (TaskItem *task : context.fetch<TaskItem>()) {
                if (task->name() == u"Design review"_s && task->project() && task->project()->supabaseId())
                    return task;
            }
            return nullptr;
        }()),
            10000);
        const QUuid projectId = *design->project()->supabaseId();

        ControllableWorkManagementService work;
        work.suggestionsByProject.insert(projectId,
            {linearItem(u"LIN-1"_s, u"Hero banner"_s), linearItem(u"LIN-2"_s, u"Footer links"_s),
                linearItem(u"LIN-3"_s, u"Contact page"_s)});
        bool backendGoesAway = false;
        // Another device writes the entry's row while the import is out: the push after it is refused.
        std::function<void()> meanwhileElsewhere;
        work.importHandler = [&](WorkManagementProvider, WorkManagementExternalIssue issue,
                                 QUuid project) -> QCoro::Task<WorkManagementImportTaskResponse> {
            const QJsonObject row {
                {u"workspace_id"_s, auth->workspaceIdText()},
                {u"project_id"_s, project.toString(QUuid::WithoutBraces)},
                {u"user_id"_s, auth->userIdText()},
                {u"name"_s, issue.title},
                {u"note"_s, u"Imported from linear: "_s + *issue.url},
                {u"is_billable"_s, false},
            };
            const QJsonObject inserted = co_await auth->client()
                                             ->from(u"tasks"_s)
                                             .insert(row)
                                             .select(u"*"_s)
                                             .single()
                                             .executeObject();
            if (backendGoesAway)
                demo.backend->stop();
            if (meanwhileElsewhere)
                std::exchange(meanwhileElsewhere, {})();
            co_return WorkManagementImportTaskResponse {
                false, WorkManagementImportedTask::fromJson(inserted)};
        };

        TaskAssociationServices services;
        services.workManagement = &work;
        services.releaseFlags = app.services()->releaseFlagService();
        services.auth = auth;
        services.timer = timer;
        services.timeEntrySync = app.services()->timeEntrySyncService();
        services.context = &context;
        services.openUrl = [](const QUrl &) {};

        // The program's own service and the stand-in: the project mapped to Linear's "Website"
        // suggests Website's open issues; Attach moves the entry onto the imported task.
        {
            auto *real = app.findChild<WorkManagementService *>();
            QVERIFY(WorkManagementStandIn::connect(*real, WorkManagementProvider::Linear));
            awaitBlocking(real->loadProjects(WorkManagementProvider::Linear));
            const QList<WorkManagementExternalProject> &projects
                = real->projects(WorkManagementProvider::Linear);
            const auto website = std::find_if(projects.begin(), projects.end(),
                [](const WorkManagementExternalProject &p) { return p.name == u"Website"_s; });
            QVERIFY(website != projects.end());
            awaitBlocking(real->saveProjectLink(WorkManagementProvider::Linear, projectId, *website));
            QVERIFY(!real->lastError());
            timer->start(*design);
            TimeEntry *running = timer->currentEntry();
            TaskAssociationServices standIn = services;
            standIn.workManagement = real;
            RunningEntryTaskAssociationsModel associations(running, standIn);
            QTRY_VERIFY_WITH_TIMEOUT(!associations.isLoading(), 10000);
            QCOMPARE(associations.suggestionRows().size(), 4);
            QString homepage;
            for (const QVariant &row : associations.suggestionRows()) {
                if (row.toMap().value(u"displayTitle"_s).toString() == u"ENG-1 · Homepage hero redesign"_s)
                    homepage = row.toMap().value(u"suggestionId"_s).toString();
            }
            QVERIFY(!homepage.isEmpty());
            associations.attach(homepage);
            QTRY_VERIFY_WITH_TIMEOUT(!associations.attaching(), 10000);
            QCOMPARE(associations.errorMessage(), std::nullopt);
            QCOMPARE(running->task()->name(), u"Homepage hero redesign"_s);
            QCOMPARE(running->task()->project(), design->project());
            const auto rows = demo.backend->database()
                                  .query(u"SELECT note FROM tasks WHERE id = ?"_s,
                                      {running->task()->supabaseId()->toString(QUuid::WithoutBraces)})
                                  .rows;
            QCOMPARE(rows.size(), 1);
            QVERIFY(rows.first().first().toString().startsWith(u"Imported from linear: "_s));
        }

        timer->start(*design);
        TimeEntry *entry = timer->currentEntry();
        QVERIFY(entry);
        const QString entryId = entry->id().toString(QUuid::WithoutBraces);

        // With the feature switched off for the workspace the pane only says so.
        ReleaseFlagService *flags = app.services()->releaseFlagService();
        const auto refreshFlags
            = [&] { awaitBlocking(flags->refresh(*auth->workspaceId(), *auth->authState().userId())); };
        demo.backend->database().query(
            u"INSERT INTO release_flag_rules (feature_key, workspace_id, user_id, "
            u"enabled, reason) VALUES ('external_task_picker', NULL, NULL, ?, NULL)"_s,
            {false});
        refreshFlags();
        {
            RunningEntryTaskAssociationsModel off(entry, services);
            QCOMPARE(off.content(), u"flagOff"_s);
            QCOMPARE(off.noticeText(),
                u"External task suggestions are temporarily unavailable for this workspace."_s);
            QCOMPARE(work.suggestionLoads, 0);
        }
        demo.backend->database().query(u"DELETE FROM release_flag_rules"_s);
        refreshFlags();

        RunningEntryTaskAssociationsModel model(entry, services);
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.suggestionRows().size(), 3);

        model.attach(u"linear:issue-LIN-1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!model.attaching(), 10000);
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(entry->task()->name(), u"Hero banner"_s);
        QCOMPARE(entry->isBillable(), false);
        const QUuid heroId = *entry->task()->supabaseId();
        // The attached item and the one its task's note names are one linked row.
        QCOMPARE(model.linkedRows().size(), 1);
        QCOMPARE(model.linkedRows().value(0).toMap().value(u"displayTitle"_s).toString(),
            u"LIN-1 · Hero banner"_s);
        QCOMPARE(model.suggestionRows().size(), 2);
        QVERIFY(!entry->needsSync());
        const auto serverTask = [&] {
            const auto rows = demo.backend->database()
                                  .query(u"SELECT task_id FROM time_entries WHERE id = ?"_s, {entryId})
                                  .rows;
            return rows.isEmpty() ? QString() : rows.first().first().toString();
        };
        QCOMPARE(QUuid::fromString(serverTask()), heroId);

        // The laptop stops the entry, heard here, then changes its note, unheard here. The push after
        // the next attach is refused, and with no other trigger to come (the entry no longer runs) it
        // still goes up, merged, keeping both changes.
        const QDateTime laptopEnd = QDateTime::currentDateTimeUtc();
        demo.backend->database().query(
            u"UPDATE time_entries SET ended_at = ?, duration_seconds = ?, updated_at = ? WHERE id = ?"_s,
            {Iso8601::withMilliseconds(laptopEnd), double(entry->startedAt().secsTo(laptopEnd)),
                Iso8601::withMilliseconds(laptopEnd.addSecs(1)), entryId});
        awaitBlocking(timer->refreshRemoteRunningEntry());
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isRunning() && !entry->needsSync(), 10000);
        const QString laptopNote = u"Call with the client"_s;
        meanwhileElsewhere = [&] {
            demo.backend->database().query(u"UPDATE time_entries SET note = ?, updated_at = ? WHERE id = ?"_s,
                {laptopNote, Iso8601::withMilliseconds(QDateTime::currentDateTimeUtc().addSecs(2)), entryId});
        };
        model.attach(u"linear:issue-LIN-3"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!model.attaching(), 10000);
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(entry->task()->name(), u"Contact page"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!entry->needsSync(), 10000);
        QCOMPARE(QUuid::fromString(serverTask()), *entry->task()->supabaseId());
        QCOMPARE(entry->note(), laptopNote);
        QCOMPARE(entry->endedAt(), laptopEnd);
        const auto serverNote
            = demo.backend->database().query(u"SELECT note FROM time_entries WHERE id = ?"_s, {entryId}).rows;
        QCOMPARE(serverNote.value(0).value(0).toString(), laptopNote);

        // The backend goes away right after the second import: the entry moves, keeps its mark
        // for upload, and the item still counts as linked.
        backendGoesAway = true;
        model.attach(u"linear:issue-LIN-2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!model.attaching(), 30000);
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(entry->task()->name(), u"Footer links"_s);
        QVERIFY(entry->needsSync());
        QCOMPARE(model.linkedRows().value(0).toMap().value(u"displayTitle"_s).toString(),
            u"LIN-2 · Footer links"_s);
        QVERIFY(model.suggestionRows().isEmpty());
    }
};

QTEST_MAIN(TaskAttachBackendTest)
#include "tst_taskattachbackend.moc"
