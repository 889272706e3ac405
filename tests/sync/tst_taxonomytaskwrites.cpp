// Write-through of tasks against the local backend: owners, workspaces, failures and their reports.
#include "AwaitBlocking.h"
#include "TaxonomyTestBed.h"

#include "localbackend/ServerClock.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "sync/FieldChangeTimes.h"
#include "sync/timeentries/TimeEntryServerValues.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

template <typename Task> std::optional<TaxonomySyncError> taskFailureOf(Task &&task)
{
    try {
        awaitBlocking(std::forward<Task>(task));
    } catch (const TaxonomySyncError &error) {
        return error;
    }
    return std::nullopt;
}

QString taskLine(const QString &text)
{
    return u"[TaxonomySyncService] "_s + text;
}

struct Report {
    CarriedError error;
    QMap<QString, QString> tags;
};

} // namespace

class TaxonomyTaskWritesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TaxonomyTestBed> m_bed;
    std::unique_ptr<TaxonomyDevice> m_ann;
    QList<Report> m_reports;

    void recordReports(TaxonomySyncService &service)
    {
        service.setErrorReporter([this](const CarriedError &error, const QMap<QString, QString> &tags) {
            m_reports.append({error, tags});
        });
    }

    Project *newProject(ModelContext &context)
    {
        Client *client = context.insert(Client::make({.name = u"Acme"_s}));
        Project *project
            = context.insert(Project::make({.name = u"Site"_s, .colorHex = u"#34C759"_s, .client = client}));
        context.save(u"editor"_s);
        return project;
    }

    TaskItem *newTask(ModelContext &context, Project *project, std::optional<QUuid> userId = std::nullopt)
    {
        TaskItem *task = context.insert(TaskItem::make({.userId = userId,
            .name = u"Design"_s,
            .note = u"Wireframes"_s,
            .colorHex = u"#FF2D55"_s,
            .hourlyRate = *Decimal::fromString(u"80"),
            .estimatedHours = 6.5,
            .project = project}));
        context.save(u"new task"_s);
        return task;
    }

    struct SharedTask {
        TaxonomyDevice &laptop;
        std::unique_ptr<TaxonomyDevice> desk;
        TaskItem *here;
        TaskItem *there;
    };

    /// A task the laptop wrote and the desk pulled; ten minutes pass for everyone after.
    SharedTask sharedTask()
    {
        TaxonomyDevice &laptop = *m_ann;
        std::unique_ptr<TaxonomyDevice> desk = m_bed->device(u"ann@example.com"_s);
        TaskItem *here = newTask(laptop.context(), newProject(laptop.context()), m_bed->annId());
        here->setWorkspaceId(m_bed->workspaceId());
        awaitBlocking(laptop.sync().createTask(*here));
        awaitBlocking(desk->sync().sync());
        const auto pulled = desk->context().fetch<TaskItem>();
        if (pulled.size() != 1)
            qFatal("the desk did not pull the task");
        localbackend::ServerClock::setOffsetMs(10 * 60'000);
        laptop.clock.advance(10 * 60'000);
        desk->clock.advance(10 * 60'000);
        return {laptop, std::move(desk), here, pulled.front()};
    }

    /// An edit in the task editor made `agoMs` before now on the device's clock.
    static void editAgo(
        TaxonomyDevice &on, TaskItem &task, qint64 agoMs, const std::function<void(TaskItem &)> &edit)
    {
        const QDateTime now = on.clock.now();
        on.clock.setNow(now.addMSecs(-agoMs));
        edit(task);
        task.setUpdatedAt(on.clock.now());
        task.setNeedsSync(true);
        on.context().save(u"task editor"_s);
        on.clock.setNow(now);
    }

private Q_SLOTS:
    void init()
    {
        m_bed = std::make_unique<TaxonomyTestBed>();
        m_ann = m_bed->device(u"ann@example.com"_s);
        m_reports.clear();
        recordReports(m_ann->sync());
    }
    void cleanup()
    {
        localbackend::ServerClock::setOffsetMs(0);
        m_ann.reset();
        m_bed.reset();
    }

    void createdTaskIsWrittenAfterItsProjectAndClient()
    {
        TaskItem *task = newTask(m_ann->context(), newProject(m_ann->context()));
        LogCapture log;
        awaitBlocking(m_ann->sync().updateTask(*task));

        QCOMPARE(task->supabaseId(), task->id());
        QCOMPARE(task->workspaceId(), std::nullopt); // not written back
        QVERIFY(!m_ann->context().hasChanges());
        const QJsonObject row = m_bed->row(u"tasks"_s, task->id());
        QCOMPARE(row.value(u"user_id"_s).toString().toUpper(), UuidText::upper(m_bed->annId()));
        QCOMPARE(row.value(u"workspace_id"_s).toString().toUpper(), UuidText::upper(m_bed->workspaceId()));
        QCOMPARE(row.value(u"estimated_hours"_s).toDouble(), 6.5);
        QCOMPARE(row.value(u"hourly_rate"_s).toDouble(), 80.0); // the task's own rate travels with it
        QCOMPARE(task->createdAt(), RemoteTask::fromJson(row).createdAt);
        QCOMPARE(log.messages().first(),
            taskLine(u"ℹ️  updateTask — task has no supabaseId, falling back to createTask"_s));
        QCOMPARE(log.messages().last(),
            taskLine(u"✅ createTask — task "_s + UuidText::upper(task->id())
                + u" written and supabaseId persisted"_s));
        QCOMPARE(m_bed->rows(u"clients"_s).size(), 1);
        QCOMPARE(m_bed->rows(u"projects"_s).size(), 1);
    }

    // An entry moved offline to a task made offline named no task until the task was written; getting
    // the task's id is no change of the entry, so the move keeps its own date against a later move made
    // elsewhere.
    void anEntryMovedToANewTaskKeepsTheMovesDateOnceTheTaskIsWritten()
    {
        ModelContext &context = m_ann->context();
        TaskItem *task = newTask(context, newProject(context));
        const QDateTime movedAt = m_ann->clock.now().addSecs(-3600);
        TimeEntry *entry = context.insert(TimeEntry::make(
            {.startedAt = movedAt.addSecs(-1800), .endedAt = movedAt, .durationSeconds = 1800.0}));
        entry->setTask(task);
        entry->setNeedsSync(true);
        entry->setUpdatedAt(movedAt);
        TimeEntryServerValues::dateFieldChanges(*entry);
        context.save(u"move"_s);
        // A later edit of another field: the entry's own date moves on.
        entry->setNote(u"Reviewed"_s);
        entry->setUpdatedAt(m_ann->clock.now());

        awaitBlocking(m_ann->sync().updateTask(*task));
        TimeEntryServerValues::dateFieldChanges(*entry);

        const QJsonValue taskValue = TimeEntryServerValues::localValues(*entry).value(u"task_id"_s);
        QCOMPARE(taskValue.toString(), UuidText::lower(task->id()));
        QCOMPARE(FieldChangeTimes::localTime(entry->fieldChangeTimes(), u"task_id"_s, taskValue),
            std::optional(movedAt));
    }

    void colleagueEditKeepsTheOwnerAndTheWorkspace()
    {
        TaskItem *annTask = newTask(m_ann->context(), newProject(m_ann->context()), m_bed->annId());
        annTask->setWorkspaceId(m_bed->workspaceId());
        awaitBlocking(m_ann->sync().createTask(*annTask));

        m_bed->addColleague(u"bob@example.com"_s);
        auto bob = m_bed->device(u"bob@example.com"_s);
        awaitBlocking(bob->sync().sync());
        TaskItem *task = bob->context().fetch<TaskItem>().front();
        // Bob has moved on to another workspace when he edits Ann's task.
        bob->sync().setWorkspaceId(QUuid::createUuid());
        task->setName(u"Design review"_s);
        task->setNote(std::nullopt);
        task->setColorHex(std::nullopt);
        task->setEstimatedHours(std::nullopt);
        bob->context().save(u"task editor"_s);
        bob->clock.advance(5000);
        LogCapture log;
        awaitBlocking(bob->sync().updateTask(*task));

        const QJsonObject row = m_bed->row(u"tasks"_s, annTask->id());
        QCOMPARE(row.value(u"name"_s).toString(), u"Design review"_s);
        QCOMPARE(row.value(u"user_id"_s).toString().toUpper(), UuidText::upper(m_bed->annId()));
        QCOMPARE(row.value(u"workspace_id"_s).toString().toUpper(), UuidText::upper(m_bed->workspaceId()));
        QVERIFY(row.value(u"note"_s).isNull());
        QVERIFY(row.value(u"color_hex"_s).isNull());
        QVERIFY(row.value(u"estimated_hours"_s).isNull());
        // Dated by the server, whatever the device's clock says.
        QCOMPARE(task->updatedAt(), RemoteTask::fromJson(row).updatedAt);
        QVERIFY(log.contains(
            taskLine(u"✅ updateTask — task "_s + UuidText::upper(annTask->id()) + u" updated remotely"_s)));
    }

    void writeWorkspaceFallsBackToTheProject()
    {
        Project *project = newProject(m_ann->context());
        awaitBlocking(m_ann->sync().createProject(*project));
        m_ann->sync().setWorkspaceId(std::nullopt);
        TaskItem *task = newTask(m_ann->context(), project);
        awaitBlocking(m_ann->sync().createTask(*task));
        QCOMPARE(m_bed->row(u"tasks"_s, task->id()).value(u"workspace_id"_s).toString().toUpper(),
            UuidText::upper(m_bed->workspaceId()));

        project->setWorkspaceId(std::nullopt);
        TaskItem *homeless = newTask(m_ann->context(), project);
        LogCapture log;
        const auto error = taskFailureOf(m_ann->sync().createTask(*homeless));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::NotAuthenticated);
        QCOMPARE(m_ann->sync().lastError(), error);
        QCOMPARE(log.messages().last(), taskLine(u"❌ createTask — missing workspaceId"_s));
        QVERIFY(m_reports.isEmpty());
    }

    void signedOutTaskWritesAreRecorded()
    {
        auto nobody = m_bed->device(QString());
        TaskItem *task = newTask(nobody->context(), newProject(nobody->context()));
        for (const bool update : {false, true}) {
            LogCapture log;
            const auto error
                = taskFailureOf(update ? nobody->sync().updateTask(*task) : nobody->sync().createTask(*task));
            QCOMPARE(error->kind(), TaxonomySyncError::Kind::NotAuthenticated);
            QCOMPARE(nobody->sync().lastErrorMessage(), u"Cannot sync taxonomy: no authenticated session."_s);
            QCOMPARE(log.messages().last(),
                taskLine(update ? u"❌ updateTask — Cannot sync taxonomy: no authenticated session."_s
                                : u"❌ createTask — Cannot sync taxonomy: no authenticated session."_s));
        }
        QCOMPARE(m_bed->rows(u"tasks"_s).size(), 0);
    }

    void taskWithoutProjectIsRecordedNotReported()
    {
        TaskItem *task = newTask(m_ann->context(), nullptr);
        LogCapture log;
        const auto error = taskFailureOf(m_ann->sync().createTask(*task));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::MissingRemoteProjectId);
        QCOMPARE(m_ann->sync().lastError(), error);
        QCOMPARE(log.messages().last(),
            taskLine(
                u"❌ createTask — We’re still syncing this project. Please wait a moment and try again."_s));
        QVERIFY(m_reports.isEmpty());
    }

    void failedRemoteWritesAreReportedWithTheirTags()
    {
        // A project the backend does not have: the insert breaks its foreign key.
        Project *project = newProject(m_ann->context());
        const QUuid missingProject = QUuid::createUuid();
        project->setSupabaseId(missingProject);
        TaskItem *task = newTask(m_ann->context(), project);
        LogCapture log;
        auto error = taskFailureOf(m_ann->sync().createTask(*task));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::WriteFailed);
        QCOMPARE(m_ann->sync().lastError(), error);
        QVERIFY(log.messages().last().startsWith(taskLine(u"❌ createTask failed: "_s)));
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(m_reports[0].error.description.contains(u"23503"_s));
        const QMap<QString, QString> expected {
            {u"operation"_s, u"createTask"_s},
            {u"workspace_id"_s, UuidText::lower(m_bed->workspaceId())},
            {u"project_id"_s, UuidText::lower(missingProject)},
            {u"task_id"_s, UuidText::lower(task->id())},
            {u"has_supabase_id"_s, u"false"_s},
        };
        QCOMPARE(m_reports[0].tags, expected);

        // An update of a row the backend no longer has fails instead of passing for done.
        awaitBlocking(m_ann->sync().createProject(*newProject(m_ann->context())));
        task->setProject(
            m_ann->context()
                .fetch<Project>({[](const Project &p) { return p.supabaseId() == p.id(); }, {}, {}, 0})
                .front());
        task->setSupabaseId(QUuid::createUuid());
        const QDateTime before = task->updatedAt();
        m_ann->sync().setErrorReporter({});
        error = taskFailureOf(m_ann->sync().updateTask(*task));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::WriteFailed);
        QCOMPARE(task->updatedAt(), before);
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(log.messages().last().startsWith(taskLine(u"❌ updateTask failed: "_s)));
    }

    // Edits made offline stay pending through the next pull, which takes only what the server changed,
    // and that pass writes them; a task's own rate is kept and written.
    void offlineEditsSurviveThePullAndTheNextPassWritesThem()
    {
        m_ann->clock.setNow(QDateTime::currentDateTimeUtc());
        TaskItem *task = newTask(m_ann->context(), newProject(m_ann->context()), m_bed->annId());
        task->setWorkspaceId(m_bed->workspaceId());
        awaitBlocking(m_ann->sync().createTask(*task));
        QVERIFY(!task->needsSync());

        const quint16 port = m_bed->backend().backend().port();
        m_bed->backend().backend().stop();
        m_ann->clock.advance(60'000);
        task->setName(u"Design review"_s);
        task->setHourlyRate(*Decimal::fromString(u"95.5"));
        task->setUpdatedAt(m_ann->clock.now());
        m_ann->context().save(u"task editor"_s);
        QCOMPARE(
            taskFailureOf(m_ann->sync().updateTask(*task))->kind(), TaxonomySyncError::Kind::WriteFailed);
        Client *globex = m_ann->context().insert(
            Client::make({.workspaceId = m_bed->workspaceId(), .name = u"Globex"_s}));
        m_ann->context().save(u"client editor"_s);
        QCOMPARE(
            taskFailureOf(m_ann->sync().createClient(*globex))->kind(), TaxonomySyncError::Kind::WriteFailed);
        QVERIFY(task->needsSync() && globex->needsSync());
        QVERIFY(m_bed->backend().backend().listen(port));

        // Another device of Ann's changed the note meanwhile.
        m_bed->updateRow(u"tasks"_s, task->id(),
            {{u"note"_s, u"Mockups"_s},
                {u"updated_at"_s, Iso8601::withMilliseconds(m_ann->clock.now().addSecs(60))}});
        m_ann->clock.advance(5 * 60'000);
        LogCapture log;
        awaitBlocking(m_ann->sync().sync());

        QCOMPARE(task->name(), u"Design review"_s);
        QCOMPARE(task->hourlyRate(), Decimal::fromString(u"95.5"));
        QCOMPARE(task->note(), u"Mockups"_s);
        QVERIFY(!task->needsSync());
        const QJsonObject row = m_bed->row(u"tasks"_s, task->id());
        QCOMPARE(row.value(u"name"_s).toString(), u"Design review"_s);
        QCOMPARE(row.value(u"hourly_rate"_s).toDouble(), 95.5);
        QCOMPARE(row.value(u"note"_s).toString(), u"Mockups"_s);
        QVERIFY(globex->supabaseId());
        QVERIFY(!globex->needsSync());
        QCOMPARE(m_bed->rows(u"clients"_s).size(), 2);
        QVERIFY(!m_ann->context().hasChanges());
        QVERIFY(log.contains(taskLine(u"⬆️  Writing 2 pending clients, projects and tasks"_s)));

        // Saved: a restart finds nothing left to write, and the next pull changes nothing.
        awaitBlocking(m_ann->sync().sync());
        QCOMPARE(task->name(), u"Design review"_s);
        QCOMPARE(task->hourlyRate(), Decimal::fromString(u"95.5"));
        QCOMPARE(m_ann->context().fetchCount<TaskItem>(
                     {[](const TaskItem &t) { return t.needsSync(); }, {}, {}, 0}),
            0);
    }

    // The insert of a task carries no archive flag. A task made and archived offline must still be
    // archived on the server after the one pass that writes it, or the other device's pull in between
    // shows it active. Then the other way: a restore made there comes back here.
    void taskArchivedBeforeItsFirstWriteArrivesArchivedInOnePass()
    {
        m_ann->clock.setNow(QDateTime::currentDateTimeUtc());
        TaskItem *task = newTask(m_ann->context(), newProject(m_ann->context()), m_bed->annId());
        task->setWorkspaceId(m_bed->workspaceId());
        const quint16 port = m_bed->backend().backend().port();
        m_bed->backend().backend().stop();
        QVERIFY(taskFailureOf(m_ann->sync().createTask(*task)));
        task->setArchived(true);
        task->setUpdatedAt(m_ann->clock.now());
        m_ann->context().save(u"task editor"_s);
        QVERIFY(taskFailureOf(m_ann->sync().updateTask(*task)));
        QVERIFY(m_bed->backend().backend().listen(port));

        m_ann->clock.advance(60'000);
        awaitBlocking(m_ann->sync().sync());
        QVERIFY(m_bed->row(u"tasks"_s, task->id()).value(u"is_archived"_s).toBool());
        QVERIFY(task->isArchived());
        QVERIFY(!task->needsSync());

        const std::unique_ptr<TaxonomyDevice> desk = m_bed->device(u"ann@example.com"_s);
        desk->clock.setNow(m_ann->clock.now().addSecs(60));
        awaitBlocking(desk->sync().sync());
        const auto pulled = desk->context().fetch<TaskItem>();
        QCOMPARE(pulled.size(), size_t(1));
        TaskItem *there = pulled.front();
        QVERIFY(there->isArchived());

        there->setArchived(false);
        there->setUpdatedAt(desk->clock.now());
        desk->context().save(u"task editor"_s);
        awaitBlocking(desk->sync().updateTask(*there));
        m_ann->clock.advance(5 * 60'000);
        awaitBlocking(m_ann->sync().sync());
        QVERIFY(!task->isArchived());
        QVERIFY(!task->needsSync());
        QVERIFY(!m_bed->row(u"tasks"_s, task->id()).value(u"is_archived"_s).toBool());
    }

    // An estimate changed here and, before this device wrote it, on another device: the write-through
    // of a later edit of another field writes over the row it read only, so the later of the two
    // estimates stays, whichever device wrote first.
    void writeThroughOverAMovedRowKeepsTheLaterChange_data()
    {
        QTest::addColumn<qint64>("hereAfterThereMs");
        QTest::addColumn<double>("kept");
        QTest::addRow("changed there later") << qint64(-60'000) << 8.0;
        QTest::addRow("changed here later") << qint64(60'000) << 9.0;
    }
    void writeThroughOverAMovedRowKeepsTheLaterChange()
    {
        QFETCH(qint64, hereAfterThereMs);
        QFETCH(double, kept);
        m_ann->clock.setNow(QDateTime::currentDateTimeUtc());
        TaskItem *task = newTask(m_ann->context(), newProject(m_ann->context()), m_bed->annId());
        task->setWorkspaceId(m_bed->workspaceId());
        awaitBlocking(m_ann->sync().createTask(*task));

        m_bed->updateRow(u"tasks"_s, task->id(), {{u"estimated_hours"_s, 8.0}});
        m_ann->clock.advance(hereAfterThereMs);
        task->setEstimatedHours(9.0);
        task->setUpdatedAt(m_ann->clock.now());
        task->setNeedsSync(true);
        m_ann->context().save(u"task editor"_s);
        m_ann->clock.advance(std::abs(hereAfterThereMs) * 2);
        task->setName(u"Design review"_s);
        m_ann->context().save(u"task editor"_s);
        awaitBlocking(m_ann->sync().updateTask(*task));

        const QJsonObject row = m_bed->row(u"tasks"_s, task->id());
        QCOMPARE(row.value(u"estimated_hours"_s).toDouble(), kept);
        QCOMPARE(row.value(u"name"_s).toString(), u"Design review"_s);
        QCOMPARE(task->estimatedHours(), kept);
        QVERIFY(!task->needsSync());
    }

    // The estimate changed on two devices while neither could write it: whichever reconnects first,
    // every device and the server end with the change made later, dated when it was made on the
    // server's clock, also with one device's clock ten minutes ahead. The earlier change is dated a
    // minute before the later one (its clock set back while it is made, no request in between).
    void estimateChangedOnTwoDevicesKeepsTheLaterChange_data()
    {
        QTest::addColumn<bool>("laterOnTheFirstBack");
        QTest::addColumn<qint64>("deskAheadMs");
        QTest::addRow("later change back second") << false << qint64(0);
        QTest::addRow("later change back first") << true << qint64(0);
        QTest::addRow("later change back second, desk ahead") << false << qint64(10 * 60'000);
        QTest::addRow("later change back first, desk ahead") << true << qint64(10 * 60'000);
    }
    void estimateChangedOnTwoDevicesKeepsTheLaterChange()
    {
        QFETCH(bool, laterOnTheFirstBack);
        QFETCH(qint64, deskAheadMs);
        TaxonomyDevice &laptop = *m_ann;
        const std::unique_ptr<TaxonomyDevice> desk = m_bed->device(u"ann@example.com"_s);
        desk->clock.setNow(laptop.clock.now().addMSecs(deskAheadMs));
        TaskItem *here = newTask(laptop.context(), newProject(laptop.context()), m_bed->annId());
        here->setWorkspaceId(m_bed->workspaceId());
        awaitBlocking(laptop.sync().createTask(*here));
        awaitBlocking(desk->sync().sync());
        const auto pulled = desk->context().fetch<TaskItem>();
        QCOMPARE(pulled.size(), size_t(1));
        TaskItem *there = pulled.front();
        QCOMPARE(there->supabaseId(), here->id());
        // Ten minutes pass for everyone before the edits.
        localbackend::ServerClock::setOffsetMs(10 * 60'000);
        laptop.clock.advance(10 * 60'000);
        desk->clock.advance(10 * 60'000);

        const auto estimate = [](TaxonomyDevice &on, TaskItem &task, double hours, qint64 earlierMs) {
            const QDateTime now = on.clock.now();
            on.clock.setNow(now.addMSecs(-earlierMs));
            task.setEstimatedHours(hours);
            task.setUpdatedAt(on.clock.now());
            task.setNeedsSync(true);
            on.context().save(u"task editor"_s);
            on.clock.setNow(now);
        };
        estimate(laptop, *here, 7.0, laterOnTheFirstBack ? 0 : 60'000);
        estimate(*desk, *there, 8.0, laterOnTheFirstBack ? 60'000 : 0);
        awaitBlocking(laptop.sync().sync());
        awaitBlocking(desk->sync().sync());
        awaitBlocking(laptop.sync().sync());

        const double later = laterOnTheFirstBack ? 7.0 : 8.0;
        QCOMPARE(m_bed->row(u"tasks"_s, here->id()).value(u"estimated_hours"_s).toDouble(), later);
        QCOMPARE(here->estimatedHours(), later);
        QCOMPARE(there->estimatedHours(), later);
        QVERIFY(!here->needsSync() && !there->needsSync());
    }

    // Each field goes to its own later change, not to the device whose latest change of any field is
    // later: the laptop set the rate, the desk set it again later, the laptop then changed the note.
    // Whichever device is back first, the desk's rate and the laptop's note stay everywhere.
    void eachFieldKeepsItsOwnLaterChange_data()
    {
        QTest::addColumn<bool>("laptopBackFirst");
        QTest::addRow("laptop back first") << true;
        QTest::addRow("desk back first") << false;
    }
    void eachFieldKeepsItsOwnLaterChange()
    {
        QFETCH(bool, laptopBackFirst);
        auto [laptop, desk, here, there] = sharedTask();
        editAgo(
            laptop, *here, 180'000, [](TaskItem &t) { t.setHourlyRate(*Decimal::fromString(u"120.50")); });
        editAgo(
            *desk, *there, 120'000, [](TaskItem &t) { t.setHourlyRate(*Decimal::fromString(u"100.50")); });
        editAgo(laptop, *here, 60'000, [](TaskItem &t) { t.setNote(u"Wireframes, second round"_s); });
        TaxonomyDevice &first = laptopBackFirst ? laptop : *desk;
        TaxonomyDevice &second = laptopBackFirst ? *desk : laptop;
        awaitBlocking(first.sync().sync());
        awaitBlocking(second.sync().sync());
        awaitBlocking(first.sync().sync());

        const QJsonObject row = m_bed->row(u"tasks"_s, here->id());
        QCOMPARE(row.value(u"hourly_rate"_s).toDouble(), 100.5);
        QCOMPARE(row.value(u"note"_s).toString(), u"Wireframes, second round"_s);
        for (TaskItem *task : {here, there}) {
            QCOMPARE(task->hourlyRate(), Decimal::fromString(u"100.50"));
            QCOMPARE(task->note(), std::optional(u"Wireframes, second round"_s));
            QVERIFY(!task->needsSync());
        }
    }

    // A change to the value the server holds already is still a change made then: the desk set the
    // estimate to 9 h and wrote it, then to 8 h offline; the laptop, not yet told of the 9 h, set 9 h
    // after that and is back first. The desk's older 8 h arriving later does not win.
    void aChangeToTheValueTheServerHoldsKeepsItsTime()
    {
        auto [laptop, desk, here, there] = sharedTask();
        editAgo(*desk, *there, 240'000, [](TaskItem &t) { t.setEstimatedHours(9.0); });
        awaitBlocking(desk->sync().sync());
        QCOMPARE(m_bed->row(u"tasks"_s, here->id()).value(u"estimated_hours"_s).toDouble(), 9.0);
        editAgo(*desk, *there, 120'000, [](TaskItem &t) { t.setEstimatedHours(8.0); });
        editAgo(laptop, *here, 60'000, [](TaskItem &t) { t.setEstimatedHours(9.0); });
        awaitBlocking(laptop.sync().sync());
        awaitBlocking(desk->sync().sync());
        awaitBlocking(laptop.sync().sync());

        QCOMPARE(m_bed->row(u"tasks"_s, here->id()).value(u"estimated_hours"_s).toDouble(), 9.0);
        for (TaskItem *task : {here, there}) {
            QCOMPARE(task->estimatedHours(), std::optional(9.0));
            QVERIFY(!task->needsSync());
        }
    }

    // A change back to the agreed value is a change made then: the desk set the estimate to 9 h and
    // wrote it; later the laptop, not yet told, set 7 h and then back to 6.5 h. Its 6.5 h is the latest
    // change of the estimate, whichever device is back first.
    void aChangeBackToTheAgreedValueIsAChange_data()
    {
        QTest::addColumn<bool>("laptopBackFirst");
        QTest::addRow("laptop back first") << true;
        QTest::addRow("desk back first") << false;
    }
    void aChangeBackToTheAgreedValueIsAChange()
    {
        QFETCH(bool, laptopBackFirst);
        auto [laptop, desk, here, there] = sharedTask();
        editAgo(*desk, *there, 240'000, [](TaskItem &t) { t.setEstimatedHours(9.0); });
        if (!laptopBackFirst)
            awaitBlocking(desk->sync().sync());
        editAgo(laptop, *here, 120'000, [](TaskItem &t) { t.setEstimatedHours(7.0); });
        editAgo(laptop, *here, 60'000, [](TaskItem &t) { t.setEstimatedHours(6.5); });
        TaxonomyDevice &first = laptopBackFirst ? laptop : *desk;
        TaxonomyDevice &second = laptopBackFirst ? *desk : laptop;
        awaitBlocking(first.sync().sync());
        awaitBlocking(second.sync().sync());
        awaitBlocking(first.sync().sync());

        QCOMPARE(m_bed->row(u"tasks"_s, here->id()).value(u"estimated_hours"_s).toDouble(), 6.5);
        for (TaskItem *task : {here, there}) {
            QCOMPARE(task->estimatedHours(), std::optional(6.5));
            QVERIFY(!task->needsSync());
        }
    }

    void writeAnsweredForAnEarlierScopeStaysPending()
    {
        const SessionScope first(m_bed->annId(), m_bed->workspaceId());
        m_ann->sync().setSessionScope(first);
        TaskItem *task = newTask(m_ann->context(), newProject(m_ann->context()), m_bed->annId());
        awaitBlocking(m_ann->sync().createTask(*task));
        const QString base = task->serverBase();
        task->setName(u"Renamed"_s);
        m_ann->context().save(u"task editor"_s);

        LogCapture log;
        auto write = m_ann->sync().updateTask(*task);
        first.retire();
        m_ann->sync().setSessionScope(SessionScope(QUuid::createUuid(), m_bed->workspaceId()));
        awaitBlocking(std::move(write));
        QVERIFY(task->needsSync());
        QCOMPARE(task->serverBase(), base);
        QVERIFY(log.contains(taskLine(
            u"⚠️  updateTask was started for another session or workspace — dropping its result"_s)));
    }

    void taskAlreadyOnTheServerIsAdopted()
    {
        Project *project = newProject(m_ann->context());
        awaitBlocking(m_ann->sync().createProject(*project));
        TaskItem *task = newTask(m_ann->context(), project, m_bed->annId());
        // The earlier insert went through; only its local save was lost.
        m_bed->insertRow(u"tasks"_s,
            {{u"id"_s, UuidText::upper(task->id())},
                {u"workspace_id"_s, UuidText::upper(m_bed->workspaceId())},
                {u"project_id"_s, UuidText::upper(project->id())}, {u"name"_s, u"Old name"_s}});
        awaitBlocking(m_ann->sync().createTask(*task));
        QCOMPARE(task->supabaseId(), task->id());
        QCOMPARE(m_bed->row(u"tasks"_s, task->id()).value(u"name"_s).toString(), u"Design"_s);
        QCOMPARE(m_bed->rows(u"tasks"_s).size(), 1);
        QCOMPARE(m_ann->sync().lastError(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TaxonomyTaskWritesTest)
#include "tst_taxonomytaskwrites.moc"
