// The Rules screen's writes against the local backend: what reaches the server with rules kept
// local or shared, a delete made while local that reaches the server later and stays, the status
// line through a failed and a good sync, a rule from another computer, and a failed save that
// sends nothing.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "LocalBackendFixture.h"
#include "LoopbackTcpProxy.h"
#include "RulesScreenFixture.h"
#include "StoreFileSql.h"

#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/activity/ActivityRuleSyncService.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

/// One computer of Ann's with the Rules screen open.
struct Computer {
    RulesScreenFixture s;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<ActivityRuleSyncService> rules;
    ActivityRulesModel *model = nullptr;

    Computer(const QUrl &url, const QUuid &userId, const QUuid &workspaceId, const QString &storePath = {})
    {
        s.f.userId = userId;
        s.f.workspaceId = workspaceId;
        if (!storePath.isEmpty())
            s.f.container = ModelContainer::open(StoreConfiguration::file(storePath), storeModelTypes());
        client = std::make_unique<SupabaseClient>(url, QString::fromLatin1(LocalBackendFixture::anonKey));
        awaitBlocking(client->auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        rules = std::make_unique<ActivityRuleSyncService>(*client, s.f.context(), s.f.clock, &s.f.settings);
        rules->setSessionScope(SessionScope(userId, workspaceId));
        model = &s.makeModel(rules.get());
    }
    void share(bool shared) { s.f.settings.setValue(u"activityLocalOnlyMode"_s, !shared); }
    QString keyOf(const QUuid &id) const { return id.toString(QUuid::WithoutBraces); }
    ActivityCategory *category(int position) { return model->visibleCategories()[size_t(position)]; }
    QUuid ruleWithPattern(const QString &pattern) const
    {
        for (const ActivityRule *rule : model->visibleRules()) {
            if (rule->pattern() == pattern)
                return rule->id();
        }
        return {};
    }
};

} // namespace

class ActivityRulesSyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QUuid m_annId;
    QUuid m_workspaceId;

    QJsonObject serverRule(const QUuid &id)
    {
        const QJsonArray rows = m_backend
                                    ->get(u"/rest/v1/activity_rules?select=*&id=eq."_s + UuidText::lower(id),
                                        LocalBackendFixture::accessToken(m_ann))
                                    .array();
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }
    int serverRuleCount()
    {
        return int(
            m_backend->get(u"/rest/v1/activity_rules?select=id"_s, LocalBackendFixture::accessToken(m_ann))
                .array()
                .size());
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<LocalBackendFixture>();
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_annId = QUuid::fromString(LocalBackendFixture::userId(m_ann));
        m_workspaceId = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
    }

    void aRuleSavedWhileAnUploadIsOutGoesUpAfterIt()
    {
        Computer a(m_backend->backend().url(), m_annId, m_workspaceId);
        a.model->prepareOnAppear();
        a.share(true);
        QVERIFY(EventLoopWaits::settleNetwork(*a.client->network()));
        QTRY_VERIFY(!a.rules->isSyncing());
        const int before = serverRuleCount();
        // The second rule is saved while the first one's upload waits for its answer.
        a.model->createRule(1, u"one.example.com"_s, a.keyOf(a.category(5)->id()));
        a.model->createRule(1, u"two.example.com"_s, a.keyOf(a.category(5)->id()));
        QTRY_COMPARE(serverRuleCount(), before + 2);
    }

    void writesLeaveOnlyWhenRulesAreShared()
    {
        Computer a(m_backend->backend().url(), m_annId, m_workspaceId);
        a.model->prepareOnAppear();
        QCOMPARE(a.model->statusText(), u"Rules are stored locally on this computer."_s);
        QVERIFY(a.model->syncLine().isEmpty());

        // Kept local: a new rule, a switch and a Remember stay on this computer.
        a.model->createRule(1, u"Docs.Example.com"_s, a.keyOf(a.category(5)->id()));
        ActivityRule *manual = a.s.f.context().find<ActivityRule>(a.ruleWithPattern(u"docs.example.com"_s));
        a.model->toggleRule(a.keyOf(manual->id()));
        a.s.addSession({.bundleIdentifier = u"org.example.Editor"_s});
        a.model->acceptReview(true);
        QCOMPARE(a.model->rules()->count(), 2);
        // What the writes were going to send has reached the server.
        QVERIFY(EventLoopWaits::settleNetwork(*a.client->network()));
        QCOMPARE(serverRuleCount(), 0);

        // Shared: each write is upserted after its save.
        a.share(true);
        QCOMPARE(a.model->statusText(),
            u"Rules sync across your account; app capture runs only in X11 desktop sessions."_s);
        a.model->toggleRule(a.keyOf(manual->id()));
        QTRY_COMPARE(serverRule(manual->id()).value(u"is_enabled"_s), QJsonValue(true));
        QCOMPARE(serverRule(manual->id()).value(u"pattern"_s).toString(), u"docs.example.com"_s);
        a.model->createRule(2, u"Weekly report"_s, a.keyOf(a.category(7)->id()));
        const QUuid created = a.ruleWithPattern(u"weekly report"_s);
        QTRY_COMPARE(serverRule(created).value(u"pattern"_s).toString(), u"weekly report"_s);
        ActivitySession *meeting = a.s.addSession({.bundleIdentifier = u"org.example.Meet"_s});
        QCOMPARE(a.model->card()->sessionId(), meeting->id());
        a.model->acceptReview(true);
        QTRY_COMPARE(serverRuleCount(), 4);
        a.s.addSession({.bundleIdentifier = u"org.example.Chat"_s});
        a.model->ignoreReview();
        QTRY_COMPARE(serverRuleCount(), 5);
        QTRY_VERIFY(a.model->syncLine().startsWith(u"Last synced "_s));
        QVERIFY(a.model->syncError().isEmpty());
    }

    void aDeleteMadeWhileLocalReachesTheServerLater()
    {
        Computer a(m_backend->backend().url(), m_annId, m_workspaceId);
        a.share(true);
        a.model->prepareOnAppear();
        a.model->createRule(1, u"news.example"_s, a.keyOf(a.category(0)->id()));
        const QUuid id = a.ruleWithPattern(u"news.example"_s);
        QTRY_VERIFY(!serverRule(id).isEmpty());
        QTRY_VERIFY(!a.s.f.context().find<ActivityRule>(id)->serverBase().isEmpty());

        a.share(false);
        a.model->deleteRule(a.keyOf(id));
        QCOMPARE(a.model->rules()->count(), 0);
        // What the writes were going to send has reached the server.
        QVERIFY(EventLoopWaits::settleNetwork(*a.client->network()));
        QVERIFY(!serverRule(id).isEmpty());

        a.share(true);
        a.model->prepareOnAppear();
        QTRY_VERIFY(serverRule(id).isEmpty());
        QTRY_VERIFY(!a.rules->isSyncing());
        a.model->syncRules();
        QTRY_VERIFY(!a.rules->isSyncing());
        QVERIFY(!a.s.f.context().find<ActivityRule>(id));
        QCOMPARE(a.model->rules()->count(), 0);
    }

    void theStatusLineKeepsAFailureUntilTheNextSuccess()
    {
        LoopbackTcpProxy proxy(quint16(m_backend->backend().url().port()));
        Computer a(proxy.url(), m_annId, m_workspaceId);
        a.share(true);
        a.model->prepareOnAppear();
        QTRY_VERIFY(a.model->syncLine().startsWith(u"Last synced "_s));
        const QString lastGood = a.model->syncLine();

        proxy.setOnline(false);
        a.model->syncRules();
        QCOMPARE(a.model->syncLine(), u"Syncing rules..."_s);
        QTRY_VERIFY(!a.model->syncError().isEmpty());
        // The earlier success stays, and the failure shows under it.
        QCOMPARE(a.model->syncLine(), lastGood);

        // Local-only hides both lines; sharing again shows what the service holds.
        a.share(false);
        QVERIFY(a.model->syncLine().isEmpty());
        QVERIFY(a.model->syncError().isEmpty());
        a.share(true);
        QVERIFY(!a.model->syncError().isEmpty());

        proxy.setOnline(true);
        a.model->syncRules();
        QTRY_VERIFY(!a.rules->isSyncing());
        QVERIFY(a.model->syncError().isEmpty());
        QVERIFY(a.model->syncLine().startsWith(u"Last synced "_s));
    }

    void anotherComputersRuleAppearsAfterASync()
    {
        Computer a(m_backend->backend().url(), m_annId, m_workspaceId);
        Computer b(m_backend->backend().url(), m_annId, m_workspaceId);
        a.share(true);
        b.share(true);
        b.model->prepareOnAppear();
        b.model->createRule(0, u"org.example.Editor"_s, b.keyOf(b.category(0)->id()));
        const QUuid id = b.ruleWithPattern(u"org.example.editor"_s);
        QTRY_VERIFY(!serverRule(id).isEmpty());

        a.model->prepareOnAppear();
        QTRY_COMPARE(a.model->rules()->count(), 1);
        QCOMPARE(a.model->rules()->value(0, u"title"_s).toString(), u"App: Editor Classic"_s);
        // The category stays on the computer that made it; the work type travels.
        QCOMPARE(a.model->rules()->value(0, u"detail"_s).toString(), u"Category: Development"_s);
    }

    void aFailedSaveIsShownAndSendsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rules.store"_s);
        {
            Computer setup(m_backend->backend().url(), m_annId, m_workspaceId, path);
            setup.model->prepareOnAppear();
        }
        execSql(path,
            "CREATE TRIGGER refuse_rules BEFORE INSERT ON \"ActivityRule\" BEGIN SELECT RAISE(ABORT, "
            "'disk full'); END");
        Computer a(m_backend->backend().url(), m_annId, m_workspaceId, path);
        a.share(true);
        a.model->prepareOnAppear();
        QTRY_VERIFY(!a.rules->isSyncing());
        a.s.addSession({.bundleIdentifier = u"org.example.Chat"_s});
        a.model->createRule(1, u"refused.example"_s, a.keyOf(a.category(0)->id()));
        QVERIFY(a.model->errorMessage().startsWith(u"Could not save: "_s));
        QVERIFY(a.model->errorMessage().contains(u"disk full"_s));
        a.model->ignoreReview();
        QVERIFY(a.model->errorMessage().contains(u"disk full"_s));
        // What the writes were going to send has reached the server.
        QVERIFY(EventLoopWaits::settleNetwork(*a.client->network()));
        QCOMPARE(serverRuleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(ActivityRulesSyncTest)
#include "tst_activityrulessync.moc"
