// Saving the day against the local backend: the changed rows go up and a removed row's entry leaves
// the server, at once when online and after reconnecting when not, never to be pulled back.
#include "BulkEditorFixture.h"
#include "HoldingHttpProxy.h"
#include "TimeEntrySyncTestBackend.h"

#include "models/SyncTombstone.h"
#include "platform/supabase/SupabaseAuth.h"

class BulkEditorBackendTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_direct; ///< what the server holds, seen past any outage
    std::unique_ptr<HoldingHttpProxy> m_proxy;
    std::unique_ptr<SupabaseClient> m_client; ///< the device, through the proxy that can cut the network
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimeEntrySyncService> m_serverView;
    std::unique_ptr<BulkEditorFixture> m_f;
    QUuid m_workspace = QUuid::createUuid();
    TaskItem *m_task = nullptr;

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(m_serverView->fetchEntry(id));
    }

    /// An hour of yesterday, uploaded.
    TimeEntry *uploadedEntry(int hour, const QString &note)
    {
        TimeEntry *entry = m_f->entry({.start = m_f->at(hour, 0, -1), .task = m_task, .note = note});
        entry->setNeedsSync(true);
        awaitBlocking(m_sync->push(*entry));
        m_f->context().save(u"uploaded"_s);
        if (!serverRow(entry->id()))
            qFatal("entry not uploaded");
        return entry;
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
        m_f = std::make_unique<BulkEditorFixture>();
        m_f->user = m_direct.userId;
        m_f->workspace = m_workspace;
        m_f->timer.openStore();
        m_f->timer.makeEngine().setTimeEntrySyncService(m_sync.get());
        m_f->make();
        m_task = m_f->task(u"Design"_s);
    }

    void cleanup()
    {
        m_f.reset();
        m_serverView.reset();
        m_sync.reset();
        m_network.reset();
        m_client.reset();
        m_proxy.reset();
        m_direct = {};
        m_backend.reset();
    }

    void aSaveUploadsTheChangesAndDeletesTheRemovedRow()
    {
        TimeEntry *edited = uploadedEntry(10, u"draft"_s);
        TimeEntry *removed = uploadedEntry(9, u"mistake"_s);
        const QUuid removedId = removed->id();
        BulkTimeEntryEditorModel &editor = m_f->open({edited, removed}, m_f->at(12, 0, -1));
        editor.setNote(m_f->rowId(0), u"final"_s);
        editor.deleteRow(m_f->rowId(1));
        editor.addRow();
        editor.commitTime(m_f->rowId(1), BulkTimeEntryEditorModel::TimeField::Start, u"14"_s);
        editor.commitTime(m_f->rowId(1), BulkTimeEntryEditorModel::TimeField::End, u"1430"_s);
        editor.saveChanges();
        QCOMPARE(editor.validationMessage(), std::nullopt);
        QVERIFY(editor.didSave());

        const QUuid addedId = *editor.rows()[1].entryId;
        QTRY_VERIFY_WITH_TIMEOUT(!edited->needsSync(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->context().find<TimeEntry>(addedId)->needsSync(), 5000);
        QCOMPARE(serverRow(edited->id())->note, u"final"_s);
        const std::optional<RemoteTimeEntryRow> added = serverRow(addedId);
        QVERIFY(added);
        QCOMPARE(added->userId, m_f->user);
        QCOMPARE(added->durationSeconds, std::optional(1800.0));
        QTRY_VERIFY_WITH_TIMEOUT(!serverRow(removedId), 5000);
    }

    void anOfflineDeleteReachesTheServerLaterAndIsNotPulledBack()
    {
        TimeEntry *removed = uploadedEntry(9, u"mistake"_s);
        const QUuid id = removed->id();
        BulkTimeEntryEditorModel &editor = m_f->open({removed}, m_f->at(12, 0, -1));
        m_proxy->pause();
        m_network->report(false);
        editor.deleteRow(m_f->rowId(0));
        editor.saveChanges();
        QVERIFY(editor.didSave());
        TimerFixture::settle();
        QVERIFY(!m_f->context().find<TimeEntry>(id));
        QVERIFY(serverRow(id));
        awaitBlocking(m_f->timer.engine->applyRemoteChange(RemoteTimeEntryChange::upsert(*serverRow(id))));
        QVERIFY(!m_f->context().find<TimeEntry>(id));

        m_proxy->resume();
        m_network->report(true);
        awaitBlocking(m_f->timer.engine->pushUnsyncedEntries(50));
        QTRY_VERIFY_WITH_TIMEOUT(!serverRow(id), 5000);
        awaitBlocking(m_f->timer.engine->fetchAndUpsertRecentEntries(m_f->user, m_workspace, 100));
        QVERIFY(!m_f->context().find<TimeEntry>(id));
    }
};

QTEST_MAIN(BulkEditorBackendTest)
#include "tst_bulkeditorbackend.moc"
