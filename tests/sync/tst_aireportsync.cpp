// AIReportSyncService against the local backend: the pull, the push, the archive and what each
// does when the network, the session or another device gets in the way.
#include "AwaitBlocking.h"
#include "LocalBackendFixture.h"
#include "LoopbackTcpProxy.h"
#include "models/AIReport.h"
#include "models/AIReportTemplate.h"
#include "models/SyncTombstone.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/aireports/AIReportSyncService.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

/// One program signed in as someone, with its own store and its own path to the backend.
struct ReportDevice {
    explicit ReportDevice(quint16 backendPort)
        : proxy(backendPort)
    {
    }
    LoopbackTcpProxy proxy;
    std::unique_ptr<ModelContainer> store;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<AIReportSyncService> sync;
    QUuid userId;

    ModelContext &context() { return store->mainContext(); }
    std::vector<AIReport *> reports() { return context().fetch<AIReport>(); }
    AIReport *report(const QUuid &id) { return context().find<AIReport>(id); }
};

QJsonObject rowOf(const QUuid &workspace, const QUuid &user, const QJsonObject &extra = {})
{
    QJsonObject row {{u"id"_s, UuidText::lower(QUuid::createUuid())},
        {u"workspace_id"_s, UuidText::lower(workspace)}, {u"user_id"_s, UuidText::lower(user)},
        {u"report_type"_s, u"user"_s}, {u"title"_s, u"Server title"_s}, {u"content"_s, u"# Week\n\nBody"_s},
        {u"summary"_s, u"Short"_s}, {u"date_start"_s, u"2025-03-03"_s}, {u"date_end"_s, u"2025-03-09"_s},
        {u"model_used"_s, u"default"_s}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

} // namespace

class AIReportSyncTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QJsonObject m_bob;
    QUuid m_annId;
    QUuid m_bobId;
    QUuid m_workspace;

    std::unique_ptr<ReportDevice> device(const QJsonObject &person)
    {
        auto made = std::make_unique<ReportDevice>(m_backend->backend().port());
        made->store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<AIReport, AIReportTemplate, SyncTombstone>());
        made->client = std::make_unique<SupabaseClient>(
            made->proxy.url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        const QString email = person.value(u"user"_s).toObject().value(u"email"_s).toString();
        made->userId = awaitBlocking(made->client->auth().signInWithPassword(email, u"password1"_s)).user.id;
        made->sync = std::make_unique<AIReportSyncService>(*made->client, made->context());
        made->sync->setSessionScope(SessionScope(made->userId, m_workspace));
        return made;
    }

    QJsonObject insert(const QJsonObject &person, const QJsonObject &row)
    {
        const Reply reply = m_backend->post(u"/rest/v1/ai_reports"_s, row,
            LocalBackendFixture::accessToken(person), {{"Prefer", "return=representation"}});
        if (reply.status != 201)
            qWarning() << "insert failed" << reply.status << reply.body;
        return reply.array().first().toObject();
    }

    QJsonObject serverRow(const QUuid &id)
    {
        const localbackend::SqlRows rows = m_backend->backend().database().query(
            u"SELECT is_archived, template_version, client_name, project_id FROM ai_reports WHERE id = ?"_s,
            {UuidText::lower(id)});
        if (rows.rows.isEmpty())
            return {};
        const QVariantList &r = rows.rows.first();
        return {{u"is_archived"_s, r.at(0).toInt() != 0}, {u"template_version"_s, r.at(1).toInt()},
            {u"client_name"_s, r.at(2).toString()}, {u"project_id"_s, r.at(3).toString()}};
    }

    std::shared_ptr<AIReport> pendingReport(
        const QUuid &user, const QUuid &workspace, const QJsonObject &scope = {})
    {
        return AIReport::make({.workspaceId = workspace,
            .userId = user,
            .reportType = u"user"_s,
            .title = u"Full Portfolio - All - 3 Mar 2025 - 9 Mar 2025"_s,
            .content = u"# Made here"_s,
            .dateStart = QDate(2025, 3, 3).startOfDay(),
            .dateEnd = QDate(2025, 3, 9).startOfDay(),
            .clientId = scope.contains(u"client_id"_s)
                ? std::optional(QUuid::fromString(scope.value(u"client_id"_s).toString()))
                : std::nullopt,
            .clientName = scope.contains(u"client_name"_s)
                ? std::optional(scope.value(u"client_name"_s).toString())
                : std::nullopt,
            .modelUsed = u"default"_s,
            .templateVersion = scope.value(u"template_version"_s).toInt(1),
            .syncPending = true});
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void init()
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.extraSchemaFiles.clear();
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_bob = m_backend->signUp(u"bob@example.com"_s);
        m_annId = QUuid::fromString(LocalBackendFixture::userId(m_ann));
        m_bobId = QUuid::fromString(LocalBackendFixture::userId(m_bob));
        m_workspace = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
        m_backend->join(m_ann, UuidText::lower(m_workspace), m_bob);
    }
    void cleanup() { m_backend.reset(); }

    void pullBringsTheWorkspacesReports()
    {
        const QUuid elsewhere = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Elsewhere"_s));
        const QUuid client = QUuid::createUuid();
        const QJsonObject deepDive = insert(m_ann,
            rowOf(m_workspace, m_annId,
                {{u"template_version"_s, 2}, {u"client_id"_s, UuidText::lower(client)},
                    {u"client_name"_s, u"Birchwood"_s}, {u"report_type"_s, u"workspace"_s}}));
        const QJsonObject bobs = insert(m_bob,
            rowOf(m_workspace, m_bobId, {{u"project_name"_s, u"Site"_s}, {u"report_type"_s, u"team"_s}}));
        insert(m_ann, rowOf(elsewhere, m_annId));
        insert(m_ann, rowOf(m_workspace, m_annId, {{u"is_archived"_s, true}}));

        auto ann = device(m_ann);
        QSignalSpy synced(ann->sync.get(), &AIReportSyncService::lastSyncedAtChanged);
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(ann->reports().size(), size_t(2));
        QCOMPARE(synced.size(), 1);
        QVERIFY(!ann->sync->lastError());

        const AIReport *first = ann->report(QUuid::fromString(deepDive.value(u"id"_s).toString()));
        QVERIFY(first);
        QCOMPARE(first->supabaseId(), first->id());
        QCOMPARE(first->title(), u"Client Deep Dive - Birchwood - 3 Mar 2025 - 9 Mar 2025"_s);
        QCOMPARE(first->templateVersion(), 2); // the row's kind is kept
        QCOMPARE(first->reportType(), u"workspace"_s);
        QCOMPARE(first->clientId(), std::optional(client));
        QCOMPARE(first->content(), u"# Week\n\nBody"_s);
        QCOMPARE(first->summary(), std::optional(u"Short"_s));
        QCOMPARE(first->dateStart(), QDate(2025, 3, 3).startOfDay());
        QVERIFY(first->isSyncedToCloud() && !first->syncPending() && !first->isArchived());

        const AIReport *second = ann->report(QUuid::fromString(bobs.value(u"id"_s).toString()));
        QVERIFY(second);
        QCOMPARE(second->userId(), m_bobId);
        QCOMPARE(second->reportType(), u"user"_s);
        QCOMPARE(second->title(), u"Full Portfolio - Site - 3 Mar 2025 - 9 Mar 2025"_s);

        // Pulling again changes nothing and doubles nothing.
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(ann->reports().size(), size_t(2));
    }

    // What the server changed in a row reaches the report field by field, whatever this device's
    // clock said when it made the report; a row older than the one agreed on changes nothing.
    void pulledRowsMergeAgainstTheAgreedRow()
    {
        auto ann = device(m_ann);
        // Made on a computer ten minutes ahead of the server, then pushed.
        const auto made = pendingReport(m_annId, m_workspace);
        made->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(600));
        AIReport *report = ann->context().insert(made);
        ann->context().save(u"test"_s);
        awaitBlocking(ann->sync->pushPendingReports());
        QVERIFY(!report->syncPending());

        // Another device of Ann's names the client, and the report is a deep dive now.
        const Reply changed
            = m_backend->send("PATCH", u"/rest/v1/ai_reports?id=eq."_s + UuidText::lower(report->id()),
                R"({"client_name":"Birchwood","template_version":2})", {},
                LocalBackendFixture::accessToken(m_ann));
        QCOMPARE(changed.status, 204);
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(report->clientName(), std::optional(u"Birchwood"_s));
        QCOMPARE(report->templateVersion(), 2);
        QCOMPARE(report->title(), u"Client Deep Dive - Birchwood - 3 Mar 2025 - 9 Mar 2025"_s);
        QVERIFY(!report->syncPending());
        QCOMPARE(ann->sync->pendingSyncCount(), 0);

        // Agreed on later than the row says: the row is stale and leaves the report alone.
        QJsonObject later = QJsonDocument::fromJson(report->serverBase().toUtf8()).object();
        later.insert(u"client_name"_s, u"Northwind"_s);
        later.insert(u"updated_at"_s, u"2099-01-01T00:00:00.000Z"_s);
        report->setServerBase(QString::fromUtf8(QJsonDocument(later).toJson(QJsonDocument::Compact)));
        report->setClientName(u"Northwind"_s);
        ann->context().save(u"test"_s);
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(report->clientName(), std::optional(u"Northwind"_s));
        QVERIFY(!report->syncPending());
    }

    void pullMatchesByOwnIdAndFillsMissingText()
    {
        auto ann = device(m_ann);
        // Pushed, but the answer was lost: the row is there, the report still pending.
        const auto lost = pendingReport(m_annId, m_workspace);
        // Made a minute before its write reached the server.
        lost->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-60));
        QJsonObject row = rowOf(m_workspace, m_annId);
        row.insert(u"id"_s, UuidText::lower(lost->id()));
        insert(m_ann, row);
        ann->context().insert(lost);
        // Held without its text (its read failed once).
        const QJsonObject other = insert(m_ann, rowOf(m_workspace, m_annId, {{u"content"_s, u"# Later"_s}}));
        const QUuid otherId = QUuid::fromString(other.value(u"id"_s).toString());
        ann->context().insert(AIReport::make({.id = otherId,
            .supabaseId = otherId,
            .workspaceId = m_workspace,
            .userId = m_annId,
            .reportType = u"user"_s,
            .isSyncedToCloud = true}));
        ann->context().save(u"test"_s);

        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(ann->reports().size(), size_t(2));
        QCOMPARE(lost->supabaseId(), lost->id());
        QVERIFY(!lost->syncPending() && lost->isSyncedToCloud());
        QCOMPARE(ann->sync->pendingSyncCount(), 0);
        QCOMPARE(ann->report(otherId)->content(), u"# Later"_s);
    }

    void pushInsertsPendingReports()
    {
        auto ann = device(m_ann);
        const QUuid foreign = QUuid::fromString(m_backend->createWorkspace(m_bob, u"Bob's own"_s));
        const QUuid client = QUuid::createUuid();
        AIReport *first = ann->context().insert(pendingReport(m_annId, m_workspace,
            {{u"client_id"_s, UuidText::lower(client)}, {u"client_name"_s, u"Birchwood"_s},
                {u"template_version"_s, 2}}));
        // Ann is no member there: the backend refuses it.
        AIReport *refused = ann->context().insert(pendingReport(m_annId, foreign));
        AIReport *third = ann->context().insert(pendingReport(m_annId, m_workspace));
        // Someone else's pending report on this device is not Ann's to push.
        AIReport *bobs = ann->context().insert(pendingReport(m_bobId, m_workspace));
        ann->context().save(u"test"_s);
        ann->sync->refreshPendingSyncCount();
        QCOMPARE(ann->sync->pendingSyncCount(), 3);

        awaitBlocking(ann->sync->pushPendingReports());
        QCOMPARE(first->supabaseId(), first->id());
        QVERIFY(first->isSyncedToCloud() && !first->syncPending() && !first->syncError());
        QCOMPARE(third->supabaseId(), third->id());
        QVERIFY(refused->syncPending());
        QVERIFY(refused->syncError().has_value());
        QVERIFY(!refused->supabaseId());
        QCOMPARE(ann->sync->lastError()->kind(), AIReportSyncError::Kind::PushFailed);
        QVERIFY(ann->sync->lastErrorMessage().startsWith(u"Failed to push AI report: "_s));
        QCOMPARE(ann->sync->pendingSyncCount(), 1);
        QVERIFY(bobs->syncPending());
        // Kind and scope travel with the insert.
        const QJsonObject row = serverRow(first->id());
        QCOMPARE(row.value(u"template_version"_s).toInt(), 2);
        QCOMPARE(row.value(u"client_name"_s).toString(), u"Birchwood"_s);
    }

    void pushCountsItsOwnEarlierInsertAsDone()
    {
        auto ann = device(m_ann);
        AIReport *report = ann->context().insert(pendingReport(m_annId, m_workspace));
        ann->context().save(u"test"_s);
        QJsonObject row = rowOf(m_workspace, m_annId);
        row.insert(u"id"_s, UuidText::lower(report->id()));
        insert(m_ann, row);

        awaitBlocking(ann->sync->pushPendingReports());
        QVERIFY(!report->syncPending());
        QCOMPARE(report->supabaseId(), report->id());
        QVERIFY(!ann->sync->lastError());
    }

    void pushWithNothingPendingAsksNothing()
    {
        auto ann = device(m_ann);
        ann->proxy.setOnline(false);
        const quint64 before = ann->proxy.activity();
        awaitBlocking(ann->sync->pushPendingReports());
        QCOMPARE(ann->proxy.activity(), before);
    }

    void deletesArchiveFirst()
    {
        auto ann = device(m_ann);
        // Never pushed: gone here, nothing asked, even signed out.
        AIReport *local = ann->context().insert(pendingReport(m_annId, m_workspace));
        ann->context().save(u"test"_s);
        ann->proxy.setOnline(false);
        awaitBlocking(ann->sync->deleteReport(*local));
        QVERIFY(ann->reports().empty());
        ann->proxy.setOnline(true);

        const QUuid id
            = QUuid::fromString(insert(m_ann, rowOf(m_workspace, m_annId)).value(u"id"_s).toString());
        awaitBlocking(ann->sync->syncReports(m_workspace));
        awaitBlocking(ann->sync->deleteReport(*ann->report(id)));
        QVERIFY(!ann->report(id));
        QVERIFY(serverRow(id).value(u"is_archived"_s).toBool());
    }

    void deleteSignedOutKeepsTheReport()
    {
        auto ann = device(m_ann);
        const QUuid id
            = QUuid::fromString(insert(m_ann, rowOf(m_workspace, m_annId)).value(u"id"_s).toString());
        awaitBlocking(ann->sync->syncReports(m_workspace));
        awaitBlocking(ann->client->auth().signOut());
        try {
            awaitBlocking(ann->sync->deleteReport(*ann->report(id)));
            QFAIL("deleted without a session");
        } catch (const AIReportSyncError &error) {
            QCOMPARE(error.kind(), AIReportSyncError::Kind::NotAuthenticated);
        }
        QVERIFY(ann->report(id));
        QVERIFY(!serverRow(id).value(u"is_archived"_s).toBool());
    }

    void refusedArchiveIsAFailure()
    {
        const QUuid id
            = QUuid::fromString(insert(m_ann, rowOf(m_workspace, m_annId)).value(u"id"_s).toString());
        auto bob = device(m_bob);
        awaitBlocking(bob->sync->syncReports(m_workspace));
        QVERIFY(bob->report(id));
        try {
            awaitBlocking(bob->sync->deleteReport(*bob->report(id)));
            QFAIL("a teammate's report was deleted");
        } catch (const AIReportSyncError &error) {
            QCOMPARE(error.kind(), AIReportSyncError::Kind::DeleteFailed);
        }
        QCOMPARE(bob->sync->lastError()->kind(), AIReportSyncError::Kind::DeleteFailed);
        QVERIFY(bob->report(id));
        QVERIFY(!serverRow(id).value(u"is_archived"_s).toBool());
    }

    void deleteOfflineThenOnline()
    {
        auto ann = device(m_ann);
        auto laptop = device(m_ann);
        const QUuid id
            = QUuid::fromString(insert(m_ann, rowOf(m_workspace, m_annId)).value(u"id"_s).toString());
        awaitBlocking(ann->sync->syncReports(m_workspace));
        awaitBlocking(laptop->sync->syncReports(m_workspace));

        ann->proxy.setOnline(false);
        awaitBlocking(ann->sync->deleteReport(*ann->report(id)));
        QVERIFY(!ann->report(id));
        QCOMPARE(ann->sync->lastError()->kind(), AIReportSyncError::Kind::DeleteFailed);
        const SyncTombstone *tombstone = ann->context().find<SyncTombstone>(id);
        QVERIFY(tombstone);
        QCOMPARE(tombstone->entityType(), u"AIReport"_s);
        QVERIFY(!serverRow(id).value(u"is_archived"_s).toBool());

        // Back online, the pull does not bring it back; the push archives it.
        ann->proxy.setOnline(true);
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QVERIFY(!ann->report(id));
        awaitBlocking(ann->sync->pushPendingReports());
        QVERIFY(serverRow(id).value(u"is_archived"_s).toBool());
        QVERIFY(ann->context().find<SyncTombstone>(id)->confirmedAt().has_value());
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QVERIFY(!ann->context().find<SyncTombstone>(id));
        QVERIFY(!ann->report(id));

        // The other device hears of it at its next pull.
        QVERIFY(laptop->report(id));
        awaitBlocking(laptop->sync->syncReports(m_workspace));
        QVERIFY(!laptop->report(id));
    }

    void reportsGoneFromTheServerGoEverywhere()
    {
        auto ann = device(m_ann);
        QList<QUuid> ids;
        for (int i = 0; i < 3; ++i)
            ids.append(
                QUuid::fromString(insert(m_ann, rowOf(m_workspace, m_annId)).value(u"id"_s).toString()));
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(ann->reports().size(), size_t(3));
        m_backend->backend().database().query(
            u"DELETE FROM ai_reports WHERE id = ?"_s, {UuidText::lower(ids[0])});
        m_backend->backend().database().query(
            u"UPDATE ai_reports SET is_archived = 1 WHERE id = ?"_s, {UuidText::lower(ids[1])});
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QVERIFY(!ann->report(ids[0]));
        QVERIFY(!ann->report(ids[1]));
        QVERIFY(ann->report(ids[2]));
    }

    void manyHeldReportsAreCheckedInChunks()
    {
        // 250 reports held here; the pull lists the newest 100 live ones and asks after the other 150.
        auto ann = device(m_ann);
        QJsonArray rows;
        QList<QUuid> ids;
        for (int i = 0; i < 250; ++i) {
            QJsonObject row = rowOf(m_workspace, m_annId);
            row.insert(u"created_at"_s,
                QDateTime(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc())
                    .addSecs(i * 60)
                    .toString(Qt::ISODateWithMs));
            rows.append(row);
            const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
            ids.append(id);
            ann->context().insert(AIReport::make({.id = id,
                .supabaseId = id,
                .workspaceId = m_workspace,
                .userId = m_annId,
                .reportType = u"user"_s,
                .content = u"# Held"_s,
                .isSyncedToCloud = true}));
        }
        ann->context().save(u"test"_s);
        QCOMPARE(
            m_backend->post(u"/rest/v1/ai_reports"_s, rows, LocalBackendFixture::accessToken(m_ann)).status,
            201);
        // The oldest 130 archived elsewhere.
        for (int i = 0; i < 130; ++i)
            m_backend->backend().database().query(
                u"UPDATE ai_reports SET is_archived = 1 WHERE id = ?"_s, {UuidText::lower(ids[i])});
        awaitBlocking(ann->sync->syncReports(m_workspace));
        QCOMPARE(ann->reports().size(), size_t(120));
        QVERIFY(!ann->report(ids[0]) && !ann->report(ids[129]));
        QVERIFY(ann->report(ids[130]) && ann->report(ids[249]));
    }

    void pullFailuresAndDrops()
    {
        auto ann = device(m_ann);
        insert(m_ann, rowOf(m_workspace, m_annId));
        ann->proxy.setOnline(false);
        try {
            awaitBlocking(ann->sync->syncReports(m_workspace));
        } catch (const AIReportSyncError &error) {
            QCOMPARE(error.kind(), AIReportSyncError::Kind::FetchFailed);
        }
        QCOMPARE(ann->sync->lastError()->kind(), AIReportSyncError::Kind::FetchFailed);
        QVERIFY(!ann->sync->isSyncing());
        ann->proxy.setOnline(true);

        // Signed out while the pull ran: its rows are dropped.
        auto pull = ann->sync->syncReports(m_workspace);
        ann->sync->sessionScope().retire();
        ann->sync->setSessionScope(SessionScope(std::nullopt, std::nullopt));
        awaitBlocking(std::move(pull));
        QVERIFY(ann->reports().empty());
        QVERIFY(!ann->sync->lastSyncedAt().isValid());

        // Without a session the pull says so.
        auto signedOut = device(m_ann);
        awaitBlocking(signedOut->client->auth().signOut());
        try {
            awaitBlocking(signedOut->sync->syncReports(m_workspace));
            QFAIL("pulled without a session");
        } catch (const AIReportSyncError &error) {
            QCOMPARE(error.kind(), AIReportSyncError::Kind::NotAuthenticated);
        }
        QCOMPARE(signedOut->sync->lastErrorMessage(), u"Cannot sync AI reports: no authenticated session."_s);
    }
};

QTEST_GUILESS_MAIN(AIReportSyncTest)
#include "tst_aireportsync.moc"
