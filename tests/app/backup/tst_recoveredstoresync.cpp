// A store brought back, from the copy moved aside when it broke or from a backup the person
// restored, syncs as the store it came from: a pending edit goes up without undoing what another
// device changed meanwhile, the entry keeps its task and category, and a delete the server has not
// confirmed yet is not revived by the next pull.
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "app/backup/PendingRestore.h"
#include "app/backup/TimeEntryRescue.h"
#include "models/SyncTombstone.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/UuidText.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"

using namespace Qt::StringLiterals;

namespace {

enum class Return { Rescue, RescuePulledBeforeTheTaskPull, Restore };

const QUuid categoryId = QUuid::fromString(u"6f1c2a8e-3d4b-4c1a-9e7f-0a1b2c3d4e5f"_s);

QDateTime at(int hour, int minute = 0)
{
    return TimerFixture::startTime().addSecs(3600 * (hour - 9) + 60 * minute);
}

} // namespace

Q_DECLARE_METATYPE(Return)

class RecoveredStoreSyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Device m_desk;
    QUuid m_workspace;
    std::unique_ptr<TimerFixture> m_f;

    TimeEntry *local(const QUuid &id)
    {
        for (TimeEntry *entry : m_f->entries()) {
            if (entry->id() == id)
                return entry;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_desk = m_backend->signInDevice(u"ann@example.com"_s);
        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_desk.account.client, m_workspace);
        m_f = std::make_unique<TimerFixture>();
    }

    void cleanup()
    {
        m_f.reset();
        m_desk = {};
        m_backend.reset();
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

        const QUuid client = QUuid::createUuid(), project = QUuid::createUuid(),
                    serverTask = QUuid::createUuid();
        const QString workspaceText = UuidText::upper(m_workspace);
        const auto insert = [&](const QString &table, const QJsonObject &row) {
            awaitBlocking(m_desk.account.client->from(table).insert(row).execute());
        };
        insert(u"clients"_s,
            {{u"id"_s, UuidText::upper(client)}, {u"workspace_id"_s, workspaceText}, {u"name"_s, u"Acme"_s}});
        insert(u"projects"_s,
            {{u"id"_s, UuidText::upper(project)}, {u"workspace_id"_s, workspaceText},
                {u"client_id"_s, UuidText::upper(client)}, {u"name"_s, u"Site"_s},
                {u"color_hex"_s, u"#336699"_s}});
        insert(u"tasks"_s,
            {{u"id"_s, UuidText::upper(serverTask)}, {u"workspace_id"_s, workspaceText},
                {u"project_id"_s, UuidText::upper(project)}, {u"name"_s, u"Build"_s}});

        // Two rows this device uploaded before its store was left behind.
        const QUuid editedId = QUuid::createUuid(), deletedId = QUuid::createUuid();
        QJsonObject edited
            = TimeEntrySyncTestBackend::rowParameters(editedId, m_desk.account.userId, at(9), at(10));
        edited.insert(u"p_workspace_id"_s, workspaceText);
        edited.insert(u"p_task_id"_s, UuidText::upper(serverTask));
        edited.insert(u"p_note"_s, u"Layout"_s);
        edited.insert(u"p_duration_seconds"_s, u"3600"_s);
        edited.insert(u"p_category_id"_s, UuidText::upper(categoryId));
        edited.insert(u"p_category_name"_s, u"Design"_s);
        edited.insert(u"p_category_color_hex"_s, u"#AA33CC"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_desk.account.client, edited);
        QJsonObject deleted
            = TimeEntrySyncTestBackend::rowParameters(deletedId, m_desk.account.userId, at(11), at(12));
        deleted.insert(u"p_workspace_id"_s, workspaceText);
        deleted.insert(u"p_note"_s, u"Call"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_desk.account.client, deleted);
        const std::optional<RemoteTimeEntryRow> agreed = awaitBlocking(m_desk.sync->fetchEntry(editedId));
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
        values.categoryId = categoryId;
        values.categoryName = u"Design"_s;
        values.categoryColorHex = u"#AA33CC"_s;
        values.task = oldTask;
        values.userId = m_desk.account.userId;
        values.workspaceId = m_workspace;
        TimeEntry *entry = old->mainContext().insert(TimeEntry::make(values));
        entry->setServerBase(TimeEntryServerValues::baseTextOf(*agreed, oldTask));
        entry->setLastSyncedAt(agreed->updatedAt);
        entry->setEndedAt(at(10, 30));
        entry->setDurationSeconds(5400);
        entry->setUpdatedAt(at(12));
        entry->setNeedsSync(true);
        old->mainContext().insert(SyncTombstone::make({.recordId = deletedId,
            .entityType = TimeEntry::entity().name(),
            .userId = m_desk.account.userId,
            .workspaceId = m_workspace}));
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
        TimeEntrySyncTestBackend::upsertRow(*m_desk.account.client, renamed);

        m_f->openStore(true);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(m_desk.sync.get());
        engine.setCurrentUserId(m_desk.account.userId);
        engine.setCurrentWorkspaceId(m_workspace);
        const auto pull = [&] {
            awaitBlocking(engine.fetchAndUpsertRecentEntries(m_desk.account.userId, m_workspace, 100));
        };
        if (way != Return::Restore) {
            ErrorReporting reporting;
            TimeEntryRescue rescue(&m_f->settings, &m_f->notifications, &reporting, m_f->container.get());
            rescue.rescueUnsyncedTimeEntries(oldPath);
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

        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk.sync->fetchEntry(editedId));
        QVERIFY(server);
        QCOMPARE(server->note, std::optional(u"Layout, client call"_s));
        QCOMPARE(server->endedAt, std::optional(at(10, 30)));
        QCOMPARE(server->taskId, std::optional(serverTask));
        QCOMPARE(server->categoryId, std::optional(categoryId));
        QCOMPARE(server->categoryName, std::optional(u"Design"_s));
        QCOMPARE(awaitBlocking(m_desk.sync->fetchEntry(deletedId)), std::nullopt);

        TimeEntry *kept = local(editedId);
        QCOMPARE(kept->note(), u"Layout, client call"_s);
        QCOMPARE(kept->endedAt(), std::optional(at(10, 30)));
        QVERIFY(!kept->needsSync());
        QVERIFY(!local(deletedId));
        // The delete is confirmed; its tombstone stays a while, kept from being sent again.
        for (const SyncTombstone *tombstone : m_f->context().fetch<SyncTombstone>())
            QVERIFY(tombstone->confirmedAt());
    }

    void aRescuedConfirmedDeleteMergesARowUploadedAgainWithWhatThisDeviceHad()
    {

        // The old store: an entry stopped here at 10:00, deleted, the delete confirmed.
        const QUuid id = QUuid::createUuid();
        TimeEntry::Values values;
        values.id = id;
        values.startedAt = at(9);
        values.userId = m_desk.account.userId;
        values.workspaceId = m_workspace;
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
                .userId = m_desk.account.userId,
                .workspaceId = m_workspace,
                .values = TimeEntryServerValues::acknowledgedText(*stopped, at(10)),
                .serverBase = TimeEntryServerValues::acknowledgedText(*running, at(9))}));
            tombstone->setConfirmedAt(at(10, 5));
            old->mainContext().save(u"fixture"_s);
        }
        m_f->openStore(true);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(m_desk.sync.get());
        engine.setCurrentUserId(m_desk.account.userId);
        engine.setCurrentWorkspaceId(m_workspace);
        ErrorReporting reporting;
        TimeEntryRescue rescue(&m_f->settings, &m_f->notifications, &reporting, m_f->container.get());
        rescue.rescueUnsyncedTimeEntries(oldPath);

        // Another device, which had not heard of the delete, closed its running copy at a newer
        // timer's start and uploaded it with a note.
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(id, m_desk.account.userId, at(9), at(11));
        row.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        row.insert(u"p_note"_s, u"Written elsewhere"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_desk.account.client, row);
        awaitBlocking(engine.fetchAndUpsertRecentEntries(m_desk.account.userId, m_workspace, 100));
        awaitBlocking(engine.pushUnsyncedEntries(10));

        TimeEntry *back = local(id);
        QVERIFY(back);
        QCOMPARE(back->endedAt(), std::optional(at(10)));
        QCOMPARE(back->note(), u"Written elsewhere"_s);
        const std::optional<RemoteTimeEntryRow> server = awaitBlocking(m_desk.sync->fetchEntry(id));
        QVERIFY(server);
        QCOMPARE(server->endedAt, std::optional(at(10)));
    }
};

QTEST_MAIN(RecoveredStoreSyncTest)
#include "tst_recoveredstoresync.moc"
