// Write-through of clients and projects against the local backend.
#include "AwaitBlocking.h"
#include "StoreFileSql.h"
#include "TaxonomyTestBed.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "sync/ServerBase.h"

#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

Decimal writesMoney(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

template <typename Task> std::optional<TaxonomySyncError> failureOf(Task &&task)
{
    try {
        awaitBlocking(std::forward<Task>(task));
    } catch (const TaxonomySyncError &error) {
        return error;
    }
    return std::nullopt;
}

QString line(const QString &text)
{
    return u"[TaxonomySyncService] "_s + text;
}

} // namespace

class TaxonomyWritesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TaxonomyTestBed> m_bed;
    std::unique_ptr<TaxonomyDevice> m_ann;

    Client *newClient(const QString &name, ModelContext &context)
    {
        Client *client = context.insert(Client::make({.name = name,
            .email = u"ops@acme.test"_s,
            .colorHex = u"#FF9500"_s,
            .defaultRate = writesMoney("95.5")}));
        context.save(u"client editor"_s);
        return client;
    }

    Project *newProject(const QString &name, Client *client, ModelContext &context)
    {
        Project *project = context.insert(Project::make(
            {.name = name, .colorHex = u"#34C759"_s, .defaultRate = writesMoney("110"), .client = client}));
        context.save(u"project editor"_s);
        return project;
    }

