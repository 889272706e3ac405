#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"
#include "backend/ReleaseFlagService.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

/// Release flags fetched from the local backend: answers stored, unreadable answers and
/// failed fetches turning every feature on, and answers that come back after a reset.
class ReleaseFlagServiceTest : public QObject {
    Q_OBJECT

    struct Session {
        std::unique_ptr<SupabaseTestBackend> backend = std::make_unique<SupabaseTestBackend>();
        std::unique_ptr<SupabaseClient> client;
        QUuid userId;
        QUuid workspaceId;
        ManualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC)};

        explicit Session(const QString &email = u"ann@example.com"_s)
        {
            client = backend->signedInClient(email);
            userId = client->auth().currentSession()->user.id;
            workspaceId = addWorkspace(userId);
        }

        QUuid addWorkspace(const QUuid &owner)
        {
            const QUuid id = QUuid::createUuid();
            backend->backend().database().query(
                u"INSERT INTO workspaces (id, name, owner_id) VALUES (?, 'Studio', ?)"_s,
                {UuidText::lower(id), UuidText::lower(owner)});
            return id;
        }

        void addRule(const QString &key, bool enabled, std::optional<QUuid> workspace = {},
            std::optional<QUuid> user = {}, const QVariant &reason = {})
        {
            backend->backend().database().query(
                u"INSERT INTO release_flag_rules (feature_key, workspace_id, user_id, enabled, reason) "
                u"VALUES (?, ?, ?, ?, ?)"_s,
                {key, workspace ? QVariant(UuidText::lower(*workspace)) : QVariant(),
                    user ? QVariant(UuidText::lower(*user)) : QVariant(), enabled, reason});
        }

        /// Makes the procedure answer `json` as it stands, to feed the service answers the
        /// real procedure never gives.
        void answerWith(const QByteArray &json)
        {
            const QJsonValue answer = QJsonDocument::fromJson("[" + json + "]").array().first();
            backend->backend().rpcs().add(
                ReleaseFlagService::rpcName, [answer](localbackend::RpcCall &) { return answer; });
        }
    };

