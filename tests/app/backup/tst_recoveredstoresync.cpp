// A store brought back, from the copy moved aside when it broke or from a backup the person
// restored, syncs as the store it came from: a pending edit goes up without undoing what another
// device changed meanwhile, the entry keeps its task and category, and a delete the server has not
// confirmed yet is not revived by the next pull.
#include "LoopbackTcpProxy.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "app/backup/PendingRestore.h"
#include "app/backup/TimeEntryRescue.h"
#include "models/SyncTombstone.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RestoredStoreLookup.h"

using namespace Qt::StringLiterals;

namespace {

enum class Return { Rescue, RescuePulledBeforeTheTaskPull, Restore };

const QUuid recoveredCategoryId = QUuid::fromString(u"6f1c2a8e-3d4b-4c1a-9e7f-0a1b2c3d4e5f"_s);

QDateTime at(int hour, int minute = 0)
{
    return TimerFixture::startTime().addSecs(3600 * (hour - 9) + 60 * minute);
}

/// A workspace with client "Acme", project "Site" and task "Build" on the server.
struct ServerTask {
    QUuid workspace = QUuid::createUuid();
    QUuid client = QUuid::createUuid();
    QUuid project = QUuid::createUuid();
    QUuid task = QUuid::createUuid();
};

ServerTask addServerTask(TimeEntrySyncTestBackend::Account &ann)
{
    const ServerTask server;
    TimeEntrySyncTestBackend::createWorkspace(*ann.client, server.workspace);
    const QString workspaceText = UuidText::upper(server.workspace);
    const auto insert = [&](const QString &table, const QJsonObject &row) {
        awaitBlocking(ann.client->from(table).insert(row).execute());
    };
    insert(u"clients"_s,
        {{u"id"_s, UuidText::upper(server.client)}, {u"workspace_id"_s, workspaceText},
            {u"name"_s, u"Acme"_s}});
    insert(u"projects"_s,
        {{u"id"_s, UuidText::upper(server.project)}, {u"workspace_id"_s, workspaceText},
            {u"client_id"_s, UuidText::upper(server.client)}, {u"name"_s, u"Site"_s},
            {u"color_hex"_s, u"#336699"_s}});
    insert(u"tasks"_s,
        {{u"id"_s, UuidText::upper(server.task)}, {u"workspace_id"_s, workspaceText},
            {u"project_id"_s, UuidText::upper(server.project)}, {u"name"_s, u"Build"_s}});
    return server;
}

/// Ann's sync service against a fresh local backend.
struct SignedInSync {
    TimeEntrySyncTestBackend backend;
    TimeEntrySyncTestBackend::Account ann = backend.signIn(u"ann@example.com"_s);
    ControllableNetworkReachability network {true};
    QSignalSpy firstReport {&network, &NetworkReachability::pathReported};
    TimeEntrySyncService sync {ann.client.get(), &network};
};

} // namespace

Q_DECLARE_METATYPE(Return)

class RecoveredStoreSyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimerFixture> m_f;
    ErrorReporting m_reporting;
    std::unique_ptr<TimeEntryRescue> m_rescue;

    TimeEntry *local(const QUuid &id)
    {
        for (TimeEntry *entry : m_f->entries()) {
            if (entry->id() == id)
                return entry;
        }
        return nullptr;
    }

    /// Opens the store file and starts the engine in Ann's scope, as a launch does.
    TimerEngine &launch(TimeEntrySyncService &sync, const QUuid &user, const QUuid &workspace)
    {
        m_f->openStore(true);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(&sync);
        engine.setCurrentUserId(user);
        engine.setCurrentWorkspaceId(workspace);
        return engine;
    }

    /// Brings what the old store file held but never sent into the store, as after a store break. The
    /// rescue lives to the end of the test: it lets the entries it holds go at the task pull.
    void rescueFrom(const QString &oldPath)
    {
        m_rescue = std::make_unique<TimeEntryRescue>(
            &m_f->settings, &m_f->notifications, &m_reporting, m_f->container.get());
        m_rescue->rescueUnsyncedTimeEntries(oldPath);
    }

    /// Opens a fresh store, rescues the old file's entries before the engine starts, as a launch
    /// after a store break does, and starts the engine in that scope without a sync service yet.
    TimerEngine &launchRescuing(const QString &oldPath, const QUuid &user, const QUuid &workspace)
    {
        m_f->openStore(true);
        rescueFrom(oldPath);
        TimerEngine &engine = m_f->makeEngine();
        engine.setCurrentUserId(user);
        engine.setCurrentWorkspaceId(workspace);
        return engine;
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<TimerFixture>(); }

    void cleanup()
    {
        m_rescue.reset();
        m_f.reset();
    }

    void pendingChangesGoUpAndMergeWithTheServer_data()
    {
        QTest::addColumn<Return>("way");
        QTest::addRow("rescued from the moved-aside copy") << Return::Rescue;
        QTest::addRow("rescued, rows pulled before the task pull") << Return::RescuePulledBeforeTheTaskPull;
        QTest::addRow("restored from a backup") << Return::Restore;
    }

    void pendingChangesGoUpAndMergeWithTheServer()
    {
        QFETCH(Return, way);
        SignedInSync signedIn;
        QVERIFY(signedIn.firstReport.wait(1000));
        TimeEntrySyncTestBackend::Account &ann = signedIn.ann;
        TimeEntrySyncService &sync = signedIn.sync;

        const ServerTask seeded = addServerTask(ann);
        const QUuid workspace = seeded.workspace, serverTask = seeded.task;
        const QString workspaceText = UuidText::upper(workspace);

        // Two rows this device uploaded before its store was left behind.
        const QUuid editedId = QUuid::createUuid(), deletedId = QUuid::createUuid();
        QJsonObject edited = TimeEntrySyncTestBackend::rowParameters(editedId, ann.userId, at(9), at(10));
        edited.insert(u"p_workspace_id"_s, workspaceText);
        edited.insert(u"p_task_id"_s, UuidText::upper(serverTask));
        edited.insert(u"p_note"_s, u"Layout"_s);
        edited.insert(u"p_duration_seconds"_s, u"3600"_s);
        edited.insert(u"p_category_id"_s, UuidText::upper(recoveredCategoryId));
        edited.insert(u"p_category_name"_s, u"Design"_s);
        edited.insert(u"p_category_color_hex"_s, u"#AA33CC"_s);
        TimeEntrySyncTestBackend::upsertRow(*ann.client, edited);
        QJsonObject deleted = TimeEntrySyncTestBackend::rowParameters(deletedId, ann.userId, at(11), at(12));
        deleted.insert(u"p_workspace_id"_s, workspaceText);
        deleted.insert(u"p_note"_s, u"Call"_s);
        TimeEntrySyncTestBackend::upsertRow(*ann.client, deleted);
        const std::optional<RemoteTimeEntryRow> agreed = awaitBlocking(sync.fetchEntry(editedId));
        QVERIFY(agreed);

        // The old store: the first entry agreed with the server, then ended later here and not yet
        // sent; the second deleted here, its delete not yet confirmed.
        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        TaskItem::Values taskValues;
        taskValues.name = u"Build"_s;
        taskValues.supabaseId = serverTask;
        TaskItem *oldTask = old->mainContext().insert(TaskItem::make(taskValues));
        TimeEntry::Values values;
        values.id = editedId;
        values.startedAt = at(9);
        values.endedAt = at(10);
        values.note = u"Layout"_s;
        values.durationSeconds = 3600;
        values.categoryId = recoveredCategoryId;
        values.categoryName = u"Design"_s;
        values.categoryColorHex = u"#AA33CC"_s;
        values.task = oldTask;
        values.userId = ann.userId;
        values.workspaceId = workspace;
        TimeEntry *entry = old->mainContext().insert(TimeEntry::make(values));
        entry->setServerBase(TimeEntryServerValues::baseTextOf(*agreed, oldTask));
        entry->setLastSyncedAt(agreed->updatedAt);
        entry->setEndedAt(at(10, 30));
        entry->setDurationSeconds(5400);
        entry->setUpdatedAt(at(12));
        entry->setNeedsSync(true);
        old->mainContext().insert(SyncTombstone::make({.recordId = deletedId,
            .entityType = TimeEntry::entity().name(),
            .userId = ann.userId,
            .workspaceId = workspace}));
        old->mainContext().save(u"fixture"_s);

        const QString storePath = m_f->dir.filePath(u"store.sqlite"_s);
        if (way == Return::Restore) {
            const QString backup = m_f->dir.filePath(u"Velto-2026-03-04-120000.store"_s);
            old->backupTo(backup);
            old.reset();
            PendingRestore::stage(
                backup, storePath, modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
            QVERIFY(PendingRestore::apply(storePath));
        } else {
            old.reset();
        }

        // Meanwhile another device renames the first entry.
        QJsonObject renamed = edited;
        renamed.insert(u"p_note"_s, u"Layout, client call"_s);
        TimeEntrySyncTestBackend::upsertRow(*ann.client, renamed);

        TimerEngine &engine = launch(sync, ann.userId, workspace);
        const auto pull
            = [&] { awaitBlocking(engine.fetchAndUpsertRecentEntries(ann.userId, workspace, 100)); };
        if (way != Return::Restore) {
            rescueFrom(oldPath);
            if (way == Return::RescuePulledBeforeTheTaskPull)
                pull();
            // The task pull brings the task, the relink attaches it, and the entry is let go.
            m_f->addTask(u"Build"_s)->setSupabaseId(serverTask);
            m_f->context().save(u"task pull"_s);
            m_f->notifications.post(AppNotificationName::taxonomyDidSync);
            TimerFixture::settle();
            QVERIFY(local(editedId)->task());
        }
        pull();
        QVERIFY(!local(deletedId));
        awaitBlocking(engine.pushUnsyncedEntries(10));
        pull();

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(sync.fetchEntry(editedId));
        QVERIFY(server);
        QCOMPARE(server->note, std::optional(u"Layout, client call"_s));
        QCOMPARE(server->endedAt, std::optional(at(10, 30)));
        QCOMPARE(server->taskId, std::optional(serverTask));
        QCOMPARE(server->categoryId, std::optional(recoveredCategoryId));
        QCOMPARE(server->categoryName, std::optional(u"Design"_s));
        QCOMPARE(awaitBlocking(sync.fetchEntry(deletedId)), std::nullopt);

        TimeEntry *kept = local(editedId);
        QCOMPARE(kept->note(), u"Layout, client call"_s);
        QCOMPARE(kept->endedAt(), std::optional(at(10, 30)));
        QVERIFY(!kept->needsSync());
        QVERIFY(!local(deletedId));
        // The delete is confirmed; its tombstone stays a while, kept from being sent again.
        for (const SyncTombstone *tombstone : m_f->context().fetch<SyncTombstone>())
            QVERIFY(tombstone->confirmedAt());
    }

    // Pending only because its row came without the task's project (a device that lacked the task
    // wrote it), the entry is rescued and deleted elsewhere before its upload: nothing changed here,
    // so the delete holds and the upload does not bring it back.
    void aRescuedEntryDeletedElsewhereFollowsTheDelete()
    {
        SignedInSync signedIn;
        QVERIFY(signedIn.firstReport.wait(1000));
        TimeEntrySyncTestBackend::Account &ann = signedIn.ann;
        TimeEntrySyncService &sync = signedIn.sync;
        const ServerTask seeded = addServerTask(ann);
        const QUuid workspace = seeded.workspace, project = seeded.project, serverTask = seeded.task;
        const QString workspaceText = UuidText::upper(workspace);
        const QUuid id = QUuid::createUuid();
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, ann.userId, at(9), at(10));
        row.insert(u"p_workspace_id"_s, workspaceText);
        row.insert(u"p_task_id"_s, UuidText::upper(serverTask));
        row.insert(u"p_duration_seconds"_s, u"3600"_s);
        TimeEntrySyncTestBackend::upsertRow(*ann.client, row);
        const std::optional<RemoteTimeEntryRow> agreed = awaitBlocking(sync.fetchEntry(id));
        QVERIFY(agreed);

        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        {
            auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
            TimeEntry *entry = old->mainContext().insert(TimeEntry::make({.id = id,
                .startedAt = at(9),
                .endedAt = at(10),
                .durationSeconds = 3600,
                .taskSupabaseId = serverTask,
                .userId = ann.userId,
                .workspaceId = workspace}));
            entry->setServerBase(TimeEntryServerValues::baseTextOf(*agreed));
            entry->setLastSyncedAt(agreed->updatedAt);
            entry->setNeedsSync(true);
            old->mainContext().save(u"fixture"_s);
        }
        TimerEngine &engine = launch(sync, ann.userId, workspace);
        rescueFrom(oldPath);
        Project *localProject = m_f->context().insert(
            Project::make({.supabaseId = project, .workspaceId = workspace, .name = u"Site"_s}));
        m_f->addTask(u"Build"_s, true, localProject)->setSupabaseId(serverTask);
        m_f->context().save(u"task pull"_s);
        m_f->notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
        QVERIFY(local(id) && local(id)->task() && local(id)->needsSync());

        awaitBlocking(sync.deleteRemoteEntry(id));
        awaitBlocking(engine.pushUnsyncedEntries(10));

        QVERIFY(!local(id));
        QCOMPARE(awaitBlocking(sync.fetchEntry(id)), std::nullopt);
    }

    void aRescuedConfirmedDeleteMergesARowUploadedAgainWithWhatThisDeviceHad()
    {
        SignedInSync signedIn;
        QVERIFY(signedIn.firstReport.wait(1000));
        TimeEntrySyncTestBackend::Account &ann = signedIn.ann;
        TimeEntrySyncService &sync = signedIn.sync;
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*ann.client, workspace);

        // The old store: an entry stopped here at 10:00, deleted, the delete confirmed.
        const QUuid id = QUuid::createUuid();
        TimeEntry::Values values;
        values.id = id;
        values.startedAt = at(9);
        values.userId = ann.userId;
        values.workspaceId = workspace;
        const std::shared_ptr<TimeEntry> running = TimeEntry::make(values);
        values.endedAt = at(10);
        values.durationSeconds = 3600;
        const std::shared_ptr<TimeEntry> stopped = TimeEntry::make(values);
        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        {
            auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
            SyncTombstone *tombstone = old->mainContext().insert(SyncTombstone::make({.recordId = id,
                .entityType = TimeEntry::entity().name(),
                .userId = ann.userId,
                .workspaceId = workspace,
                .values = TimeEntryServerValues::acknowledgedText(*stopped, at(10)),
                .serverBase = TimeEntryServerValues::acknowledgedText(*running, at(9))}));
            tombstone->setConfirmedAt(at(10, 5));
            old->mainContext().save(u"fixture"_s);
        }
        TimerEngine &engine = launch(sync, ann.userId, workspace);
        rescueFrom(oldPath);

        // Another device, which had not heard of the delete, closed its running copy at a newer
        // timer's start and uploaded it with a note.
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, ann.userId, at(9), at(11));
        row.insert(u"p_workspace_id"_s, UuidText::upper(workspace));
        row.insert(u"p_note"_s, u"Written elsewhere"_s);
        TimeEntrySyncTestBackend::upsertRow(*ann.client, row);
        awaitBlocking(engine.fetchAndUpsertRecentEntries(ann.userId, workspace, 100));
        awaitBlocking(engine.pushUnsyncedEntries(10));

        TimeEntry *back = local(id);
        QVERIFY(back);
        QCOMPARE(back->endedAt(), std::optional(at(10)));
        QCOMPARE(back->note(), u"Written elsewhere"_s);
        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(sync.fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->endedAt, std::optional(at(10)));
    }

    void anEditUploadedWhileHeldStandsAtTheRelease()
    {
        SignedInSync signedIn;
        QVERIFY(signedIn.firstReport.wait(1000));
        TimeEntrySyncTestBackend::Account &ann = signedIn.ann;
        TimeEntrySyncService &sync = signedIn.sync;
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*ann.client, workspace);

        // Tracked offline and never sent before the store broke: the copy holds no agreed values.
        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        TimeEntry *offline = old->mainContext().insert(TimeEntry::make({.startedAt = at(9),
            .endedAt = at(10),
            .note = u"Layout"_s,
            .durationSeconds = 3600,
            .userId = ann.userId,
            .workspaceId = workspace}));
        offline->setNeedsSync(true);
        const QUuid id = offline->id();
        old->mainContext().save(u"fixture"_s);
        old.reset();

        TimerEngine &engine = launch(sync, ann.userId, workspace);
        rescueFrom(oldPath);

        // Held, then edited and uploaded before the first task pull lets it go.
        TimeEntry *held = local(id);
        QVERIFY(held && !held->needsSync());
        held->setNote(u"Layout, revised"_s);
        held->setUpdatedAt(at(12));
        held->setNeedsSync(true);
        m_f->context().save(u"edit"_s);
        awaitBlocking(engine.pushUnsyncedEntries(10));
        QVERIFY(!local(id)->needsSync());

        m_f->notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
        awaitBlocking(engine.pushUnsyncedEntries(10));
        awaitBlocking(engine.fetchAndUpsertRecentEntries(ann.userId, workspace, 100));

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(sync.fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->note, std::optional(u"Layout, revised"_s));
        QCOMPARE(local(id)->note(), u"Layout, revised"_s);
        QVERIFY(!local(id)->needsSync());
    }

    void aHeldRunningEntryKeepsItsIdleDiscardWhenANewerTimerOvertakesIt()
    {
        SignedInSync signedIn;
        QVERIFY(signedIn.firstReport.wait(1000));
        TimeEntrySyncTestBackend::Account &ann = signedIn.ann;
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*ann.client, workspace);
        const auto rowOf = [&](const QUuid &id, const QDateTime &start, const std::optional<QDateTime> &end) {
            QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, ann.userId, start, end);
            row.insert(u"p_workspace_id"_s, UuidText::upper(workspace));
            return row;
        };
        const QUuid id = QUuid::createUuid();
        TimeEntrySyncTestBackend::upsertRow(*ann.client, rowOf(id, at(9), std::nullopt));
        const std::optional<RemoteTimeEntryRow> agreed = awaitBlocking(signedIn.sync.fetchEntry(id));
        QVERIFY(agreed);

        // The old store: the timer agreed at 9:00, then ten idle minutes discarded here, not yet sent.
        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        {
            auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
            TimeEntry *entry = old->mainContext().insert(TimeEntry::make(
                {.id = id, .startedAt = at(9), .userId = ann.userId, .workspaceId = workspace}));
            entry->setServerBase(TimeEntryServerValues::baseTextOf(*agreed));
            entry->setLastSyncedAt(agreed->updatedAt);
            entry->setStartedAt(at(9, 10));
            entry->setUpdatedAt(at(9, 30));
            entry->setNeedsSync(true);
            old->mainContext().save(u"fixture"_s);
        }
        // Meanwhile another device stopped it at 10:00 and started a newer timer.
        TimeEntrySyncTestBackend::upsertRow(*ann.client, rowOf(id, at(9), at(10)));
        const QUuid newer = QUuid::createUuid();
        TimeEntrySyncTestBackend::upsertRow(*ann.client, rowOf(newer, at(10), std::nullopt));
        const std::optional<RemoteTimeEntryRow> newerRow = awaitBlocking(signedIn.sync.fetchEntry(newer));
        QVERIFY(newerRow);

        // Rescued before the engine starts, as at launch; it runs on, held until the task pull.
        TimerEngine &engine = launchRescuing(oldPath, ann.userId, workspace);
        QCOMPARE(engine.currentEntry(), local(id));

        // The newer timer's row arrives first and closes the held one, which reads the server's row.
        awaitBlocking(engine.applyRemoteChange(RemoteTimeEntryChange::upsert(*newerRow)));
        engine.setTimeEntrySyncService(&signedIn.sync);
        QTRY_VERIFY_WITH_TIMEOUT(local(id)->endedAt() == std::optional(at(10)), 5000);
        TimerFixture::settle();
        QCOMPARE(local(id)->startedAt(), at(9, 10));
    }

    // The store broke while a timer ran that followed one stopped here on the same task, the stop
    // not yet sent: the server still runs the stopped one, this device's own and no copy of the
    // running timer. Both are kept, and once released the stop goes up beside the new timer.
    void aTimerStartedAfterAHeldStopIsNoCopyOfTheServersRunningRow()
    {
        TimeEntrySyncTestBackend backend;
        LoopbackTcpProxy proxy(quint16(backend.server().url().port()));
        TimeEntrySyncTestBackend::Account ann
            = backend.signIn(u"ann@example.com"_s, std::chrono::seconds(3), proxy.url());
        ControllableNetworkReachability network {true};
        QSignalSpy firstReport {&network, &NetworkReachability::pathReported};
        TimeEntrySyncService sync {ann.client.get(), &network};
        QVERIFY(firstReport.wait(1000));
        const ServerTask seeded = addServerTask(ann);
        const QUuid workspace = seeded.workspace, project = seeded.project, serverTask = seeded.task;
        const QString workspaceText = UuidText::upper(workspace);
        // This device's clock reads the server's time, so the offset it measures changes nothing.
        const QDateTime now
            = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
        const QDateTime start = now.addSecs(-1800), stop = start.addSecs(38), nextStart = stop.addSecs(5);
        const QUuid stoppedId = QUuid::createUuid(), nextId = QUuid::createUuid();
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(stoppedId, ann.userId, start, std::nullopt);
        row.insert(u"p_workspace_id"_s, workspaceText);
        row.insert(u"p_task_id"_s, UuidText::upper(serverTask));
        TimeEntrySyncTestBackend::upsertRow(*ann.client, row);
        const std::optional<RemoteTimeEntryRow> agreed = awaitBlocking(sync.fetchEntry(stoppedId));
        QVERIFY(agreed);

        // The old store: a timer uploaded half an hour ago and stopped here offline 38 s later, and
        // the next one started on the same task 5 s after that, never uploaded.
        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        {
            auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
            TimeEntry *stopped = old->mainContext().insert(TimeEntry::make({.id = stoppedId,
                .startedAt = start,
                .taskSupabaseId = serverTask,
                .userId = ann.userId,
                .workspaceId = workspace}));
            stopped->setServerBase(TimeEntryServerValues::baseTextOf(*agreed));
            stopped->setLastSyncedAt(agreed->updatedAt);
            stopped->setEndedAt(stop);
            stopped->setDurationSeconds(38);
            stopped->setUpdatedAt(stop);
            stopped->setNeedsSync(true);
            TimeEntryServerValues::dateFieldChanges(*stopped);
            TimeEntry *next = old->mainContext().insert(TimeEntry::make({.id = nextId,
                .startedAt = nextStart,
                .taskSupabaseId = serverTask,
                .userId = ann.userId,
                .workspaceId = workspace}));
            next->setNeedsSync(true);
            old->mainContext().save(u"fixture"_s);
        }

        // Relaunched offline on a fresh store, both rescued and held until the task pull; the new
        // timer runs on.
        proxy.setOnline(false);
        m_f->clock.setNow(now.addSecs(-600));
        TimerEngine &engine = launchRescuing(oldPath, ann.userId, workspace);
        QCOMPARE(engine.currentEntry(), local(nextId));
        engine.setTimeEntrySyncService(&sync);
        QTRY_VERIFY_WITH_TIMEOUT(m_f->saves.contains(u"save push result"_s), 5000);
        awaitBlocking(engine.refreshRemoteRunningEntry());
        QVERIFY(engine.hasFetchedInitialRemoteRunningEntry());

        // Back online, the upload of what waits meets the server still running the stopped timer.
        m_f->clock.setNow(now);
        proxy.setOnline(true);
        awaitBlocking(engine.pushUnsyncedEntries(10));
        QVERIFY(local(nextId) && local(nextId)->isRunning());
        QCOMPARE(local(stoppedId)->endedAt(), std::optional(stop));

        Project *localProject = m_f->context().insert(
            Project::make({.supabaseId = project, .workspaceId = workspace, .name = u"Site"_s}));
        m_f->addTask(u"Build"_s, true, localProject)->setSupabaseId(serverTask);
        m_f->context().save(u"task pull"_s);
        m_f->notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
        awaitBlocking(engine.pushUnsyncedEntries(10));

        const std::optional<RemoteTimeEntryRow> stoppedUp = awaitBlocking(sync.fetchEntry(stoppedId));
        QVERIFY(stoppedUp);
        QCOMPARE(stoppedUp->endedAt, std::optional(stop));
        const std::optional<RemoteTimeEntryRow> nextUp = awaitBlocking(sync.fetchEntry(nextId));
        QVERIFY(nextUp);
        QCOMPARE(nextUp->startedAt, nextStart);
        QCOMPARE(nextUp->endedAt, std::nullopt);
        QCOMPARE(engine.currentEntry(), local(nextId));
    }

    // A change made here before the store broke keeps its date while the entry is held: the
    // launch's upload, failing offline, saves the held entry, and idle time discarded later dates the
    // start alone. The note another device changed after this one stands.
    void aChangeBeforeTheBreakKeepsItsDateWhileHeld()
    {
        TimeEntrySyncTestBackend backend;
        TimeEntrySyncTestBackend::Account elsewhere = backend.signIn(u"ann@example.com"_s);
        LoopbackTcpProxy proxy(quint16(backend.server().url().port()));
        TimeEntrySyncTestBackend::Account ann
            = backend.signIn(u"ann@example.com"_s, std::chrono::seconds(3), proxy.url());
        ControllableNetworkReachability network {true};
        QSignalSpy firstReport {&network, &NetworkReachability::pathReported};
        TimeEntrySyncService sync {ann.client.get(), &network};
        QVERIFY(firstReport.wait(1000));
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*ann.client, workspace);
        // Whenever this device hears from the server its clock reads the server's time, so the offset
        // it measures leaves the dates below as they are.
        const QDateTime now
            = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
        const QUuid id = QUuid::createUuid();
        const auto rowOf = [&](const QString &note, const QDateTime &changedAt) {
            QJsonObject row
                = TimeEntrySyncTestBackend::rowParameters(id, ann.userId, now.addSecs(-3600), std::nullopt);
            row.insert(u"p_workspace_id"_s, UuidText::upper(workspace));
            row.insert(u"p_note"_s, note);
            row.insert(u"p_changed_at"_s, Iso8601::withMilliseconds(changedAt));
            return row;
        };
        TimeEntrySyncTestBackend::upsertRow(*ann.client, rowOf(u"Layout"_s, now.addSecs(-3600)));
        const std::optional<RemoteTimeEntryRow> agreed = awaitBlocking(sync.fetchEntry(id));
        QVERIFY(agreed);

        // The old store: the timer as agreed, its note changed here 30 minutes ago, not yet sent.
        const QString oldPath = m_f->dir.filePath(u"recovery-backup-20260304-120000.store"_s);
        {
            auto old = ModelContainer::open(StoreConfiguration::file(oldPath),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
            TimeEntry *entry = old->mainContext().insert(TimeEntry::make({.id = id,
                .startedAt = now.addSecs(-3600),
                .note = u"Layout"_s,
                .userId = ann.userId,
                .workspaceId = workspace}));
            entry->setServerBase(TimeEntryServerValues::baseTextOf(*agreed));
            entry->setLastSyncedAt(agreed->updatedAt);
            entry->setNote(u"Layout, mine"_s);
            entry->setUpdatedAt(now.addSecs(-1800));
            entry->setNeedsSync(true);
            // As the program's save dates it.
            TimeEntryServerValues::dateFieldChanges(*entry);
            old->mainContext().save(u"fixture"_s);
        }
        // 15 minutes ago another device changed the note.
        TimeEntrySyncTestBackend::upsertRow(*elsewhere.client, rowOf(u"Layout, theirs"_s, now.addSecs(-900)));

        // Relaunched offline ten minutes ago on a fresh store, the entry rescued: held, it runs on.
        proxy.setOnline(false);
        m_f->clock.setNow(now.addSecs(-600));
        TimerEngine &engine = launchRescuing(oldPath, ann.userId, workspace);
        QCOMPARE(engine.currentEntry(), local(id));
        engine.setTimeEntrySyncService(&sync);
        QTRY_VERIFY_WITH_TIMEOUT(m_f->saves.contains(u"save push result"_s), 5000);
        QCOMPARE(
            local(id)->lastSyncError(), std::optional(u"Could not read the server row before the upload"_s));
        QVERIFY(!local(id)->needsSync());

        // Away since then, the ten minutes discarded now.
        m_f->power.sleep();
        m_f->clock.setNow(now);
        m_f->power.wake();
        QVERIFY(engine.idlePromptState());
        engine.discardIdleTime();

        proxy.setOnline(true);
        m_f->notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
        awaitBlocking(engine.refreshRemoteRunningEntry());
        awaitBlocking(engine.pushUnsyncedEntries(10));

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(sync.fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->note.value_or(QString()), u"Layout, theirs"_s);
        QCOMPARE(server->startedAt, now.addSecs(-3000));
        QCOMPARE(local(id)->note(), u"Layout, theirs"_s);
        QCOMPARE(local(id)->startedAt(), now.addSecs(-3000));
    }

    void aRestoredStoreLooksUpEntriesOlderThanThePull()
    {
        SignedInSync signedIn;
        QVERIFY(signedIn.firstReport.wait(1000));
        TimeEntrySyncTestBackend::Account &ann = signedIn.ann;
        TimeEntrySyncService &sync = signedIn.sync;
        const QUuid workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*ann.client, workspace);
        const auto upload = [&](const QUuid &id, int hour, const QString &note) {
            QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, ann.userId, at(hour), at(hour + 1));
            row.insert(u"p_workspace_id"_s, UuidText::upper(workspace));
            row.insert(u"p_note"_s, note);
            TimeEntrySyncTestBackend::upsertRow(*ann.client, row);
        };
        const QUuid deleted = QUuid::createUuid(), renamed = QUuid::createUuid();
        upload(deleted, 9, u"Call"_s);
        upload(renamed, 11, u"Layout"_s);
        upload(QUuid::createUuid(), 13, u"Build"_s);
        upload(QUuid::createUuid(), 15, u"Review"_s);

        // The backup holds all four as agreed with the server.
        awaitBlocking(
            launch(sync, ann.userId, workspace).fetchAndUpsertRecentEntries(ann.userId, workspace, 100));
        QCOMPARE(m_f->entries().size(), size_t(4));
        const QString backup = m_f->dir.filePath(u"Velto-2026-03-04-120000.store"_s);
        m_f->container->backupTo(backup);
        m_f->quit();

        // Since then another device deleted the oldest entry and renamed the next.
        awaitBlocking(sync.deleteRemoteEntry(deleted));
        upload(renamed, 11, u"Layout, revised"_s);

        const QString storePath = m_f->dir.filePath(u"store.sqlite"_s);
        PendingRestore::stage(
            backup, storePath, modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        QVERIFY(PendingRestore::apply(storePath));
        // Quit before anything synced: the lookup is still owed at the next launch.
        launch(sync, ann.userId, workspace);
        m_f->quit();

        // A pull of the newest two leaves both changed entries outside its window.
        awaitBlocking(
            launch(sync, ann.userId, workspace).fetchAndUpsertRecentEntries(ann.userId, workspace, 2));
        QVERIFY(!local(deleted));
        QVERIFY(local(renamed));
        QCOMPARE(local(renamed)->note(), u"Layout, revised"_s);
        QCOMPARE(m_f->entries().size(), size_t(3));
        QVERIFY(!RestoredStoreLookup::isPending(storePath));
    }
};

QTEST_MAIN(RecoveredStoreSyncTest)
#include "tst_recoveredstoresync.moc"