private Q_SLOTS:
    void init()
    {
        m_bed = std::make_unique<TaxonomyTestBed>();
        m_ann = m_bed->device(u"ann@example.com"_s);
    }
    void cleanup()
    {
        m_ann.reset();
        m_bed.reset();
    }

    void createdClientRecordsItsBackendRow()
    {
        Client *client = newClient(u"Acme"_s, m_ann->context());
        LogCapture log;
        awaitBlocking(m_ann->sync().createClient(*client));

        QVERIFY(client->supabaseId());
        const QJsonObject row = m_bed->row(u"clients"_s, *client->supabaseId());
        QCOMPARE(row.value(u"name"_s).toString(), u"Acme"_s);
        QCOMPARE(row.value(u"default_rate"_s).toDouble(), 95.5);
        QCOMPARE(row.value(u"email"_s).toString(), u"ops@acme.test"_s);
        QCOMPARE(client->workspaceId(), m_bed->workspaceId());
        QCOMPARE(client->createdAt(), RemoteClient::fromJson(row).createdAt);
        QVERIFY(!m_ann->context().hasChanges());
        QVERIFY(log.contains(line(u"✅ createClient — client "_s + UuidText::upper(*client->supabaseId())
            + u" written and supabaseId persisted"_s)));
    }

    void clearedClientFieldsAreClearedOnTheBackend()
    {
        Client *client = newClient(u"Acme"_s, m_ann->context());
        awaitBlocking(m_ann->sync().createClient(*client));
        client->setEmail(std::nullopt);
        client->setDefaultRate(std::nullopt);
        client->setName(u"Acme Ltd"_s);
        m_ann->context().save(u"client editor"_s);
        m_ann->clock.advance(60000);
        LogCapture log;
        awaitBlocking(m_ann->sync().updateClient(*client));

        const QJsonObject row = m_bed->row(u"clients"_s, *client->supabaseId());
        QCOMPARE(row.value(u"name"_s).toString(), u"Acme Ltd"_s);
        QVERIFY(row.value(u"email"_s).isNull());
        QVERIFY(row.value(u"default_rate"_s).isNull());
        // The server dates the write with its own clock; the device's is a year off here.
        QCOMPARE(client->updatedAt(), RemoteClient::fromJson(row).updatedAt);
        QVERIFY(qAbs(RemoteClient::fromJson(row).updatedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QVERIFY(log.contains(line(u"✅ updateClient — client "_s + UuidText::upper(*client->supabaseId())
            + u" updated remotely"_s)));

        // The next pull does not bring the old values back.
        awaitBlocking(m_ann->sync().sync());
        QCOMPARE(client->email(), std::nullopt);
        QCOMPARE(client->defaultRate(), std::nullopt);
    }

    void updateKeepsWhatAnotherDeviceChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("renameHere");
        // Only what this device changed is sent: the other device's edit stays on the server and
        // comes back with the answer.
        QTest::newRow("renamed here, email changed elsewhere") << true;
        // A client's colour stays on this device: saving only it writes nothing over the server.
        QTest::newRow("colour changed here, renamed elsewhere") << false;
    }

    void updateKeepsWhatAnotherDeviceChangedMeanwhile()
    {
        QFETCH(bool, renameHere);
        m_ann->clock.setNow(QDateTime::currentDateTimeUtc());
        Client *client = newClient(u"Acme"_s, m_ann->context());
        awaitBlocking(m_ann->sync().createClient(*client));
        const QString elsewhere = renameHere ? u"email"_s : u"name"_s;
        const QString value = renameHere ? u"billing@acme.test"_s : u"Acme Ltd"_s;
        m_bed->updateRow(u"clients"_s, *client->supabaseId(),
            {{elsewhere, value},
                {u"updated_at"_s, Iso8601::withMilliseconds(m_ann->clock.now().addSecs(60))}});

        m_ann->clock.advance(120'000);
        if (renameHere)
            client->setName(u"Acme Ltd"_s);
        else
            client->setColorHex(u"#5856D6"_s);
        client->setUpdatedAt(m_ann->clock.now());
        m_ann->context().save(u"client editor"_s);
        awaitBlocking(m_ann->sync().updateClient(*client));

        const QJsonObject row = m_bed->row(u"clients"_s, *client->supabaseId());
        QCOMPARE(row.value(u"name"_s).toString(), u"Acme Ltd"_s);
        QCOMPARE(row.value(elsewhere).toString(), value);
        QCOMPARE(row.value(u"default_rate"_s).toDouble(), 95.5);
        QCOMPARE(client->name(), u"Acme Ltd"_s);
        QCOMPARE(client->email(), std::optional(renameHere ? value : u"ops@acme.test"_s));
        QVERIFY(!client->needsSync());
        QVERIFY(!m_ann->context().hasChanges());
    }

    // The server stamps every write: a rename from a device whose clock runs behind is newer than what
    // another device agreed on before it, so that device's pulls take it.
    void renameFromADeviceWhoseClockIsBehindReachesTheOtherDevice()
    {
        std::unique_ptr<TaxonomyDevice> desk = m_bed->device(u"ann@example.com"_s);
        m_ann->clock.setNow(QDateTime::currentDateTimeUtc().addSecs(-60));
        desk->clock.setNow(QDateTime::currentDateTimeUtc());
        Client *client = newClient(u"Acme"_s, m_ann->context());
        awaitBlocking(m_ann->sync().createClient(*client));
        awaitBlocking(desk->sync().sync());
        Client *onDesk = desk->context().fetch<Client>().front();
        onDesk->setEmail(u"billing@acme.test"_s);
        onDesk->setUpdatedAt(desk->clock.now());
        desk->context().save(u"client editor"_s);
        awaitBlocking(desk->sync().updateClient(*onDesk));

        client->setName(u"Acme Ltd"_s);
        client->setUpdatedAt(m_ann->clock.now());
        m_ann->context().save(u"client editor"_s);
        awaitBlocking(m_ann->sync().updateClient(*client));
        QVERIFY(RemoteClient::fromJson(m_bed->row(u"clients"_s, *client->supabaseId())).updatedAt
            > ServerBase::fromText(onDesk->serverBase()).updatedAt());

        awaitBlocking(desk->sync().sync());
        QCOMPARE(onDesk->name(), u"Acme Ltd"_s);
        QCOMPARE(onDesk->email(), u"billing@acme.test"_s);
        QVERIFY(!onDesk->needsSync());
    }

    // Both devices renamed offline; the desk, relaunched since and with its clock 501 s behind the
    // server's, renamed later and reaches the server first. Its rename is dated on the server's clock
    // although it has not heard from the server since it launched, so it stays over the earlier one.
    void laterRenameFromADeviceNotYetMeasuredSinceItsLaunchWins()
    {
        const QDateTime serverNow = QDateTime::currentDateTimeUtc();
        // Made ten minutes ago, so both renames come after it.
        const QUuid id = QUuid::fromString(
            m_bed
                ->insertRow(u"clients"_s,
                    {{u"workspace_id"_s, UuidText::upper(m_bed->workspaceId())}, {u"name"_s, u"Acme"_s},
                        {u"changed_at"_s, Iso8601::withMilliseconds(serverNow.addSecs(-600))}})
                .value(u"id"_s)
                .toString());
        m_ann->clock.setNow(serverNow);
        awaitBlocking(m_ann->sync().sync());
        QTemporaryDir dir;
        const QString path = dir.filePath(u"desk.store"_s);
        auto desk = m_bed->device(u"ann@example.com"_s, path);
        desk->clock.setNow(serverNow.addSecs(-501));
        awaitBlocking(desk->sync().sync());
        desk.reset();
        desk = m_bed->device(u"ann@example.com"_s, path);
        desk->clock.setNow(serverNow.addSecs(-501));

        Client *laptop = m_ann->context().fetch<Client>().front();
        laptop->setName(u"Acme (laptop)"_s);
        laptop->setNeedsSync(true);
        laptop->setUpdatedAt(m_ann->clock.now().addSecs(-120));
        m_ann->context().save(u"client editor"_s);
        Client *onDesk = desk->context().fetch<Client>().front();
        onDesk->setName(u"Acme (desk)"_s);
        onDesk->setNeedsSync(true);
        onDesk->setUpdatedAt(desk->clock.now().addSecs(-60));
        desk->context().save(u"client editor"_s);

        awaitBlocking(desk->sync().updateClient(*onDesk));
        awaitBlocking(m_ann->sync().updateClient(*laptop));

        QCOMPARE(m_bed->row(u"clients"_s, id).value(u"name"_s).toString(), u"Acme (desk)"_s);
        QCOMPARE(laptop->name(), u"Acme (desk)"_s);
        QVERIFY(!laptop->needsSync());
        QVERIFY(!onDesk->needsSync());
    }

    // The first write of a device that has not heard from the server yet is dated on the server's clock.
    void clientMadeBeforeTheFirstAnswerIsDatedOnTheServersClock()
    {
        const QDateTime serverNow = QDateTime::currentDateTimeUtc();
        m_ann->clock.setNow(serverNow.addSecs(-501));
        Client *client = newClient(u"Acme"_s, m_ann->context());
        client->setNeedsSync(true);
        client->setUpdatedAt(m_ann->clock.now().addSecs(-60));
        m_ann->context().save(u"client editor"_s);
        awaitBlocking(m_ann->sync().createClient(*client));

        const RemoteClient row = RemoteClient::fromJson(m_bed->row(u"clients"_s, client->id()));
        QVERIFY2(qAbs(row.changedAt->secsTo(serverNow.addSecs(-60))) <= 2,
            qPrintable(Iso8601::withMilliseconds(*row.changedAt)));
    }

    void updateOfANeverWrittenClientCreatesIt()
    {
        Client *client = newClient(u"Acme"_s, m_ann->context());
        LogCapture log;
        awaitBlocking(m_ann->sync().updateClient(*client));
        QVERIFY(client->supabaseId());
        QCOMPARE(log.messages().first(),
            line(u"ℹ️  updateClient — client has no supabaseId, falling back to createClient"_s));
        QCOMPARE(m_bed->rows(u"clients"_s).size(), 1);
    }

    void duplicateNameLinksToTheExistingClient()
    {
        const QJsonObject existing = m_bed->insertRow(u"clients"_s,
            {{u"workspace_id"_s, UuidText::upper(m_bed->workspaceId())}, {u"name"_s, u"acme studio"_s},
                {u"email"_s, u"a@b.test"_s}});
        Client *client = newClient(u"Acme Studio"_s, m_ann->context());
        LogCapture log;
        awaitBlocking(m_ann->sync().createClient(*client));

        const QUuid existingId = QUuid::fromString(existing.value(u"id"_s).toString());
        QCOMPARE(client->supabaseId(), existingId);
        QCOMPARE(client->email(), u"ops@acme.test"_s); // stays local until the next update
        QCOMPARE(m_bed->row(u"clients"_s, existingId).value(u"email"_s).toString(), u"a@b.test"_s);
        QVERIFY(!m_ann->context().hasChanges());
        QVERIFY(
            log.contains(line(u"✅ createClient — resolved duplicate by linking to existing remote client "_s
                + UuidText::upper(existingId))));
        QCOMPARE(m_ann->sync().lastError(), std::nullopt);
        QCOMPARE(m_bed->rows(u"clients"_s).size(), 1);

        // Names compare trimmed and lower-cased, and nothing more.
        const auto found
            = awaitBlocking(m_ann->sync().findRemoteClient(u"  Acme Studio \n"_s, m_bed->workspaceId()));
        QCOMPARE(found ? found->id : QUuid(), existingId);
        QVERIFY(!awaitBlocking(m_ann->sync().findRemoteClient(u"acme  studio"_s, m_bed->workspaceId())));
    }

    void updateThatMatchesNoRowFails()
    {
        Client *client = newClient(u"Acme"_s, m_ann->context());
        client->setSupabaseId(QUuid::createUuid()); // deleted on the backend meanwhile
        m_ann->context().save(u"linked"_s);
        const QDateTime before = client->updatedAt();
        LogCapture log;
        const auto error = failureOf(m_ann->sync().updateClient(*client));
        QVERIFY(error);
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::WriteFailed);
        QCOMPARE(m_ann->sync().lastError(), error);
        QCOMPARE(client->updatedAt(), before);
        QVERIFY(log.messages().last().startsWith(line(u"❌ updateClient failed: "_s)));

        // A later success leaves the failure visible until the next pull starts.
        awaitBlocking(m_ann->sync().createClient(*newClient(u"Other"_s, m_ann->context())));
        QCOMPARE(m_ann->sync().lastError(), error);
    }

    void recordDeletedWhileItsWriteWaitsFailsCleanly()
    {
        Client *client = newClient(u"Acme"_s, m_ann->context());
        auto running = m_ann->sync().createClient(*client);
        m_ann->context().remove(client);
        m_ann->context().save(u"client editor"_s);
        const auto error = failureOf(std::move(running));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::WriteFailed);
        QCOMPARE(m_ann->context().fetchCount<Client>(), 0);
    }

    void clientWritesWithoutSessionOrWorkspace()
    {
        auto nobody = m_bed->device(QString());
        Client *client = newClient(u"Acme"_s, nobody->context());
        auto error = failureOf(nobody->sync().createClient(*client));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::NotAuthenticated);
        QCOMPARE(nobody->sync().lastError(), std::nullopt);

        m_ann->sync().setWorkspaceId(std::nullopt);
        Client *annClient = newClient(u"Acme"_s, m_ann->context());
        error = failureOf(m_ann->sync().createClient(*annClient));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::NotAuthenticated);
        QCOMPARE(m_ann->sync().lastError(), std::nullopt);
        QCOMPARE(annClient->supabaseId(), std::nullopt);
        QCOMPARE(m_bed->rows(u"clients"_s).size(), 0);
    }

    void firstWriteOfAProjectWritesItsClientFirst()
    {
        Client *client = newClient(u"Acme"_s, m_ann->context());
        Project *project = newProject(u"Site"_s, client, m_ann->context());
        TaskItem *task = m_ann->context().insert(TaskItem::make({.name = u"Design"_s, .project = project}));
        LogCapture log;
        const QUuid projectId = awaitBlocking(m_ann->sync().ensureRemoteProjectId(*task));

        QCOMPARE(projectId, project->id());
        QCOMPARE(project->supabaseId(), project->id());
        QCOMPARE(project->workspaceId(), m_bed->workspaceId());
        const QStringList expected {
            line(
                u"ℹ️  ensureRemoteProjectId — project 'Site' has no supabaseId, attempting write-through sync"_s),
            line(u"ℹ️  ensureRemoteClientId — syncing client 'Acme' first"_s),
            line(u"ℹ️  updateClient — client has no supabaseId, falling back to createClient"_s),
            line(u"✅ createClient — client "_s + UuidText::upper(*client->supabaseId())
                + u" written and supabaseId persisted"_s),
            line(u"ℹ️  updateProject — project has no supabaseId, falling back to createProject"_s),
            line(u"✅ createProject — project "_s + UuidText::upper(project->id())
                + u" written and supabaseId persisted"_s),
        };
        QStringList sync;
        // The clock's distance from the server's is said once, whenever its first answer comes.
        for (const QString &message : log.messages())
            if (message.startsWith(u"[TaxonomySyncService]"_s) && !message.contains(u"🕰️"_s))
                sync << message;
        QCOMPARE(sync, expected);
        const QJsonObject row = m_bed->row(u"projects"_s, project->id());
        QCOMPARE(row.value(u"client_id"_s).toString().toUpper(), UuidText::upper(*client->supabaseId()));
        QCOMPARE(row.value(u"delivery_mode"_s).toString(), u"ongoing"_s);
    }

    void projectWithoutClientCannotBeWritten()
    {
        Project *project = newProject(u"Loose"_s, nullptr, m_ann->context());
        auto error = failureOf(m_ann->sync().createProject(*project));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::MissingRemoteProjectId);
        QCOMPARE(
            error->message(), u"We’re still syncing this project. Please wait a moment and try again."_s);
        error = failureOf(m_ann->sync().updateProject(*project));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::MissingRemoteProjectId);
        QCOMPARE(m_ann->sync().lastError(), std::nullopt);

        TaskItem *task = m_ann->context().insert(TaskItem::make({.name = u"No project"_s}));
        error = failureOf(m_ann->sync().ensureRemoteProjectId(*task));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::MissingRemoteProjectId);
    }

    void projectUpdateSendsClientModeAndClearedRate()
    {
        Client *acme = newClient(u"Acme"_s, m_ann->context());
        Project *project = newProject(u"Site"_s, acme, m_ann->context());
        awaitBlocking(m_ann->sync().createProject(*project));

        Client *globex = newClient(u"Globex"_s, m_ann->context());
        project->setClient(globex);
        project->setDefaultRate(std::nullopt);
        project->setDeliveryModeRaw(u"Fixed_Scope"_s);
        m_ann->context().save(u"project editor"_s);
        LogCapture log;
        awaitBlocking(m_ann->sync().updateProject(*project));

        QVERIFY(globex->supabaseId()); // written first
        const QJsonObject row = m_bed->row(u"projects"_s, project->id());
        QCOMPARE(row.value(u"client_id"_s).toString().toUpper(), UuidText::upper(*globex->supabaseId()));
        QVERIFY(row.value(u"default_rate"_s).isNull());
        QCOMPARE(row.value(u"delivery_mode"_s).toString(), u"ongoing"_s);
        QCOMPARE(project->deliveryModeRaw(), u"Fixed_Scope"_s);
        QVERIFY(log.contains(
            line(u"✅ updateProject — project "_s + UuidText::upper(project->id()) + u" updated remotely"_s)));

        project->setDeliveryMode(ProjectDeliveryMode::FixedScope);
        awaitBlocking(m_ann->sync().updateProject(*project));
        QCOMPARE(
            m_bed->row(u"projects"_s, project->id()).value(u"delivery_mode"_s).toString(), u"fixed_scope"_s);
    }

    void createWhoseLocalSaveFailedSucceedsOnTheNextTry()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"default.store"_s);
        auto device = m_bed->device(u"ann@example.com"_s, path);
        Client *client = newClient(u"Acme"_s, device->context());
        awaitBlocking(device->sync().createClient(*client));
        const QUuid projectId = newProject(u"Site"_s, client, device->context())->id();
        device.reset();

        // The insert reaches the backend but the local save of its id fails.
        execSql(path,
            "CREATE TRIGGER refuse_links BEFORE UPDATE ON \"Project\" BEGIN SELECT RAISE(ABORT, 'disk "
            "full'); END");
        device = m_bed->device(u"ann@example.com"_s, path);
        Project *project = device->context().find<Project>(projectId);
        auto error = failureOf(device->sync().createProject(*project));
        QCOMPARE(error->kind(), TaxonomySyncError::Kind::WriteFailed);
        QVERIFY(!m_bed->row(u"projects"_s, projectId).isEmpty());
        device.reset();
        execSql(path, "DROP TRIGGER refuse_links");

        // After a restart the project has no backend id; its own row is adopted with its current values.
        device = m_bed->device(u"ann@example.com"_s, path);
        project = device->context().find<Project>(projectId);
        QCOMPARE(project->supabaseId(), std::nullopt);
        project->setName(u"Site renamed"_s);
        device->context().save(u"project editor"_s);
        LogCapture log;
        awaitBlocking(device->sync().createProject(*project));
        QCOMPARE(project->supabaseId(), projectId);
        QVERIFY(!device->context().hasChanges());
        QCOMPARE(m_bed->row(u"projects"_s, projectId).value(u"name"_s).toString(), u"Site renamed"_s);
        QCOMPARE(m_bed->rows(u"projects"_s).size(), 1);
        QVERIFY(log.contains(line(u"✅ createProject — project "_s + UuidText::upper(projectId)
            + u" written and supabaseId persisted"_s)));
    }
};

QTEST_GUILESS_MAIN(TaxonomyWritesTest)
#include "tst_taxonomywrites.moc"
