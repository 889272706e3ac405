// The work-management service against the local backend's stand-in: connecting through the
// browser and the callback, the loads with their status, breadcrumbs and per-user cache, the
// refreshes, links, suggestions and imports, and every result dropped once its scope is gone.
#include "EventLoopWaits.h"
#include "HoldingHttpProxy.h"
#include "WorkManagementFixture.h"
#include "workmanagement/WorkManagementError.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;
using Provider = WorkManagementProvider;

namespace {

QUrl withQuery(const QString &query)
{
    return QUrl(u"velto://work-management-callback?"_s + query);
}

/// A keychain that answers its first read only after a while, as at a launch by a link.
class SlowToReadSecrets : public SessionStore {
public:
    explicit SlowToReadSecrets(std::shared_ptr<InMemorySessionStore> store)
        : m_store(std::move(store))
    {
    }
    QCoro::Task<std::optional<QByteArray>> load(const QString &key) override
    {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(300);
        co_await qCoro(&wait, &QTimer::timeout);
        co_return co_await m_store->load(key);
    }
    QCoro::Task<> save(const QString &key, const QByteArray &value) override
    {
        return m_store->save(key, value);
    }
    QCoro::Task<> remove(const QString &key) override { return m_store->remove(key); }

private:
    std::shared_ptr<InMemorySessionStore> m_store;
};

} // namespace

class WorkManagementServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectsThroughTheBrowserAndOnlyItsOwnCallbackCounts()
    {
        WorkManagementFixture fx;
        WorkManagementService &service = *fx.service;
        awaitBlocking(service.refreshState());
        QVERIFY(service.linearState() && !service.linearState()->connected);
        QCOMPARE(service.linearState()->externalTaskPickerEnabled, true);

        // Nothing pending: neither form of callback changes anything.
        QVERIFY(!service.handleCallback(withQuery(u"wm_provider=linear&wm_status=connected"_s)));
        QVERIFY(!service.handleCallback(withQuery(u"code=abc&state=def"_s)));
        QVERIFY(!service.lastCallback());

        const QUrl page = awaitBlocking(service.startConnection(Provider::Linear));
        QVERIFY(!service.isStartingConnection());
        // The verifier is in the secret store only.
        const QJsonObject pending
            = QJsonDocument::fromJson(fx.secrets->value(WorkManagementService::pendingConnectionKey))
                  .object();
        QCOMPARE(pending.value(u"provider"_s).toString(), u"linear"_s);
        QCOMPARE(pending.value(u"codeVerifier"_s).toString().size(), 43);
        fx.settings.sync();
        QFile settingsFile(fx.settings.fileName());
        QVERIFY(!settingsFile.open(QIODevice::ReadOnly)
            || !settingsFile.readAll().contains(pending.value(u"codeVerifier"_s).toString().toUtf8()));

        // Another provider's result, or another scheme or host, is not this connection's.
        QVERIFY(!service.handleCallback(withQuery(u"wm_provider=asana&wm_status=connected"_s)));
        QVERIFY(!service.handleCallback(QUrl(u"velto://timer/start?code=abc"_s)));

        const QUrl landed = fx.answerConsent(page, u"allow"_s);
        QVERIFY(awaitBlocking(service.completeCallback(landed)));
        QCOMPARE(service.lastCallback()->status, u"connected"_s);
        QVERIFY(!service.lastError());
        QVERIFY(service.isConnected(Provider::Linear));
        QCOMPARE(service.linearState()->externalAccountName, u"ann (stand-in)"_s);
        QVERIFY(!fx.secrets->contains(WorkManagementService::pendingConnectionKey));
        // The same callback again: nothing is pending any more.
        QVERIFY(!service.handleCallback(landed));

        // Deny: the provider's error shows, without any request.
        const QUrl second = awaitBlocking(service.startConnection(Provider::Asana));
        QVERIFY(awaitBlocking(service.completeCallback(fx.answerConsent(second, u"deny"_s))));
        QVERIFY(*service.lastCallback()
            == (WorkManagementCallbackResult {Provider::Asana, u"oauth_error"_s, u"access_denied"_s}));
        QCOMPARE(service.lastError(), u"access_denied"_s);
        QVERIFY(!service.isConnected(Provider::Asana));

        // A code the function refuses keeps the pending connection, so the callback can be retried.
        awaitBlocking(service.startConnection(Provider::Asana));
        QVERIFY(awaitBlocking(service.completeCallback(withQuery(u"code=forged&state=forged"_s))));
        QCOMPARE(service.lastCallback()->status, u"connect_failed"_s);
        QCOMPARE(service.lastError(), u"invalid_grant"_s);
        QVERIFY(fx.secrets->contains(WorkManagementService::pendingConnectionKey));
        QVERIFY(awaitBlocking(service.completeCallback(withQuery(u"code=forged&state="_s))));
        QCOMPARE(service.lastError(), u"Missing code or state"_s);
        // A result form for the pending provider counts; its details show as plain text.
        QVERIFY(awaitBlocking(service.completeCallback(
            withQuery(u"wm_provider=asana&wm_status=access_denied&wm_details=%3Cb%3EDenied%3C%2Fb%3E"_s))));
        QCOMPARE(service.lastError(), u"<b>Denied</b>"_s);
    }

    // The program is launched by the callback itself: the URL arrives before the keychain has
    // given back the connection that waits for it.
    void aCallbackAtLaunchWaitsForTheKeptConnection()
    {
        WorkManagementFixture fx;
        const QUrl page = awaitBlocking(fx.service->startConnection(Provider::Linear));
        const QUrl landed = fx.answerConsent(page, u"allow"_s);
        fx.service.reset();

        WorkManagementServiceDependencies deps;
        deps.client = fx.client.get();
        deps.settings = &fx.settings;
        deps.secretStore = std::make_shared<SlowToReadSecrets>(fx.secrets);
        deps.clock = &fx.clock;
        WorkManagementService relaunched(std::move(deps));
        relaunched.setSessionScope(fx.scope);
        QSignalSpy handled(&relaunched, &WorkManagementService::callbackHandled);
        // Another address is never taken, even while the read runs.
        QVERIFY(!relaunched.handleCallback(QUrl(u"velto://auth-callback?code=abc"_s)));
        QVERIFY(relaunched.handleCallback(landed));
        QVERIFY(handled.wait(10000));
        QVERIFY(relaunched.isConnected(Provider::Linear));
        QCOMPARE(relaunched.lastCallback()->status, u"connected"_s);

        // Once read, a callback with nothing pending is not taken.
        QVERIFY(!relaunched.handleCallback(landed));
    }

    void loadsRecordTheirStatusAndKeepACachePerPersonAndWorkspace()
    {
        WorkManagementFixture fx;
        fx.connect(Provider::Linear);
        fx.connect(Provider::Asana);
        WorkManagementService &service = *fx.service;
        awaitBlocking(service.refreshExternalWorkData(fx.workspaceId, true, true));
        QCOMPARE(service.linearIssues().size(), 8);
        QCOMPARE(service.asanaIssues().size(), 6);
        QCOMPARE(service.projects(Provider::Linear).size(), 3);
        QCOMPARE(service.projects(Provider::Linear).first().parent()->name, u"Engineering"_s);
        QCOMPARE(service.syncStatus(Provider::Linear)->lastItemCount, 8);
        QCOMPARE(service.syncStatus(Provider::Linear)->consecutiveFailureCount, 0);
        QCOMPARE(service.cachedIssuesWorkspaceId(), fx.workspaceId);
        const QList<QJsonObject> succeeded = fx.breadcrumbs(u"External work sync succeeded"_s);
        QCOMPARE(succeeded.size(), 4);
        QCOMPARE(succeeded.first().value(u"category"_s).toString(), u"external_work.sync"_s);
        QCOMPARE(succeeded.first().value(u"data"_s)[u"provider"_s].toString(), u"linear"_s);
        QVERIFY(succeeded.first().value(u"data"_s)[u"item_count"_s].isDouble());

        // A failed load keeps the list, counts the failure and leaves a warning.
        awaitBlocking(service.loadIssues(Provider::Linear, u"no such project"_s));
        QCOMPARE(service.linearIssues().size(), 8);
        QCOMPARE(service.lastError(), u"Unknown project"_s);
        QCOMPARE(service.syncStatus(Provider::Linear)->consecutiveFailureCount, 1);
        QCOMPARE(service.syncStatus(Provider::Linear)->lastItemCount, 8);
        QCOMPARE(fx.breadcrumbs(u"External work sync failed"_s).first().value(u"level"_s).toString(),
            u"warning"_s);
        // Issues of one project replace the list, and the cache holds them.
        const QString website = service.projects(Provider::Linear).first().id;
        awaitBlocking(service.loadIssues(Provider::Linear, website));
        QCOMPARE(service.linearIssues().size(), 4);
        QCOMPARE(service.syncStatus(Provider::Linear)->consecutiveFailureCount, 0);

        // After a restart the cache shows at once, for this person only.
        auto restarted = fx.makeService();
        restarted->restoreIssueCache(fx.workspaceId);
        QCOMPARE(restarted->linearIssues().size(), 4);
        QCOMPARE(restarted->asanaIssues().size(), 6);
        QCOMPARE(restarted->lastExternalWorkRefreshAt(), fx.clock.now());
        QVERIFY(fx.settings.contains(Settings::userKey(WorkManagementService::cacheKey, fx.userId)));
        auto someoneElse = fx.makeService();
        someoneElse->setSessionScope(SessionScope(QUuid::createUuid(), fx.workspaceId));
        someoneElse->restoreIssueCache(fx.workspaceId);
        QVERIFY(someoneElse->linearIssues().isEmpty());
        // Another workspace without a cache: its lists start empty and are saved as its own.
        restarted->restoreIssueCache(QUuid::createUuid());
        QVERIFY(restarted->linearIssues().isEmpty());
        QVERIFY(restarted->projects(Provider::Asana).isEmpty());
    }

    void aChangeOfPersonOrWorkspaceDropsWhatWasOnItsWay()
    {
        WorkManagementFixture fx;
        HoldingHttpProxy proxy(fx.backend.url());
        fx.service = fx.makeService(QUrl(proxy.url().toString() + u"/functions/v1/work-management"_s));
        WorkManagementService &service = *fx.service;
        fx.connect(Provider::Linear);
        awaitBlocking(service.loadIssues(Provider::Linear, std::nullopt));
        QCOMPARE(service.linearIssues().size(), 8);

        // Of two loads of one list the later-started wins, however the answers arrive.
        const QString website
            = fx.call("GET", u"linear/projects"_s).value(u"projects"_s)[0][u"id"_s].toString();
        proxy.hold("projectId=");
        auto early = service.loadIssues(Provider::Linear, website);
        awaitBlocking(service.loadIssues(Provider::Linear, std::nullopt));
        proxy.release();
        awaitBlocking(std::move(early));
        QCOMPARE(service.linearIssues().size(), 8);

        // A workspace switch empties everything, and the answer for the old one is dropped.
        proxy.hold("linear/issues");
        auto late = service.loadIssues(Provider::Linear, website);
        service.setSessionScope(SessionScope(fx.userId, QUuid::createUuid()));
        QVERIFY(service.linearIssues().isEmpty());
        QVERIFY(!service.linearState());
        QVERIFY(!service.syncStatus(Provider::Linear));
        proxy.release();
        awaitBlocking(std::move(late));
        QVERIFY(service.linearIssues().isEmpty());
        QVERIFY(!service.syncStatus(Provider::Linear));
        QVERIFY(!service.isLoadingIssues());
    }

    void thePalettesPreloadLoadsOnlyWhatIsMissing()
    {
        WorkManagementFixture fx;
        fx.connect(Provider::Linear);
        WorkManagementService &service = *fx.service;
        awaitBlocking(service.refreshExternalWorkIfNeeded(fx.workspaceId, true, true, false));
        QCOMPARE(service.linearIssues().size(), 8);
        QVERIFY(!service.syncStatus(Provider::Asana)); // not connected: skipped
        QCOMPARE(service.cachedIssuesWorkspaceId(), fx.workspaceId);
        const QDateTime loaded = *service.syncStatus(Provider::Linear)->lastStartedAt;
        fx.clock.advance(1000);
        awaitBlocking(service.refreshExternalWorkIfNeeded(fx.workspaceId, true, true, false));
        QCOMPARE(*service.syncStatus(Provider::Linear)->lastStartedAt, loaded);
        QCOMPARE(service.lastExternalWorkRefreshAt(), fx.clock.now());
        awaitBlocking(service.refreshExternalWorkIfNeeded(std::nullopt, true, false, true));
        QVERIFY(*service.syncStatus(Provider::Linear)->lastStartedAt > loaded);
    }

    void aDisconnectedProvidersItemsGo()
    {
        WorkManagementFixture fx;
        WorkManagementService &service = *fx.service;
        fx.connect(Provider::Linear);
        fx.connect(Provider::Asana);
        awaitBlocking(service.refreshExternalWorkData(fx.workspaceId, true, true));
        awaitBlocking(service.disconnect(Provider::Linear));
        QVERIFY(service.linearIssues().isEmpty());
        QVERIFY(service.projects(Provider::Linear).isEmpty());
        QCOMPARE(service.asanaIssues().size(), 6);
        QVERIFY(!service.isConnected(Provider::Linear));
        auto restarted = fx.makeService();
        restarted->restoreIssueCache(fx.workspaceId);
        QVERIFY(restarted->linearIssues().isEmpty());
        QCOMPARE(restarted->asanaIssues().size(), 6);

        // Disconnected on another device: the next full refresh empties it, here and in the cache.
        fx.call("POST", u"asana/disconnect"_s);
        awaitBlocking(restarted->refreshExternalWorkData(fx.workspaceId, true, true));
        QVERIFY(restarted->asanaIssues().isEmpty());
        auto again = fx.makeService();
        again->restoreIssueCache(fx.workspaceId);
        QVERIFY(again->asanaIssues().isEmpty());
    }

    void linksSuggestionsAndImports()
    {
        WorkManagementFixture fx;
        WorkManagementService &service = *fx.service;
        fx.connect(Provider::Linear);
        awaitBlocking(service.loadProjects(Provider::Linear));
        const WorkManagementExternalProject website = service.projects(Provider::Linear).first();
        awaitBlocking(service.saveProjectLink(Provider::Linear, fx.projectId, website));
        QVERIFY(!service.isSavingProjectLink());
        QCOMPARE(service.linearProjectLinks().size(), 1);
        QCOMPARE(service.linearProjectLinks().first().externalParentName, u"Engineering"_s);
        QCOMPARE(service.linearProjectLinks().first().veltoProjectId, fx.projectId);

        const auto suggestions = awaitBlocking(service.loadAssociationSuggestions(fx.projectId, false));
        QCOMPARE(suggestions.size(), 4);
        QCOMPARE(suggestions.first().source.externalProjectName, u"Website"_s);
        // Within a minute the kept answer serves, even though the provider is gone meanwhile; at a
        // minute, or forced, the function is asked again.
        fx.call("POST", u"linear/disconnect"_s);
        fx.clock.advance(59'000);
        QCOMPARE(awaitBlocking(service.loadAssociationSuggestions(fx.projectId, false)).size(), 4);
        QCOMPARE(awaitBlocking(service.loadAssociationSuggestions(fx.projectId, true)).size(), 0);
        fx.connect(Provider::Linear);
        fx.clock.advance(60'000);
        QCOMPARE(awaitBlocking(service.loadAssociationSuggestions(fx.projectId, false)).size(), 4);

        const WorkManagementImportTaskResponse first
            = awaitBlocking(service.importTask(Provider::Linear, suggestions.first().issue, fx.projectId));
        QVERIFY(!first.reused);
        QCOMPARE(first.task.projectId, fx.projectId);
        QVERIFY(first.task.note->startsWith(u"Imported from linear: http://"_s));
        QVERIFY(!service.isImportingTask());
        const auto second
            = awaitBlocking(service.importTask(Provider::Linear, suggestions.first().issue, fx.projectId));
        QVERIFY(second.reused);
        QCOMPARE(second.task.id, first.task.id);
        // A failed import throws and leaves lastError as it was.
        service.setLastError(u"earlier"_s);
        QVERIFY_THROWS_EXCEPTION(WorkManagementError,
            awaitBlocking(
                service.importTask(Provider::Linear, suggestions.first().issue, QUuid::createUuid())));
        QCOMPARE(service.lastError(), u"earlier"_s);

        awaitBlocking(service.deleteProjectLink(Provider::Linear, service.linearProjectLinks().first().id));
        QVERIFY(service.linearProjectLinks().isEmpty());
        QVERIFY(service.deletingProjectLinkIds().isEmpty());
    }

    void theAutomaticRefreshRunsEveryQuarterHourAndEndsWithTheService()
    {
        WorkManagementFixture fx;
        fx.connect(Provider::Linear);
        WorkManagementService &service = *fx.service;
        const int sleepers = fx.clock.sleepers();
        service.restartAutomaticRefresh(fx.workspaceId, true, false);
        QVERIFY(service.hasAutomaticRefresh());
        // It waits for its first quarter hour, and has not refreshed meanwhile.
        QTRY_VERIFY(fx.clock.sleepers() > sleepers);
        EventLoopWaits::runDueEvents();
        QVERIFY(service.linearIssues().isEmpty());
        QSignalSpy cached(&service, &WorkManagementService::cacheChanged);
        fx.clock.advance(900'000);
        QTRY_VERIFY_WITH_TIMEOUT(service.linearIssues().size() == 8 && !cached.isEmpty(), 10000);

        // Both flags off: no refresh runs.
        service.restartAutomaticRefresh(fx.workspaceId, false, false);
        QVERIFY(!service.hasAutomaticRefresh());
        // A service that goes away while its refresh waits takes the refresh with it.
        service.restartAutomaticRefresh(fx.workspaceId, true, true);
        fx.service.reset();
        fx.clock.advance(900'000);
        EventLoopWaits::runDueEvents();
    }

    void serverErrorsAreRetriedOnTheClockAndMessagesRead()
    {
        WorkManagementFixture fx;
        struct Seen {
            QList<int> statuses;
            QList<QByteArray> bodies;
            HttpRequest lastRequest;
            int calls = 0;
        };
        auto seen = std::make_shared<Seen>();
        fx.backend.backend().functions().add(
            u"scripted"_s, [seen](localbackend::FunctionCall &call, localbackend::HttpResponder responder) {
                seen->lastRequest.url
                    = QUrl(call.request.path + u'?' + QString::fromUtf8(call.request.rawQuery));
                seen->lastRequest.headers = call.request.headers;
                const int index = seen->calls++;
                const int status = seen->statuses.value(index, 200);
                responder.send(localbackend::HttpResponse {
                    status, {{"Content-Type", "application/json"}}, seen->bodies.value(index)});
            });
        auto service = fx.makeService(QUrl(fx.backend.url().toString() + u"/functions/v1/scripted"_s));
        const QByteArray okState
            = R"({"providers":{"asana":{"provider":"asana","enabled":true,"connectConfigured":true,
            "callbackImplemented":true,"externalTaskPickerEnabled":true,"externalProjectLinkingEnabled":true,
            "connected":false},"linear":{"provider":"linear","enabled":true,"connectConfigured":true,
            "callbackImplemented":true,"externalTaskPickerEnabled":true,"externalProjectLinkingEnabled":true,
            "connected":true}}})";

        // 503, 503, 200: the answer comes only once the clock has passed 1 s and then 2 s.
        *seen = Seen {{503, 503, 200}, {{}, {}, okState}};
        bool done = false;
        const auto body = [&]() -> QCoro::Task<> {
            co_await service->refreshState();
            done = true;
        };
        const int sleepers = fx.clock.sleepers();
        auto refreshing = body();
        QTRY_COMPARE(seen->calls, 1);
        // Each retry waits on the clock, and sends nothing before it is moved.
        QTRY_VERIFY(fx.clock.sleepers() > sleepers);
        EventLoopWaits::runDueEvents();
        QCOMPARE(seen->calls, 1);
        fx.clock.advance(1000);
        QTRY_COMPARE(seen->calls, 2);
        QTRY_VERIFY(fx.clock.sleepers() > sleepers);
        fx.clock.advance(2000);
        QTRY_VERIFY(done);
        QCOMPARE(seen->calls, 3);
        QVERIFY(service->isConnected(Provider::Linear));
        // The request: the base without a trailing "/" still reaches the root, with the bearer.
        QCOMPARE(seen->lastRequest.url.path(), u"/functions/v1/scripted/"_s);
        const QByteArray token = fx.client->auth().currentSession()->accessToken.toUtf8();
        QCOMPARE(seen->lastRequest.header("authorization"), "Bearer " + token);
        QCOMPARE(seen->lastRequest.header("x-auth-token"), token);
        QCOMPARE(seen->lastRequest.header("apikey"), QByteArray(SupabaseTestBackend::anonKey));
        QCOMPARE(seen->lastRequest.header("accept"), "application/json");
        QVERIFY(seen->lastRequest.header("content-type").isEmpty());

        // Errors below 500 are not retried; their message comes from the body, else the status.
        const QList<std::pair<QByteArray, QString>> bodies {
            {R"({"error":"","message":"Try later"})", u"Try later"_s},
            {R"({"error":"Broken","message":"Try later"})", u"Broken"_s},
            {R"({"code":"provider_not_connected"})", u"Provider Not Connected"_s},
            {"not json", u"Not Found"_s},
            {R"({"providers":{}})", u"The integration service returned an invalid response."_s},
        };
        for (const auto &[body, message] : bodies) {
            const bool success = body.startsWith(R"({"providers")");
            *seen = Seen {{success ? 200 : 404}, {body}};
            awaitBlocking(service->refreshState());
            QCOMPARE(seen->calls, 1);
            QCOMPARE(service->lastError(), message);
            QVERIFY(service->isConnected(Provider::Linear));
        }

        // A dropped connection is tried again after a second; the third drop reaches the caller.
        HoldingHttpProxy proxy(fx.backend.url());
        auto proxied = fx.makeService(QUrl(proxy.url().toString() + u"/functions/v1/scripted/"_s));
        *seen = Seen {{}, QList<QByteArray>(8, okState)};
        proxy.cutAnswers("scripted");
        bool reached = false;
        const auto throughProxy = [&]() -> QCoro::Task<> {
            co_await proxied->refreshState();
            reached = true;
        };
        auto reaching = throughProxy();
        // (The network stack itself resends once on a dropped keep-alive connection.)
        QTRY_VERIFY(proxy.cutCount() >= 1);
        QTRY_VERIFY(fx.clock.sleepers() > sleepers);
        proxy.stopCutting();
        EventLoopWaits::runDueEvents();
        QVERIFY(!reached);
        fx.clock.advance(1000);
        QTRY_VERIFY(reached);
        QVERIFY(proxied->isConnected(Provider::Linear));
        proxy.cutAnswers("scripted");
        reached = false;
        auto failing = throughProxy();
        QTRY_VERIFY(fx.clock.sleepers() > sleepers);
        const int cuts = proxy.cutCount();
        fx.clock.advance(1000);
        // The second attempt was cut too (after the first wait ended), and the next wait began.
        QTRY_VERIFY(proxy.cutCount() > cuts);
        QTRY_VERIFY(fx.clock.sleepers() > sleepers);
        EventLoopWaits::runDueEvents();
        QVERIFY(!reached);
        fx.clock.advance(2000);
        QTRY_VERIFY(reached);
        QVERIFY(proxied->lastError() && !proxied->lastError()->isEmpty());
        QVERIFY(proxied->lastError() != WorkManagementError::invalidResponse().message());

        // Issues of a project whose id holds a blank and an ampersand: the query arrives escaped.
        *seen = Seen {{200}, {R"({"provider":"linear","issues":[]})"}};
        awaitBlocking(service->loadIssues(Provider::Linear, u"abc 1&x=y"_s));
        QCOMPARE(seen->lastRequest.url.query(QUrl::FullyEncoded), u"projectId=abc%201%26x%3Dy"_s);
    }

    void signedOutEveryCallFailsBeforeTheNetwork()
    {
        WorkManagementFixture fx;
        awaitBlocking(fx.client->auth().signOut());
        WorkManagementService &service = *fx.service;
        awaitBlocking(service.refreshState());
        QCOMPARE(service.lastError(), WorkManagementError::notAuthenticated().message());
        QVERIFY(!service.isRefreshing());
        QVERIFY_THROWS_EXCEPTION(
            WorkManagementError, awaitBlocking(service.startConnection(Provider::Linear)));
        QVERIFY(!service.isStartingConnection());
        QVERIFY(!fx.secrets->contains(WorkManagementService::pendingConnectionKey));
    }
};

QTEST_GUILESS_MAIN(WorkManagementServiceTest)
#include "tst_workmanagementservice.moc"
