// The full pull against the local backend: state, counts, follow-ups and failures.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "TaxonomyTestBed.h"

#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TaxonomySyncError syncError(TaxonomySyncService &service)
{
    try {
        awaitBlocking(service.sync());
    } catch (const TaxonomySyncError &error) {
        return error;
    }
    qFatal("the pull did not fail");
}

int countOf(const QStringList &lines, const QString &line)
{
    return int(lines.count(line));
}

} // namespace

class TaxonomyPullTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TaxonomyTestBed> m_bed;

    // Acme with one project and two tasks, plus a client without projects, written as Ann.
    void seedWorkspace()
    {
        const QString workspace = UuidText::upper(m_bed->workspaceId());
        const QJsonObject acme = m_bed->insertRow(u"clients"_s,
            {{u"workspace_id"_s, workspace}, {u"name"_s, u"Acme"_s}, {u"default_rate"_s, 120.5}});
        m_bed->insertRow(u"clients"_s,
            {{u"workspace_id"_s, workspace}, {u"name"_s, u"Quiet"_s}, {u"is_archived"_s, true}});
        const QJsonObject site = m_bed->insertRow(u"projects"_s,
            {{u"workspace_id"_s, workspace}, {u"client_id"_s, acme.value(u"id"_s)}, {u"name"_s, u"Site"_s},
                {u"color_hex"_s, u"#34C759"_s}, {u"delivery_mode"_s, u"fixed_scope"_s}});
        for (const QString &name : {u"Design"_s, u"Build"_s})
            m_bed->insertRow(u"tasks"_s,
                {{u"workspace_id"_s, workspace}, {u"project_id"_s, site.value(u"id"_s)}, {u"name"_s, name},
                    {u"user_id"_s, UuidText::upper(m_bed->annId())}});
    }

    // One client with one project holding `count` tasks.
    void seedTasks(int count)
    {
        const QString workspace = UuidText::upper(m_bed->workspaceId());
        const QJsonObject acme
            = m_bed->insertRow(u"clients"_s, {{u"workspace_id"_s, workspace}, {u"name"_s, u"Acme"_s}});
        const QJsonObject site = m_bed->insertRow(u"projects"_s,
            {{u"workspace_id"_s, workspace}, {u"client_id"_s, acme.value(u"id"_s)}, {u"name"_s, u"Site"_s},
                {u"color_hex"_s, u"#34C759"_s}});
        QJsonArray tasks;
        for (int i = 0; i < count; ++i)
            tasks.append(QJsonObject {{u"workspace_id"_s, workspace}, {u"project_id"_s, site.value(u"id"_s)},
                {u"name"_s, u"Task %1"_s.arg(i)}});
        m_bed->insertRows(u"tasks"_s, tasks);
    }