private Q_SLOTS:
    void storesTheAnswerOfTheContext()
    {
        Session s;
        const QUuid otherWorkspace = s.addWorkspace(s.userId);
        s.addRule(u"asana_integration"_s, true);
        s.addRule(u"asana_integration"_s, false, s.workspaceId, {}, u"pilot"_s);
        s.addRule(u"bulk_day_editor"_s, false, {}, s.userId);
        s.addRule(u"future_feature"_s, false);
        s.addRule(u"linear_integration"_s, false, otherWorkspace); // another workspace's rule
        ReleaseFlagService service(s.client.get(), &s.clock);
        QSignalSpy flagsChanged(&service, &ReleaseFlagService::flagsChanged);
        LogCapture log;

        awaitBlocking(service.refresh(s.workspaceId, s.userId));

        QCOMPARE(service.flags(),
            (QHash<QString, bool> {{u"asana_integration"_s, false}, {u"bulk_day_editor"_s, false},
                {u"future_feature"_s, false}}));
        QVERIFY(!service.isEnabled(ReleaseFlagKey::AsanaIntegration));
        QVERIFY(!service.isEnabled(ReleaseFlagKey::BulkDayEditor));
        QVERIFY(service.isEnabled(ReleaseFlagKey::LinearIntegration)); // not named: on
        QVERIFY(service.isEnabled(ReleaseFlagKey::ExternalTaskPicker));
        QCOMPARE(service.decisions().size(), 2); // the unknown key gets no decision
        const ReleaseFlagDecision asana = service.decisions().value(u"asana_integration"_s);
        QCOMPARE(asana,
            (ReleaseFlagDecision {
                ReleaseFlagKey::AsanaIntegration, false, u"workspace"_s, u"on"_s, u"pilot"_s}));
        QCOMPARE(service.decisions().value(u"bulk_day_editor"_s).defaultState, std::nullopt);
        QCOMPARE(service.lastWorkspaceId(), s.workspaceId);
        QCOMPARE(service.lastUserId(), s.userId);
        QCOMPARE(service.lastRefreshedAt(), s.clock.now());
        QCOMPARE(service.lastError(), std::nullopt);
        QVERIFY(!service.isLoading());
        QVERIFY(!service.anyDecisionMatches());
        QCOMPARE(flagsChanged.count(), 1);
        QVERIFY(log.contains(
            u"[ReleaseFlagService] ✅ Fetched 3 flags for workspace "_s + UuidText::upper(s.workspaceId)));

        // The same answer again changes nothing observable.
        awaitBlocking(service.refresh(s.workspaceId, s.userId));
        QCOMPARE(flagsChanged.count(), 1);
    }

    void readsAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVariantMap>("flags"); // empty with an error: unreadable
        QTest::addColumn<int>("decisions");
        QTest::addColumn<bool>("fails");

        QTest::addRow("empty list") << QByteArray("[]") << QVariantMap() << 0 << false;
        QTest::addRow("later row of a key wins")
            << QByteArray(R"([{"feature_key":"bulk_day_editor","enabled":true,"source":"a"},
                             {"feature_key":"bulk_day_editor","enabled":false,"source":"b"}])")
            << QVariantMap {{u"bulk_day_editor"_s, false}} << 1 << false;
        QTest::addRow("null optionals and extra keys")
            << QByteArray(R"([{"feature_key":"external_task_picker","enabled":false,"source":"s",
                              "default_state":null,"reason":null,"rollout":7}])")
            << QVariantMap {{u"external_task_picker"_s, false}} << 1 << false;
        QTest::addRow("row without source")
            << QByteArray(R"([{"feature_key":"bulk_day_editor","enabled":true}])") << QVariantMap() << 0
            << true;
        QTest::addRow("enabled as text")
            << QByteArray(R"([{"feature_key":"bulk_day_editor","enabled":"true","source":"s"}])")
            << QVariantMap() << 0 << true;
        QTest::addRow("reason as number")
            << QByteArray(R"([{"feature_key":"bulk_day_editor","enabled":true,"source":"s","reason":3}])")
            << QVariantMap() << 0 << true;
        QTest::addRow("an object, not a list")
            << QByteArray(R"({"feature_key":"x"})") << QVariantMap() << 0 << true;
    }

    void readsAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QVariantMap, flags);
        QFETCH(int, decisions);
        QFETCH(bool, fails);
        Session s;
        ReleaseFlagService service(s.client.get(), &s.clock);
        // A previous answer, so that a failure visibly empties the maps.
        s.addRule(u"linear_integration"_s, false);
        awaitBlocking(service.refresh(s.workspaceId, s.userId));
        QVERIFY(!service.isEnabled(ReleaseFlagKey::LinearIntegration));
        const QDateTime firstSuccess = s.clock.now();
        s.clock.advance(60'000);

        s.answerWith(answer);
        awaitBlocking(service.refresh(s.workspaceId, s.userId));

        QCOMPARE(service.property("flags").toMap(), flags);
        QCOMPARE(service.decisions().size(), decisions);
        QVERIFY(service.isEnabled(ReleaseFlagKey::LinearIntegration));
        QCOMPARE(service.lastError().has_value(), fails);
        if (fails) {
            QVERIFY(service.lastError()->startsWith(u"Failed to fetch release flags: "_s));
            QCOMPARE(service.lastRefreshedAt(), firstSuccess);
        } else {
            QCOMPARE(service.lastRefreshedAt(), s.clock.now());
        }
    }

    void failedFetchTurnsEveryFeatureOn_data()
    {
        QTest::addColumn<bool>("backendDown"); // else: a workspace the user does not belong to
        QTest::addRow("backend unreachable") << true;
        QTest::addRow("not a member") << false;
    }

    void failedFetchTurnsEveryFeatureOn()
    {
        QFETCH(bool, backendDown);
        Session s;
        s.addRule(u"asana_integration"_s, false);
        ReleaseFlagService service(s.client.get(), &s.clock);
        awaitBlocking(service.refresh(s.workspaceId, s.userId));
        const QDateTime firstSuccess = s.clock.now();
        s.clock.advance(1000);

        QUuid workspace = s.workspaceId;
        if (backendDown) {
            s.backend->backend().stop();
        } else {
            // Someone else's workspace: the owner is a second account.
            s.backend->signUp(u"bob@example.com"_s);
            const QString bob = s.backend->backend()
                                    .database()
                                    .query(u"SELECT id FROM auth_users WHERE email = 'bob@example.com'"_s)
                                    .rows.first()
                                    .first()
                                    .toString();
            workspace = s.addWorkspace(QUuid::fromString(bob));
        }
        LogCapture log;
        awaitBlocking(service.refresh(workspace, s.userId));

        QVERIFY(service.flags().isEmpty());
        QVERIFY(service.decisions().isEmpty());
        QVERIFY(service.isEnabled(ReleaseFlagKey::AsanaIntegration));
        QVERIFY(service.lastError().has_value());
        QVERIFY2(service.lastError()->startsWith(u"Failed to fetch release flags: "_s),
            qPrintable(*service.lastError()));
        QCOMPARE(service.lastWorkspaceId(), workspace);
        QCOMPARE(service.lastRefreshedAt(), firstSuccess);
        QVERIFY(!service.isLoading());
        QVERIFY(log.contains(u"[ReleaseFlagService] ❌ "_s + *service.lastError()));
    }

    void answerAfterResetIsDropped()
    {
        Session s;
        s.addRule(u"bulk_day_editor"_s, false);
        ReleaseFlagService service(s.client.get(), &s.clock);
        QSignalSpy loading(&service, &ReleaseFlagService::isLoadingChanged);

        auto pending = service.refresh(s.workspaceId, s.userId);
        QVERIFY(service.isLoading());
        service.reset(); // sign-out while the request is on its way
        QVERIFY(!service.isLoading());
        awaitBlocking(std::move(pending));

        QVERIFY(service.flags().isEmpty());
        QVERIFY(service.isEnabled(ReleaseFlagKey::BulkDayEditor));
        QCOMPARE(service.lastWorkspaceId(), std::nullopt);
        QCOMPARE(service.lastUserId(), std::nullopt);
        QCOMPARE(service.lastRefreshedAt(), std::nullopt);
        QCOMPARE(loading.count(), 2);
    }

    void answerForAReplacedContextIsDropped()
    {
        Session s;
        const QUuid second = s.addWorkspace(s.userId);
        s.addRule(u"bulk_day_editor"_s, false, s.workspaceId);
        s.addRule(u"asana_integration"_s, false, second);
        ReleaseFlagService service(s.client.get(), &s.clock);

        auto first = service.refresh(s.workspaceId, s.userId);
        auto latest = service.refresh(second, s.userId);
        awaitBlocking(std::move(latest));
        awaitBlocking(std::move(first));

        QCOMPARE(service.flags(), (QHash<QString, bool> {{u"asana_integration"_s, false}}));
        QCOMPARE(service.lastWorkspaceId(), second);
        QVERIFY(!service.isLoading());
    }

    void resetForgetsEverything()
    {
        Session s;
        s.addRule(u"bulk_day_editor"_s, false);
        ReleaseFlagService service(s.client.get(), &s.clock);
        awaitBlocking(service.refresh(s.workspaceId, s.userId));
        QVERIFY(!service.isEnabled(ReleaseFlagKey::BulkDayEditor));

        service.reset();

        QVERIFY(service.flags().isEmpty());
        QVERIFY(service.decisions().isEmpty());
        QVERIFY(service.isEnabled(ReleaseFlagKey::BulkDayEditor));
        QCOMPARE(service.lastWorkspaceId(), std::nullopt);
        QCOMPARE(service.lastRefreshedAt(), std::nullopt);
        QCOMPARE(service.lastError(), std::nullopt);
    }

    void keysMatchTheirRawValuesExactly()
    {
        QCOMPARE(ReleaseFlagKeys::fromRawValue(u"external_project_linking"),
            ReleaseFlagKey::ExternalProjectLinking);
        QCOMPARE(ReleaseFlagKeys::fromRawValue(u"External_Project_Linking"), std::nullopt);
        QCOMPARE(ReleaseFlagKeys::fromRawValue(u" bulk_day_editor"), std::nullopt);
        QStringList raw;
        for (ReleaseFlagKey key : ReleaseFlagKeys::allCases)
            raw.append(ReleaseFlagKeys::rawValue(key));
        QCOMPARE(raw,
            (QStringList {u"asana_integration"_s, u"linear_integration"_s, u"external_task_picker"_s,
                u"external_project_linking"_s, u"bulk_day_editor"_s}));
    }
};

QTEST_GUILESS_MAIN(ReleaseFlagServiceTest)
#include "tst_releaseflagservice.moc"
