// The association sheet's model through the real work-management service and its stand-in on the
// local backend: the initial choice, the client rule, imports with and without a timer, reused
// tasks, Save Map, and each way an action can fail.
#include "AssociationFixture.h"
#include "models/Client.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContainer.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const TaskItem *taskNamed(ModelContext &context, const QString &name)
{
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        if (task->name() == name)
            return task;
    }
    return nullptr;
}

} // namespace

class ExternalWorkAssociationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initialChoiceAndClientRule()
    {
        AssociationFixture f;
        // "Brand Refresh" of Linear names a project of the workspace: both pickers come chosen.
        auto matched = f.sheet(f.issueIn(u"Brand Refresh"_s), true, false);
        Project *brand = f.project(u"Brand Refresh"_s);
        QCOMPARE(matched->clientId(), std::optional(brand->client()->id()));
        QCOMPARE(matched->projectId(), std::optional(brand->id()));
        QVERIFY(matched->canSubmit());
        QVERIFY(matched->shouldSaveMap());
        QVERIFY(matched->showsRememberToggle());
        QCOMPARE(matched->clientRows(), (QStringList {u"Choose client"_s, u"Northwind Studio"_s}));
        QCOMPARE(matched->projectRows(),
            (QStringList {u"Choose project"_s, u"Brand Refresh"_s, u"Website Redesign"_s}));
        QCOMPARE(matched->projectIndex(), 1);

        // "Mobile App" matches nothing; choosing "Choose client" again clears the project.
        auto open = f.sheet(f.issueIn(u"Mobile App"_s), true, false);
        QVERIFY(!open->clientId() && !open->projectId());
        QCOMPARE(open->projectRows(), QStringList {u"Choose client first"_s});
        QVERIFY(!open->projectPickerEnabled() && open->clientPickerEnabled());
        open->chooseClientAt(1);
        open->chooseProjectAt(2);
        QCOMPARE(open->projectId(), std::optional(f.project(u"Website Redesign"_s)->id()));
        open->chooseClientAt(1);
        QVERIFY(open->projectId());
        open->chooseClientAt(0);
        QVERIFY(!open->clientId() && !open->projectId());
        QVERIFY(!open->canSubmit());

        // A new client and project from a pull show up at once.
        const QString acme = f.insert(u"clients"_s, {{u"name"_s, u"Acme"_s}});
        f.insert(u"projects"_s,
            {{u"client_id"_s, acme}, {u"name"_s, u"Mobile App"_s}, {u"color_hex"_s, u"#FF9500"_s}});
        awaitBlocking(f.taxonomy->sync());
        QCOMPARE(open->clientRows(), (QStringList {u"Choose client"_s, u"Acme"_s, u"Northwind Studio"_s}));
    }

    void validationKeepsTheSheetOpen()
    {
        AssociationFixture f;
        auto sheet = f.sheet(f.issueIn(u"Mobile App"_s), false, false);
        awaitBlocking(sheet->submitNow());
        QCOMPARE(sheet->errorMessage(),
            std::optional(u"Choose a Velto client before importing this Linear item."_s));
        Project *website = f.project(u"Website Redesign"_s);
        AssociationFixture::choose(*sheet, *website);
        // Archived since it was chosen: the map wording is the import's too.
        website->setArchived(true);
        f.context().save(u"archive"_s);
        auto map = f.sheet(f.issueIn(u"Mobile App"_s), false, true);
        AssociationFixture::choose(*map, *website);
        for (ExternalWorkAssociationModel *model : {sheet.get(), map.get()}) {
            awaitBlocking(model->submitNow());
            QCOMPARE(model->errorMessage(),
                std::optional(u"Choose a Velto project before importing this Linear item."_s));
            QVERIFY(model->clientId());
        }
        QVERIFY(f.finished.isEmpty());
        QCOMPARE(f.dismissed, 0);
        QCOMPARE(f.backendTasks().size(), 0);
    }

    void imports_data()
    {
        QTest::addColumn<bool>("startTimer");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("message");
        QTest::addRow("import") << false << false << u"Imported Linear issue as a Velto task."_s;
        QTest::addRow("import and map")
            << false << true << u"Imported Linear issue as a Velto task. Saved the project map."_s;
        QTest::addRow("import and start")
            << true << true << u"Imported Linear issue and started timer. Saved the project map."_s;
    }
    void imports()
    {
        QFETCH(bool, startTimer);
        QFETCH(bool, remember);
        QFETCH(QString, message);
        AssociationFixture f;
        const WorkManagementExternalIssue issue = f.issueIn(u"Mobile App"_s);
        auto sheet = f.sheet(issue, startTimer, false);
        Project *brand = f.project(u"Brand Refresh"_s);
        AssociationFixture::choose(*sheet, *brand);
        sheet->setShouldSaveMap(remember);
        QSignalSpy submitting(sheet.get(), &ExternalWorkAssociationModel::changed);
        sheet->submit();
        QVERIFY(sheet->isSubmitting());
        QVERIFY(!sheet->canSubmit());
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 15000);
        QCOMPARE(f.finished.first().successMessage, std::optional(message));
        QVERIFY(!f.finished.first().errorMessage);
        QCOMPARE(f.dismissed, 1);
        QVERIFY(!sheet->isSubmitting());
        QVERIFY(!f.work->lastError());

        const TaskItem *task = taskNamed(f.context(), issue.title);
        QVERIFY(task);
        QCOMPARE(static_cast<const Project *>(task->project()), brand);
        QCOMPARE(task->workspaceId(), std::optional(f.workspaceId));
        const QJsonArray rows = f.backendTasks();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first()[u"note"_s].toString().startsWith(u"Imported from linear: "_s));
        QCOMPARE(QUuid::fromString(rows.first()[u"project_id"_s].toString()), *brand->supabaseId());
        QCOMPARE(f.engine->isRunning(), startTimer);
        if (startTimer) {
            QCOMPARE(f.engine->currentTaskName(), issue.title);
            QCOMPARE(static_cast<const TaskItem *>(f.engine->currentEntry()->task()), task);
        }
        QCOMPARE(f.work->linearProjectLinks().size(), qsizetype(remember ? 1 : 0));
        if (remember)
            QCOMPARE(f.work->linearProjectLinks().first().veltoProjectId, *brand->supabaseId());
    }

    // The timer runs on a task of the engine's own context; a context without the project gets no
    // timer and says why, with the task already in the view's context.
    void timerInTheEnginesContext_data()
    {
        QTest::addColumn<bool>("engineHasProject");
        QTest::addRow("engine's store has the project") << true;
        QTest::addRow("engine's store lacks it") << false;
    }
    void timerInTheEnginesContext()
    {
        QFETCH(bool, engineHasProject);
        AssociationFixture f;
        TimerFixture other;
        TimerEngine &engine = other.makeEngine();
        engine.setCurrentUserId(f.userId);
        engine.setCurrentWorkspaceId(f.workspaceId);
        Project *brand = f.project(u"Brand Refresh"_s);
        Project *copy = nullptr;
        if (engineHasProject) {
            copy = other.context().insert(Project::make(
                {.supabaseId = brand->supabaseId(), .workspaceId = f.workspaceId, .name = brand->name()}));
            other.context().save(u"copy"_s);
        }
        const WorkManagementExternalIssue issue = f.issueIn(std::nullopt);
        auto sheet = f.sheet(issue, true, false, &engine);
        QVERIFY(!sheet->showsRememberToggle());
        AssociationFixture::choose(*sheet, *brand);
        awaitBlocking(sheet->submitNow());
        QCOMPARE(f.finished.size(), 1);
        QVERIFY(taskNamed(f.context(), issue.title));
        QCOMPARE(engine.isRunning(), engineHasProject);
        QVERIFY(!f.engine->isRunning());
        if (engineHasProject) {
            QCOMPARE(f.finished.first().successMessage,
                std::optional(u"Imported Linear issue and started timer."_s));
            QCOMPARE(static_cast<const Project *>(engine.currentEntry()->task()->project()), copy);
            QCOMPARE(static_cast<const TaskItem *>(engine.currentEntry()->task()),
                taskNamed(other.context(), issue.title));
        } else {
            const QString error = u"Imported task could not be attached to a local Velto project."_s;
            QCOMPARE(f.finished.first().errorMessage, std::optional(error));
            QCOMPARE(sheet->errorMessage(), std::optional(error));
            QCOMPARE(f.dismissed, 0);
            QCOMPARE(f.backendTasks().size(), 1);
        }
    }

    void importsTheSameItemOnceAndKeepsItsProject()
    {
        AssociationFixture f;
        const WorkManagementExternalIssue issue = f.issueIn(u"Mobile App"_s);
        Project *brand = f.project(u"Brand Refresh"_s);
        auto first = f.sheet(issue, false, false);
        AssociationFixture::choose(*first, *brand);
        first->setShouldSaveMap(false);
        awaitBlocking(first->submitNow());

        // The task's project leaves the sheet's list; importing the item again into another project
        // reuses the task, which stays where the server keeps it.
        brand->setArchived(true);
        f.context().save(u"archive"_s);
        auto again = f.sheet(issue, true, false);
        AssociationFixture::choose(*again, *f.project(u"Website Redesign"_s));
        again->setShouldSaveMap(false);
        awaitBlocking(again->submitNow());
        QCOMPARE(f.finished.size(), 2);
        QCOMPARE(f.finished.last().successMessage, std::optional(u"Reused linked task and started timer."_s));
        QCOMPARE(f.backendTasks().size(), 1);
        const TaskItem *task = taskNamed(f.context(), issue.title);
        QCOMPARE(static_cast<const Project *>(task->project()), brand);
        QCOMPARE(static_cast<const TaskItem *>(f.engine->currentEntry()->task()), task);
        QCOMPARE(
            QUuid::fromString(f.backendTasks().first()[u"project_id"_s].toString()), *brand->supabaseId());
    }

    void savesTheMap()
    {
        AssociationFixture f;
        auto sheet = f.sheet(f.issueIn(u"Mobile App"_s), true, true);
        QVERIFY(!sheet->showsRememberToggle());
        QCOMPARE(sheet->primaryButtonTitle(), u"Save Map"_s);
        AssociationFixture::choose(*sheet, *f.project(u"Brand Refresh"_s));
        awaitBlocking(sheet->submitNow());
        QCOMPARE(f.finished.size(), 1);
        QCOMPARE(f.finished.first().successMessage,
            std::optional(u"Mapped Mobile App to Northwind Studio · Brand Refresh."_s));
        QCOMPARE(f.dismissed, 1);
        QCOMPARE(f.work->linearProjectLinks().size(), qsizetype(1));
        QCOMPARE(f.work->linearProjectLinks().first().externalProjectName, std::optional(u"Mobile App"_s));
        QCOMPARE(f.backendTasks().size(), 0);

        // An item without a source project has nothing to map.
        auto bare = f.sheet(f.issueIn(std::nullopt), false, true);
        AssociationFixture::choose(*bare, *f.project(u"Brand Refresh"_s));
        awaitBlocking(bare->submitNow());
        QCOMPARE(
            bare->errorMessage(), std::optional(u"Choose a synced Velto project before saving this map."_s));
        QCOMPARE(f.finished.size(), 1);
    }

    void aMembersMapIsRefused()
    {
        AssociationFixture f(u"member"_s);
        auto sheet = f.sheet(f.issueIn(u"Mobile App"_s), false, true);
        AssociationFixture::choose(*sheet, *f.project(u"Brand Refresh"_s));
        awaitBlocking(sheet->submitNow());
        QCOMPARE(f.finished.size(), 1);
        QVERIFY(f.finished.first().errorMessage);
        QVERIFY(!f.finished.first().successMessage);
        QCOMPARE(sheet->errorMessage(), f.finished.first().errorMessage);
        QCOMPARE(f.dismissed, 0);
        QVERIFY(!f.work->lastError());

        // An import never saves a member's map, whatever the toggle holds.
        auto import = f.sheet(f.issueIn(u"Mobile App"_s), false, false);
        QVERIFY(!import->showsRememberToggle());
        QVERIFY(!import->shouldSaveMap());
    }

    // The role changed on the server since the sheet opened: the map is refused, the import done.
    void aFailedMapLeavesTheImportDone()
    {
        AssociationFixture f(u"admin"_s);
        auto sheet = f.sheet(f.issueIn(u"Mobile App"_s), false, false);
        QVERIFY(sheet->shouldSaveMap());
        f.demoteToMember();
        AssociationFixture::choose(*sheet, *f.project(u"Brand Refresh"_s));
        awaitBlocking(sheet->submitNow());
        QCOMPARE(f.finished.size(), 1);
        QCOMPARE(
            f.finished.first().successMessage, std::optional(u"Imported Linear issue as a Velto task."_s));
        QCOMPARE(f.dismissed, 1);
        QVERIFY(f.work->linearProjectLinks().isEmpty());
        QVERIFY(!f.work->lastError());
    }

    void aFailedImportIsReported()
    {
        AssociationFixture f;
        auto sheet = f.sheet(f.issueIn(u"Mobile App"_s), true, false);
        AssociationFixture::choose(*sheet, *f.project(u"Brand Refresh"_s));
        sheet->setShouldSaveMap(false);
        // Linear switched off for the workspace: the function refuses the import.
        f.auth.backend().database().query(
            u"INSERT INTO release_flag_rules (feature_key, workspace_id, enabled) VALUES ('linear_integration', ?, 0)"_s,
            {f.ws()});
        awaitBlocking(sheet->submitNow());
        QCOMPARE(f.finished.size(), 1);
        QVERIFY(f.finished.first().errorMessage && !f.finished.first().errorMessage->isEmpty());
        QCOMPARE(sheet->errorMessage(), f.finished.first().errorMessage);
        QCOMPARE(f.dismissed, 0);
        QVERIFY(!f.engine->isRunning());
        QVERIFY(!f.work->lastError());
        QCOMPARE(sheet->projectId(), std::optional(f.project(u"Brand Refresh"_s)->id()));
        QCOMPARE(f.backendTasks().size(), 0);
    }

    void aFailedTaxonomySyncIsIgnored()
    {
        AssociationFixture f;
        // A pull without a session fails.
        SupabaseClient signedOut(f.auth.backend().url(), u"test-anon-key"_s);
        TaxonomySyncService failing(signedOut, f.context(), f.notifications, f.clock);
        failing.setWorkspaceId(f.workspaceId);
        FixtureTaxonomyPuller puller(failing);
        f.auth.controller().setTaxonomySyncService(&puller);
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitBlocking(puller.sync()));

        const WorkManagementExternalIssue issue = f.issueIn(u"Mobile App"_s);
        auto sheet = f.sheet(issue, true, false);
        AssociationFixture::choose(*sheet, *f.project(u"Website Redesign"_s));
        awaitBlocking(sheet->submitNow());
        QCOMPARE(f.finished.size(), 1);
        QVERIFY(f.finished.first().successMessage);
        QVERIFY(f.engine->isRunning());
        QCOMPARE(f.engine->currentTaskName(), issue.title);
        f.auth.controller().setTaxonomySyncService(f.puller.get());
    }

    void cancelReportsAndCloses()
    {
        AssociationFixture f;
        auto sheet = f.sheet(f.issueIn(u"Mobile App"_s), true, false);
        sheet->cancel();
        QCOMPARE(f.cancelled, 1);
        QCOMPARE(f.dismissed, 1);
        QVERIFY(f.finished.isEmpty());
    }
};

QTEST_MAIN(ExternalWorkAssociationTest)
#include "tst_externalworkassociation.moc"