private Q_SLOTS:
    void init() { m_bed = std::make_unique<TaxonomyTestBed>(); }
    void cleanup() { m_bed.reset(); }

    void pullMergesTheWorkspace()
    {
        seedWorkspace();
        // Rows of another workspace stay out.
        const QUuid other = m_bed->createWorkspace(u"Other"_s);
        m_bed->insertRow(
            u"clients"_s, {{u"workspace_id"_s, UuidText::upper(other)}, {u"name"_s, u"Elsewhere"_s}});

        auto ann = m_bed->device(u"ann@example.com"_s);
        int posted = 0;
        bool syncingWhenPosted = false;
        const auto observation = ann->notifications.observe(
            AppNotificationName::taxonomyDidSync, &ann->notifications, [&](const AppNotification &) {
                ++posted;
                syncingWhenPosted = ann->sync().isSyncing();
            });
        QSignalSpy syncing(&ann->sync(), &TaxonomySyncService::isSyncingChanged);
        LogCapture log;

        const TaxonomySyncResult result = awaitBlocking(ann->sync().sync());
        QCOMPARE(result.projects, 1);
        QCOMPARE(result.tasks, 2);
        QCOMPARE(posted, 1);
        QVERIFY(syncingWhenPosted);
        QVERIFY(!ann->sync().isSyncing());
        QCOMPARE(syncing.count(), 2);
        QCOMPARE(ann->sync().lastSyncedAt(), ann->clock.now());
        QCOMPARE(ann->sync().lastError(), std::nullopt);
        QVERIFY(log.contains(u"[TaxonomySyncService] 🔄 Starting taxonomy sync"_s));
        QVERIFY(log.contains(u"[TaxonomySyncService] 📥 Fetched 2 clients, 1 projects, 2 tasks"_s));
        QVERIFY(log.contains(
            u"[TaxonomySyncService] ✅ Sync complete — upserted 2 clients, 1 projects, 2 tasks"_s));

        ModelContext &context = ann->context();
        QCOMPARE(context.fetchCount<Client>(), 2);
        const auto projects = context.fetch<Project>();
        QCOMPARE(projects.size(), size_t(1));
        QCOMPARE(projects.front()->client()->name(), u"Acme"_s);
        QCOMPARE(projects.front()->client()->defaultRate(), *Decimal::fromString(u"120.5"));
        QCOMPARE(projects.front()->deliveryModeRaw(), u"fixed_scope"_s);
        QCOMPARE(projects.front()->tasks().size(), 2);
        QCOMPARE(context.fetch<TaskItem>().front()->userId(), m_bed->annId());

        // A second pull updates in place.
        QCOMPARE(awaitBlocking(ann->sync().sync()).tasks, 2);
        QCOMPARE(context.fetchCount<TaskItem>(), 2);
    }

    void emptyWorkspacePullsNothing()
    {
        auto ann = m_bed->device(u"ann@example.com"_s);
        int posted = 0;
        const auto observation = ann->notifications.observe(AppNotificationName::taxonomyDidSync,
            &ann->notifications, [&](const AppNotification &) { ++posted; });
        const TaxonomySyncResult result = awaitBlocking(ann->sync().sync());
        QCOMPARE(result.projects, 0);
        QCOMPARE(result.tasks, 0);
        QCOMPARE(posted, 1);
        QVERIFY(ann->sync().lastSyncedAt().isValid());
    }

    void requestsDuringAPullCollapseIntoOneFollowUp()
    {
        seedWorkspace();
        auto ann = m_bed->device(u"ann@example.com"_s);
        LogCapture log;
        auto first = ann->sync().sync();
        QVERIFY(ann->sync().isSyncing());
        for (int i = 0; i < 3; ++i) {
            const TaxonomySyncResult queued = awaitBlocking(ann->sync().sync());
            QCOMPARE(queued.projects, 0);
            QCOMPARE(queued.tasks, 0);
        }
        QVERIFY(ann->sync().needsFollowUpSync());
        QCOMPARE(awaitBlocking(std::move(first)).tasks, 2);
        QVERIFY(!ann->sync().needsFollowUpSync());

        const QString started = u"[TaxonomySyncService] 🔄 Starting taxonomy sync"_s;
        QTRY_COMPARE(
            countOf(log.messages(),
                u"[TaxonomySyncService] ✅ Sync complete — upserted 2 clients, 1 projects, 2 tasks"_s),
            2);
        QCOMPARE(countOf(log.messages(), started), 2);
        QCOMPARE(countOf(log.messages(),
                     u"[TaxonomySyncService] ⚠️  Sync already in progress — queued follow-up sync"_s),
            3);
        // The follow-up is the last: nothing more goes out or starts.
        QTRY_VERIFY(!ann->sync().isSyncing());
        QVERIFY(EventLoopWaits::settleNetwork(*ann->client->network()));
        QCOMPARE(countOf(log.messages(), started), 2);
    }

    void signedOutPullFails()
    {
        auto nobody = m_bed->device(QString());
        LogCapture log;
        const TaxonomySyncError error = syncError(nobody->sync());
        QCOMPARE(error.kind(), TaxonomySyncError::Kind::NotAuthenticated);
        QCOMPARE(error.message(), u"Cannot sync taxonomy: no authenticated session."_s);
        QCOMPARE(nobody->sync().lastError(), error);
        QCOMPARE(nobody->sync().lastErrorMessage(), u"Cannot sync taxonomy: no authenticated session."_s);
        QVERIFY(log.contains(u"[TaxonomySyncService] ❌ Cannot sync taxonomy: no authenticated session."_s));
        QVERIFY(!nobody->sync().isSyncing());
        QVERIFY(!nobody->sync().lastSyncedAt().isValid());
    }

    void pullWithoutWorkspaceFailsToFetch()
    {
        auto ann = m_bed->device(u"ann@example.com"_s);
        ann->sync().setWorkspaceId(std::nullopt);
        const TaxonomySyncError error = syncError(ann->sync());
        QCOMPARE(error.kind(), TaxonomySyncError::Kind::FetchFailed);
        QCOMPARE(error.message(),
            u"We couldn’t load your workspace data. Please check your connection and try again."_s);
        QVERIFY(error.carried()->description.contains(u"Cannot sync taxonomy: no authenticated session."_s));
        QCOMPARE(ann->sync().lastError()->kind(), TaxonomySyncError::Kind::FetchFailed);
    }

    void unreachableBackendFailsToFetchAndTheNextPullClearsTheError()
    {
        seedWorkspace();
        auto ann = m_bed->device(u"ann@example.com"_s);
        awaitBlocking(ann->sync().sync()); // the session is held from here on
        const quint16 port = m_bed->backend().backend().port();
        m_bed->backend().backend().stop();
        LogCapture log;
        const TaxonomySyncError error = syncError(ann->sync());
        QCOMPARE(error.kind(), TaxonomySyncError::Kind::FetchFailed);
        QVERIFY(log.messages().last().startsWith(
            u"[TaxonomySyncService] ❌ We couldn’t load your workspace data. Please check your connection and try again.: "_s));
        QCOMPARE(ann->sync().lastError()->kind(), TaxonomySyncError::Kind::FetchFailed);

        QVERIFY(m_bed->backend().backend().listen(port));
        QSignalSpy errors(&ann->sync(), &TaxonomySyncService::lastErrorChanged);
        awaitBlocking(ann->sync().sync());
        QCOMPARE(ann->sync().lastError(), std::nullopt);
        QCOMPARE(errors.count(), 1);
    }

    // The backend answers at most 1 000 rows a read.
    void pullPagesThroughEveryRow()
    {
        const int taskCount = TaxonomySyncService::pageSize + 150;
        seedTasks(taskCount);

        auto ann = m_bed->device(u"ann@example.com"_s);
        LogCapture log;
        QCOMPARE(awaitBlocking(ann->sync().sync()).tasks, taskCount);
        QCOMPARE(ann->context().fetchCount<TaskItem>(), taskCount);
        QVERIFY(log.contains(
            u"[TaxonomySyncService] 📥 Fetched 1 clients, 1 projects, %1 tasks"_s.arg(taskCount)));
        QSet<QString> names;
        for (const TaskItem *task : ann->context().fetch<TaskItem>())
            names.insert(task->name());
        QCOMPARE(names.size(), taskCount);

        QCOMPARE(awaitBlocking(ann->sync().sync()).tasks, taskCount);
        QCOMPARE(ann->context().fetchCount<TaskItem>(), taskCount);
    }

    // Rows deleted on the server by other means (the web, SQL) go here too with the next pull,
    // unless this device changed the record since or something here still names it: time on a task,
    // tasks of a project, projects or an invoice of a client. Those stay, and so does their time.
    void deletesMadeOnTheServerAreFollowedUnlessSomethingHereNamesTheRecord()
    {
        const QString workspace = UuidText::upper(m_bed->workspaceId());
        QHash<QString, QUuid> ids;
        const auto add = [&](const QString &table, const QString &name, const QString &parentKey,
                             const QString &parent) {
            QJsonObject row {{u"workspace_id"_s, workspace}, {u"name"_s, name}};
            if (!parentKey.isEmpty())
                row.insert(parentKey, UuidText::upper(ids.value(parent)));
            if (table == u"projects"_s)
                row.insert(u"color_hex"_s, u"#34C759"_s);
            if (table == u"tasks"_s)
                row.insert(u"user_id"_s, UuidText::upper(m_bed->annId()));
            ids.insert(name, QUuid::fromString(m_bed->insertRow(table, row).value(u"id"_s).toString()));
        };
        for (const QString &name : {u"Acme"_s, u"Quiet"_s, u"Edited"_s, u"Billed"_s})
            add(u"clients"_s, name, {}, {});
        add(u"projects"_s, u"Site"_s, u"client_id"_s, u"Acme"_s);
        add(u"projects"_s, u"Empty"_s, u"client_id"_s, u"Acme"_s);
        add(u"tasks"_s, u"Design"_s, u"project_id"_s, u"Site"_s);
        add(u"tasks"_s, u"Build"_s, u"project_id"_s, u"Site"_s);

        auto ann = m_bed->device(u"ann@example.com"_s);
        awaitBlocking(ann->sync().sync());
        ModelContext &context = ann->context();
        const auto held = [&]<typename T>(const QString &name) {
            return context.fetchCount<T>({[&](const T &record) {
                return record.supabaseId() == ids.value(name);
            }}) > 0;
        };
        TaskItem *build
            = context
                  .fetch<TaskItem>(
                      {[&](const TaskItem &task) { return task.supabaseId() == ids.value(u"Build"_s); }})
                  .front();
        const QDateTime start(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);
        TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(3600),
            .task = build,
            .taskSupabaseId = build->supabaseId(),
            .userId = m_bed->annId(),
            .workspaceId = m_bed->workspaceId()}));
        Client *edited
            = context
                  .fetch<Client>(
                      {[&](const Client &client) { return client.supabaseId() == ids.value(u"Edited"_s); }})
                  .front();
        edited->setName(u"Edited here"_s);
        edited->setNeedsSync(true);
        context.insert(
            Invoice::make({.workspaceId = m_bed->workspaceId(), .clientSupabaseId = ids.value(u"Billed"_s)}));
        context.save(u"held here"_s);

        m_bed->deleteRow(u"tasks"_s, ids.value(u"Design"_s));
        m_bed->deleteRow(u"tasks"_s, ids.value(u"Build"_s));
        m_bed->deleteRow(u"projects"_s, ids.value(u"Empty"_s));
        for (const QString &name : {u"Quiet"_s, u"Edited"_s, u"Billed"_s})
            m_bed->deleteRow(u"clients"_s, ids.value(name));
        try {
            awaitBlocking(ann->sync().sync());
        } catch (const TaxonomySyncError &) {
            // The edit of a client gone on the server cannot be written; it stays here.
        }

        QVERIFY(!held.operator()<TaskItem>(u"Design"_s));
        QVERIFY(!held.operator()<Project>(u"Empty"_s));
        QVERIFY(!held.operator()<Client>(u"Quiet"_s));
        QVERIFY(held.operator()<TaskItem>(u"Build"_s));
        QVERIFY(held.operator()<Project>(u"Site"_s));
        QVERIFY(held.operator()<Client>(u"Acme"_s));
        QVERIFY(held.operator()<Client>(u"Edited"_s));
        QVERIFY(held.operator()<Client>(u"Billed"_s));
        QCOMPARE(entry->task(), build);
        QCOMPARE(context.fetchCount<TimeEntry>(), 1);
    }

    // A pull answered after a sign-out and sign-in, or a switch of workspace, merges nothing.
    void pullOfAnEarlierScopeIsDropped_data()
    {
        QTest::addColumn<bool>("switchWorkspace");
        QTest::addRow("another session") << false;
        QTest::addRow("another workspace") << true;
    }

    void pullOfAnEarlierScopeIsDropped()
    {
        QFETCH(bool, switchWorkspace);
        seedWorkspace();
        auto ann = m_bed->device(u"ann@example.com"_s);
        const QUuid other = m_bed->createWorkspace(u"Other"_s);
        const SessionScope first(m_bed->annId(), m_bed->workspaceId());
        ann->sync().setSessionScope(first);
        int posted = 0;
        const auto observation = ann->notifications.observe(AppNotificationName::taxonomyDidSync,
            &ann->notifications, [&](const AppNotification &) { ++posted; });
        LogCapture log;

        auto pull = ann->sync().sync();
        QVERIFY(ann->sync().isSyncing());
        if (switchWorkspace) {
            ann->sync().setWorkspaceId(other);
        } else {
            first.retire();
            ann->sync().setSessionScope(SessionScope(QUuid::createUuid(), m_bed->workspaceId()));
        }
        const TaxonomySyncResult result = awaitBlocking(std::move(pull));
        QCOMPARE(result.projects, 0);
        QCOMPARE(result.tasks, 0);
        QCOMPARE(ann->context().fetchCount<Client>(), 0);
        QCOMPARE(ann->context().fetchCount<TaskItem>(), 0);
        QCOMPARE(posted, 0);
        QVERIFY(!ann->sync().lastSyncedAt().isValid());
        QVERIFY(!ann->sync().isSyncing());
        QVERIFY(log.contains(
            u"[TaxonomySyncService] ⚠️  pull was started for another session or workspace — dropping its result"_s));

        // The next pull is the new scope's own.
        ann->sync().setWorkspaceId(m_bed->workspaceId());
        QCOMPARE(awaitBlocking(ann->sync().sync()).tasks, 2);
    }

    // A large workspace's tasks are merged a slice at a time, the event loop turning in between: a
    // scope that changes between two slices keeps what was saved, merges no more and follows no
    // deletes (the read was of the earlier scope).
    void scopeChangedBetweenSlicesDropsTheRest()
    {
        const int taskCount = int(TaxonomySyncService::mergeSliceRows) + 150;
        seedTasks(taskCount);
        auto ann = m_bed->device(u"ann@example.com"_s);
        const SessionScope first(m_bed->annId(), m_bed->workspaceId());
        ann->sync().setSessionScope(first);
        // Agreed here and gone from the server: a complete pull of this scope would delete it.
        ann->context().insert(Client::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = m_bed->workspaceId(),
            .name = u"Gone"_s,
            .updatedAt = QDateTime::currentDateTimeUtc()}));
        ann->context().save(u"agreed before"_s);
        int posted = 0;
        const auto observation = ann->notifications.observe(AppNotificationName::taxonomyDidSync,
            &ann->notifications, [&](const AppNotification &) { ++posted; });
        int slices = 0;
        const QMetaObject::Connection watch
            = connect(&ann->context(), &ModelContext::changed, this, [&](const ModelChange &change) {
                  if (change.reason == u"taxonomy pull: tasks"_s && ++slices == 1) {
                      first.retire();
                      ann->sync().setSessionScope(SessionScope(m_bed->annId(), m_bed->workspaceId()));
                  }
              });

        const TaxonomySyncResult result = awaitBlocking(ann->sync().sync());
        disconnect(watch);
        QCOMPARE(result.tasks, 0);
        QCOMPARE(slices, 1);
        QCOMPARE(ann->context().fetchCount<TaskItem>(), qsizetype(TaxonomySyncService::mergeSliceRows));
        QCOMPARE(ann->context().fetchCount<Client>(), 2);
        QCOMPARE(posted, 0);
        QVERIFY(!ann->sync().lastSyncedAt().isValid());
        QVERIFY(!ann->sync().isSyncing());

        QCOMPARE(awaitBlocking(ann->sync().sync()).tasks, taskCount);
        QCOMPARE(ann->context().fetchCount<TaskItem>(), taskCount);
        QCOMPARE(ann->context().fetchCount<Client>(), 1);
        QCOMPARE(posted, 1);
    }

    void storeThatCannotSaveFailsToPersist()
    {
        seedWorkspace();
        auto ann = m_bed->device(u"ann@example.com"_s);
        // A read-only store stands in for a disk that refuses writes.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ro.store"_s);
        ModelContainer::open(
            StoreConfiguration::file(path), modelTypes<Client, Project, TaskItem, TimeEntry>());
        auto readOnly = ModelContainer::open(
            StoreConfiguration::readOnlyFile(path), modelTypes<Client, Project, TaskItem, TimeEntry>());
        TaxonomySyncService service(*ann->client, readOnly->mainContext(), ann->notifications, ann->clock);
        service.setWorkspaceId(m_bed->workspaceId());
        const TaxonomySyncError error = syncError(service);
        QCOMPARE(error.kind(), TaxonomySyncError::Kind::PersistFailed);
        QCOMPARE(error.message(), u"We couldn’t save the latest workspace data locally. Please try again."_s);
        QVERIFY(!readOnly->mainContext().hasChanges());
        QCOMPARE(readOnly->mainContext().fetchCount<Client>(), 0);
    }
};

QTEST_GUILESS_MAIN(TaxonomyPullTest)
#include "tst_taxonomypull.moc"
