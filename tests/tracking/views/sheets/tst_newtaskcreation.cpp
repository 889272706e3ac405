// Create in the new-task sheet against the local backend: signed in the task is written and its
// timer starts; a failed write keeps the sheet open and the next Create writes that same task;
// signed out nothing is written; a sheet cancelled during the write starts no timer.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "TaxonomyTestBed.h"
#include "TimerFixture.h"
#include "models/TaskItem.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "timer/TimerEngine.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class NewTaskCreationTest : public QObject {
    Q_OBJECT

    struct Scene {
        TaxonomyTestBed bed;
        std::unique_ptr<TaxonomyDevice> ann = bed.device(u"ann@example.com"_s);
        TimerFixture timerEnvironment;
        std::unique_ptr<TimerEngine> engine;
        SheetSession session {bed.workspaceId(), bed.annId()};
        Client *client = nullptr;
        Project *project = nullptr;
        std::unique_ptr<NewTaskSheetModel> sheet;

        Scene()
        {
            engine = std::make_unique<TimerEngine>(ann->context(), timerEnvironment.environment());
            engine->setCurrentUserId(bed.annId());
            engine->setCurrentWorkspaceId(bed.workspaceId());
            client = ann->context().insert(
                Client::make({.workspaceId = bed.workspaceId(), .name = u"Harbor"_s}));
            project = ann->context().insert(Project::make({.workspaceId = bed.workspaceId(),
                .name = u"Website"_s,
                .colorHex = u"#34C759"_s,
                .client = client}));
            ann->context().save(u"taxonomy"_s);

            NewTaskSheetModel::Dependencies deps;
            deps.context = &ann->context();
            deps.clock = &ann->clock;
            deps.session = [this] { return session; };
            deps.taxonomy = &ann->sync();
            deps.timer = engine.get();
            sheet = std::make_unique<NewTaskSheetModel>(deps, NewTaskSheetInputs {});
            sheet->appear();
        }

        std::vector<TaskItem *> tasks() { return ann->context().fetch<TaskItem>(); }
        QString runningTaskName() { return engine->isRunning() ? engine->currentTaskName() : QString(); }
    };

private Q_SLOTS:
    void signedInWritesTheTaskThenStartsItsTimer()
    {
        Scene s;
        QSignalSpy dismissed(s.sheet.get(), &NewTaskSheetModel::dismissRequested);
        s.sheet->setTaskName(u"  Copy\t"_s);
        s.sheet->setTaskNote(u" \n "_s);
        s.sheet->setSelectedColorHex(u"#FF2D55"_s);
        LogCapture log;
        s.sheet->requestCreate();
        QVERIFY(s.sheet->isSaving());
        QVERIFY(!s.sheet->canCreate());
        QTRY_COMPARE(dismissed.size(), 1);

        QCOMPARE(s.tasks().size(), size_t(1));
        TaskItem *task = s.tasks().front();
        QVERIFY(task->supabaseId());
        QCOMPARE(task->name(), u"Copy"_s);
        QCOMPARE(task->note(), std::nullopt);
        QCOMPARE(task->userId(), s.bed.annId());
        QCOMPARE(task->project(), s.project);
        const QJsonObject row = s.bed.row(u"tasks"_s, *task->supabaseId());
        QCOMPARE(row.value(u"name"_s).toString(), u"Copy"_s);
        QCOMPARE(row.value(u"color_hex"_s).toString(), u"#FF2D55"_s);
        QCOMPARE(s.runningTaskName(), u"Copy"_s);
        QVERIFY(log.contains(u"[NewTaskSheet] ✅ Task 'Copy' written to Supabase, supabaseId="_s
            + UuidText::upper(*task->supabaseId())));
        QVERIFY(!s.sheet->isSaving());
    }

    void failedWriteKeepsTheSheetAndTheRetryWritesTheSameTask()
    {
        Scene s;
        QSignalSpy dismissed(s.sheet.get(), &NewTaskSheetModel::dismissRequested);
        // Only this device loses its session.
        awaitBlocking(s.ann->client->auth().signOut(SupabaseAuth::SignOutScope::Local));
        s.sheet->setTaskName(u"Copy"_s);
        s.sheet->requestCreate();
        QTRY_VERIFY(!s.sheet->isSaving());
        QCOMPARE(s.sheet->syncErrorText(), u"Cannot sync taxonomy: no authenticated session."_s);
        QCOMPARE(dismissed.size(), 0);
        QVERIFY(!s.engine->isRunning());
        QCOMPARE(s.tasks().size(), size_t(1));
        TaskItem *failed = s.tasks().front();
        QCOMPARE(failed->supabaseId(), std::nullopt);
        // Stored, not only in memory: a quit before the next save keeps it for a later write.
        QVERIFY(!s.ann->context().hasChanges());

        // The session is back; the retry writes the failed task with the form's current values.
        awaitBlocking(s.ann->client->auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        s.sheet->setTaskName(u"Copy, second try"_s);
        s.sheet->requestCreate();
        QVERIFY(s.sheet->syncErrorText().isEmpty());
        QTRY_COMPARE(dismissed.size(), 1);
        QCOMPARE(s.tasks(), std::vector<TaskItem *> {failed});
        QVERIFY(failed->supabaseId());
        QCOMPARE(s.bed.rows(u"tasks"_s).size(), 1);
        QCOMPARE(
            s.bed.row(u"tasks"_s, *failed->supabaseId()).value(u"name"_s).toString(), u"Copy, second try"_s);
        QCOMPARE(s.runningTaskName(), u"Copy, second try"_s);
    }

    void signedOutStartsAtOnceAndWritesNothing()
    {
        Scene s;
        s.session.userId.reset();
        QSignalSpy dismissed(s.sheet.get(), &NewTaskSheetModel::dismissRequested);
        s.sheet->setTaskName(u"Copy"_s);
        s.sheet->requestCreate();
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(!s.sheet->isSaving());
        QCOMPARE(s.runningTaskName(), u"Copy"_s);
        TaskItem *task = s.tasks().front();
        QCOMPARE(task->userId(), std::nullopt);
        QCOMPARE(task->supabaseId(), std::nullopt);
        QVERIFY(EventLoopWaits::settleNetwork(*s.ann->client->network()));
        QCOMPARE(s.bed.rows(u"tasks"_s).size(), 0);
    }

    void cancelDuringTheWriteStartsNoTimer()
    {
        Scene s;
        s.sheet->setTaskName(u"Copy"_s);
        LogCapture log;
        s.sheet->requestCreate();
        QVERIFY(s.sheet->isSaving());
        s.sheet->cancel();
        QTRY_VERIFY(!s.tasks().empty() && s.tasks().front()->supabaseId());
        QTRY_VERIFY(log.messages().join(u'\n').contains(u"[NewTaskSheet] ✅ Task 'Copy'"_s));
        QVERIFY(!s.engine->isRunning());

        // A sheet destroyed while its write runs: the task is kept, still no timer.
        Scene gone;
        gone.sheet->setTaskName(u"Copy"_s);
        gone.sheet->requestCreate();
        gone.sheet.reset();
        QTRY_VERIFY(!gone.tasks().empty() && gone.tasks().front()->supabaseId());
        QVERIFY(!gone.engine->isRunning());
    }
};

QTEST_MAIN(NewTaskCreationTest)
#include "tst_newtaskcreation.moc"
