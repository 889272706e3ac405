// The ledger against the local backend: a meeting's task and scheduled entry reach the server, and
// deletes reach it too, online at once and offline after reconnecting, never to be pulled back.
#include "HoldingHttpProxy.h"
#include "LedgerFixture.h"
#include "TimeEntrySyncTestBackend.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "sync/TaxonomySyncService.h"

class LedgerBackendTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    /// Ann on a direct client: what the server holds, seen past any outage.
    TimeEntrySyncTestBackend::Account m_direct;
    std::unique_ptr<HoldingHttpProxy> m_proxy;
    /// Ann on the device, through the proxy that can cut the network.
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimeEntrySyncService> m_serverView;
    std::unique_ptr<TaxonomySyncService> m_taxonomy;
    std::unique_ptr<LedgerFixture> m_f;
    QUuid m_workspace = QUuid::createUuid();

    TrackingLedgerModel &model() { return *m_f->model; }

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(m_serverView->fetchEntry(id));
    }

    /// An hour this morning, uploaded.
    TimeEntry *uploadedEntry()
    {
        TimeEntry *entry = m_f->entry({.start = m_f->at(8), .note = u"Layout"_s});
        entry->setNeedsSync(true);
        awaitBlocking(m_sync->push(*entry));
        m_f->context().save(u"uploaded"_s);
        if (!serverRow(entry->id()))
            qFatal("entry not uploaded");
        return entry;
    }

    void deleteThroughTheLedger(const QUuid &id)
    {
        model().requestEntryDeletion(id);
        model().confirmEntryDeletion();
        TimerFixture::settle();
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_direct = m_backend->signIn(u"ann@example.com"_s);
        TimeEntrySyncTestBackend::createWorkspace(*m_direct.client, m_workspace);
        m_proxy = std::make_unique<HoldingHttpProxy>(m_backend->server().url());
        m_client = std::make_unique<SupabaseClient>(
            m_proxy->url(), QString::fromLatin1(SupabaseTestBackend::anonKey));
        awaitBlocking(m_client->auth().signInWithPassword(
            u"ann@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_client.get(), m_network.get());
        firstReport.wait(1000);
        m_serverView = std::make_unique<TimeEntrySyncService>(m_direct.client.get(), m_network.get());
        m_f = std::make_unique<LedgerFixture>();
        m_f->user = m_direct.userId;
        m_f->workspace = m_workspace;
        m_f->timer.openStore();
        m_taxonomy = std::make_unique<TaxonomySyncService>(
            *m_client, m_f->context(), m_f->timer.notifications, m_f->timer.clock);
        m_taxonomy->setWorkspaceId(m_workspace);
        m_f->sync = m_sync.get();
        m_f->taxonomy = m_taxonomy.get();
        m_f->make();
        model().appear();
    }

    void cleanup()
    {
        m_f.reset();
        m_taxonomy.reset();
        m_serverView.reset();
        m_sync.reset();
        m_network.reset();
        m_client.reset();
        m_proxy.reset();
        m_direct = {};
        m_backend.reset();
    }

    void aMeetingBecomesATaskAndARoundedEntryOnTheServer()
    {
        m_f->timer.settings.setValue(u"timeRoundingMinutes"_s, 15);
        // A project the workspace already has on the server.
        const QUuid clientId = QUuid::createUuid();
        const QUuid projectId = QUuid::createUuid();
        const QString workspace = UuidText::upper(m_workspace);
        awaitBlocking(m_direct.client->from(u"clients"_s)
                          .insert(QJsonObject {{u"id"_s, UuidText::upper(clientId)},
                              {u"workspace_id"_s, workspace}, {u"name"_s, u"Larkspur"_s}})
                          .execute());
        awaitBlocking(m_direct.client->from(u"projects"_s)
                          .insert(QJsonObject {{u"id"_s, UuidText::upper(projectId)},
                              {u"workspace_id"_s, workspace}, {u"client_id"_s, UuidText::upper(clientId)},
                              {u"name"_s, u"Website"_s}, {u"color_hex"_s, u"#34C759"_s}})
                          .execute());
        Project *project = m_f->context().insert(Project::make({.id = projectId,
            .supabaseId = projectId,
            .workspaceId = m_workspace,
            .name = u"Website"_s,
            .defaultRate = Decimal::fromString(u"80"_s)}));
        m_f->context().save(u"project"_s);
        const CalendarEventSnapshot meeting = LedgerFixture::event(u"m"_s, u"Kickoff"_s, m_f->at(9), 31);
        const CalendarStartPrompt prompt = model().makeCalendarStartPrompt(meeting);

        model().addScheduledEntry(prompt, nullptr, u"Kickoff"_s, project, prompt.note);

        const std::vector<TimeEntry *> entries = m_f->timer.entries();
        QCOMPARE(entries.size(), size_t(1));
        TimeEntry *entry = entries.front();
        TaskItem *task = entry->task();
        QTRY_VERIFY_WITH_TIMEOUT(task->supabaseId().has_value() && !entry->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> row = serverRow(entry->id());
        QVERIFY(row);
        QCOMPARE(row->taskId, task->supabaseId());
        QCOMPARE(entry->taskSupabaseId(), task->supabaseId());
        QCOMPARE(row->durationSeconds, std::optional(2700.0));
        QCOMPARE(row->hourlyRate ? row->hourlyRate->toString() : QString(), u"80"_s);
        const QJsonArray tasks = awaitBlocking(m_direct.client->from(u"tasks"_s)
                                                   .select(u"*"_s)
                                                   .eq(u"id"_s, UuidText::upper(*task->supabaseId()))
                                                   .executeArray());
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first()[u"name"_s].toString(), u"Kickoff"_s);
    }

    void anOnlineDeleteRemovesTheServerRow()
    {
        TimeEntry *entry = uploadedEntry();
        const QUuid id = entry->id();
        model().reloadDisplayedEntries();
        deleteThroughTheLedger(id);
        QTRY_VERIFY_WITH_TIMEOUT(!serverRow(id), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_f->context().find<SyncTombstone>(id)->confirmedAt().has_value(), 5000);
    }

    void anOfflineDeleteReachesTheServerAfterReconnectingAndIsNotPulledBack()
    {
        TimeEntry *entry = uploadedEntry();
        const QUuid id = entry->id();
        model().reloadDisplayedEntries();
        m_proxy->pause();
        m_network->report(false);
        deleteThroughTheLedger(id);
        QVERIFY(!m_f->context().find<TimeEntry>(id));
        QVERIFY(serverRow(id)); // still there: the delete could not go out
        // Another device's pull of the row while the delete waits: it is not inserted again.
        const std::optional<RemoteTimeEntryRow> row = serverRow(id);
        awaitBlocking(m_f->timer.engine->applyRemoteChange(RemoteTimeEntryChange::upsert(*row)));
        QVERIFY(!m_f->context().find<TimeEntry>(id));

        m_proxy->resume();
        m_network->report(true);
        awaitBlocking(m_f->timer.engine->pushUnsyncedEntries(50));
        QTRY_VERIFY_WITH_TIMEOUT(!serverRow(id), 5000);
        awaitBlocking(m_f->timer.engine->fetchAndUpsertRecentEntries(m_f->user, m_workspace, 100));
        QVERIFY(!m_f->context().find<TimeEntry>(id));
        QVERIFY(model().snapshot().selectedDayEntries.empty());
    }

    void aMemberCannotDeleteAnotherMembersEntry()
    {
        TimeEntrySyncTestBackend::Account bea = m_backend->signIn(u"bea@example.com"_s);
        QJsonObject parameters = TimeEntrySyncTestBackend::rowParameters(
            QUuid::createUuid(), bea.userId, m_f->at(8), m_f->at(9));
        const QUuid beasEntry = QUuid::fromString(parameters[u"p_id"_s].toString());
        TimeEntrySyncTestBackend::upsertRow(*bea.client, parameters);

        try {
            awaitBlocking(m_serverView->deleteRemoteEntry(beasEntry));
        } catch (...) {
        }
        TimeEntrySyncService beasSync(bea.client.get(), m_network.get());
        QVERIFY(awaitBlocking(beasSync.fetchEntry(beasEntry)));
    }
};

QTEST_MAIN(LedgerBackendTest)
#include "tst_ledgerbackend.moc"
