// A project's page against the local backend: "project-insights" (its answers and what the
// program sends), the insight's cache, refresh and failures, the page's roles, task deletion, the
// mapping cards over the controllable work-management service, and the project list sheet.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "LoopbackHttpResponder.h"
#include "ProjectPageFixture.h"
#include "clients/ProjectInsightService.h"
#include "clients/views/ProjectManagementModel.h"
#include "clients/views/ProjectMappingCard.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct FunctionReply {
    int status = 0;
    QJsonObject body;
};

/// POSTs to "project-insights" as the program does: the public key as bearer, the user's token
/// (when given) in "X-Auth-Token".
FunctionReply postProjectInsights(ProjectPageFixture &f, const QByteArray &userToken, const QJsonObject &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(f.auth.backend().url().toString() + u"/functions/v1/project-insights"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QByteArray anonKey = f.auth.client().anonKey().toUtf8();
    request.setRawHeader("apikey", anonKey);
    request.setRawHeader("Authorization", "Bearer " + anonKey);
    if (!userToken.isEmpty())
        request.setRawHeader("X-Auth-Token", userToken);
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(10000))
        return {};
    FunctionReply result {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
}

QJsonObject insightPayload(const QUuid &workspace, double estimated, double actual)
{
    return {{u"workspace_id"_s, workspace.toString(QUuid::WithoutBraces).toUpper()},
        {u"project"_s,
            QJsonObject {
                {u"name"_s, u"Site"_s}, {u"estimated_hours"_s, estimated}, {u"actual_hours"_s, actual}}},
        {u"tasks"_s,
            QJsonArray {QJsonObject {{u"name"_s, u"Copy"_s}, {u"estimated_hours"_s, QJsonValue::Null}}}},
        {u"unmapped_tasks"_s, QJsonArray {u"Copy"_s}}};
}

QByteArray accessToken(ProjectPageFixture &f)
{
    return f.auth.client().auth().currentSession()->accessToken.toUtf8();
}

/// A client whose backend is the scripted responder, signed in with the fixture's session.
std::unique_ptr<SupabaseClient> scriptedClient(ProjectPageFixture &f, LoopbackHttpResponder &responder)
{
    auto store = std::make_shared<InMemorySessionStore>();
    awaitBlocking(store->save(u"supabase.auth.token"_s,
        QJsonDocument(f.auth.client().auth().currentSession()->toJson()).toJson(QJsonDocument::Compact)));
    return std::make_unique<SupabaseClient>(
        responder.url(QString()), f.auth.client().anonKey(), SupabaseClientOptions {store});
}

QByteArray insightAnswer(const QString &summary)
{
    return QJsonDocument(
        QJsonObject {{u"insight"_s,
            ProjectAIInsight {u"watch"_s, summary, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, {}, {}, {}}
                .toJson()}})
        .toJson();
}

} // namespace

class ProjectPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insightFunction_data();
    void insightFunction();
    void insightCacheAndRefresh();
    void insightFailures_data();
    void insightFailures();
    void projectChangeKeepsStateApart();
    void closedWhileRenewingSendsNothing();
    void payloadSendsLocalDays_data();
    void payloadSendsLocalDays();
    void rolesShapeThePage();
    void onlyLocalTasksAreDeleted();
    void mappingCards();
    void mappingFlags();
    void projectListSheet();
};

void ProjectPageTest::insightFunction_data()
{
    QTest::addColumn<double>("estimated");
    QTest::addColumn<double>("actual");
    QTest::addColumn<QString>("status");
    QTest::addRow("no estimate") << 0.0 << 3.0 << u"needs_estimate"_s;
    QTest::addRow("over") << 10.0 << 10.5 << u"over_budget"_s;
    QTest::addRow("above 85 percent") << 10.0 << 9.0 << u"watch"_s;
    QTest::addRow("at 85 percent") << 10.0 << 8.5 << u"on_track"_s;
}

void ProjectPageTest::insightFunction()
{
    QFETCH(double, estimated);
    QFETCH(double, actual);
    QFETCH(QString, status);
    ProjectPageFixture f;
    f.signIn();
    const FunctionReply ok
        = postProjectInsights(f, accessToken(f), insightPayload(f.studioId, estimated, actual));
    QCOMPARE(ok.status, 200);
    const std::optional<ProjectAIInsight> insight
        = ProjectAIInsight::fromJson(ok.body.value(u"insight"_s).toObject());
    QVERIFY(insight);
    QCOMPARE(insight->status, status);
    QCOMPARE(insight->derailments.size(), 1);
    QCOMPARE(insight->questions, QStringList {u"How long should Copy take?"_s});
    QVERIFY(!insight->recommendations.isEmpty());

    // No user token (the public key alone), a body without a project, a workspace not theirs.
    QCOMPARE(postProjectInsights(f, {}, insightPayload(f.studioId, 1, 1)).status, 401);
    QJsonObject noProject = insightPayload(f.studioId, 1, 1);
    noProject.remove(u"project"_s);
    QCOMPARE(postProjectInsights(f, accessToken(f), noProject).status, 400);
    f.auth.createUser(u"cy@example.com"_s);
    f.signIn(u"cy@example.com"_s);
    QCOMPARE(postProjectInsights(f, accessToken(f), insightPayload(f.studioId, 1, 1)).status, 403);
}

void ProjectPageTest::insightCacheAndRefresh()
{
    ProjectPageFixture f;
    f.signIn();
    f.track(f.task(u"Homepage layout"_s), f.auth.clock().now().addSecs(-3600), 1);
    auto page = f.page();
    QSignalSpy requests(page->insightService(), &ProjectInsightService::requestStarted);
    page->loadInsight();
    // Refresh while the load's request runs sends nothing.
    page->refreshInsight();
    QTRY_VERIFY(page->insight().value(u"hasInsight"_s).toBool());
    QCOMPARE(requests.size(), 1);
    QCOMPARE(page->insight().value(u"statusTitle"_s).toString(), u"Needs estimate"_s);
    QVERIFY(f.auth.settings().data(ProjectAIInsightCache::key(f.website->id())));

    // A new page within the day shows the cached verdict and asks nothing; 23 hours on as well.
    const auto visit = [&f](qint64 secondsLater) {
        f.auth.clock().advance(secondsLater * 1000);
        auto again = f.page();
        QSignalSpy sent(again->insightService(), &ProjectInsightService::requestStarted);
        again->loadInsight();
        const bool shown = again->insight().value(u"hasInsight"_s).toBool();
        [&] { QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network())); }();
        return std::pair {shown, sent.size()};
    };
    QCOMPARE(visit(0), std::pair(true, qsizetype(0)));
    QCOMPARE(visit(23 * 3600), std::pair(true, qsizetype(0)));
    // Exactly a day after it was made the verdict is stale: shown, and asked again.
    QCOMPARE(visit(3600), std::pair(true, qsizetype(1)));

    // Refresh always asks.
    page->refreshInsight();
    QTRY_COMPARE(requests.size(), 2);
    QTRY_VERIFY(!page->insight().value(u"loading"_s).toBool());
}

void ProjectPageTest::insightFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addRow("server error body")
        << 500 << QByteArray(R"({"error":"model overloaded"})") << uR"({"error":"model overloaded"})"_s;
    QTest::addRow("not text") << 502 << QByteArray("\xff\xfe") << u"Insight request failed"_s;
    QTest::addRow("missing questions")
        << 200
        << QByteArray(
               R"({"insight":{"status":"watch","summary":"s","risks":[],"derailments":[],"recommendations":[]}})")
        << u"The insight could not be read: a member is missing."_s;
}

void ProjectPageTest::insightFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    ProjectPageFixture f;
    f.signIn();
    LoopbackHttpResponder responder;
    responder.setResponseFor("project-insights", status, body);
    auto scripted = scriptedClient(f, responder);
    ProjectDetailModel::Services services = f.services();
    services.backend = scripted.get();

    // Without a cached verdict: the written summary and "AI unavailable".
    ProjectDetailModel page(*f.website, services);
    page.loadInsight();
    QTRY_VERIFY(!page.insight().value(u"loading"_s).toBool());
    QCOMPARE(page.insight().value(u"hasInsight"_s).toBool(), false);
    QCOMPARE(page.insight().value(u"errorText"_s).toString(), u"AI unavailable: "_s + error);
    QVERIFY(page.insight().value(u"summary"_s).toString().startsWith(u"No project estimate"_s));

    // With a stale one: it stays, with "Refresh unavailable".
    const ProjectAIInsight kept {u"on_track"_s, u"Earlier"_s, {}, {}, {}, {}};
    f.auth.settings().setValue(ProjectAIInsightCache::key(f.website->id()),
        ProjectAIInsightCache {kept, f.auth.clock().now().addDays(-2)}.encode());
    ProjectDetailModel stale(*f.website, services);
    stale.loadInsight();
    QTRY_VERIFY(!stale.insight().value(u"loading"_s).toBool());
    QCOMPARE(stale.insight().value(u"summary"_s).toString(), u"Earlier"_s);
    QCOMPARE(stale.insight().value(u"errorText"_s).toString(), u"Refresh unavailable: "_s + error);

    // A project without a workspace sends nothing.
    const qsizetype sent = responder.requests().size();
    f.website->setWorkspaceId(std::nullopt);
    ProjectDetailModel loose(*f.website, services);
    loose.refreshInsight();
    QCOMPARE(loose.insight().value(u"errorText"_s).toString(),
        u"AI unavailable: Sync this project to a workspace to generate AI insights."_s);
    QVERIFY(EventLoopWaits::settleNetwork(*scripted->network()));
    QCOMPARE(responder.requests().size(), sent);
}

void ProjectPageTest::projectChangeKeepsStateApart()
{
    ProjectPageFixture f;
    f.signIn();
    Project *other = f.addProject(u"Brand Refresh"_s, f.acme);
    ProjectInsightService service(&f.auth.client(), &f.auth.settings(), &f.auth.clock());
    const auto payloadOf = [&f](const QString &name) {
        QJsonObject payload = insightPayload(f.studioId, 0, 1);
        payload.insert(u"project"_s, QJsonObject {{u"name"_s, name}});
        return [payload]() -> std::optional<QJsonObject> { return payload; };
    };
    service.setProject(f.website->id(), payloadOf(u"Website Redesign"_s));
    service.refresh();
    QVERIFY(service.isLoading());
    // B starts empty and not loading, so its own request goes out at once.
    service.setProject(other->id(), payloadOf(u"Brand Refresh"_s));
    QVERIFY(!service.isLoading());
    QCOMPARE(service.insight(), std::nullopt);
    QSignalSpy requests(&service, &ProjectInsightService::requestStarted);
    service.refresh();
    QCOMPARE(requests.size(), 1);
    QTRY_VERIFY(f.auth.settings().data(ProjectAIInsightCache::key(f.website->id())));
    QTRY_VERIFY(service.insight());
    QVERIFY(service.insight()->summary.startsWith(u"Brand Refresh"_s));
    // A's late answer went to A's cache only.
    const auto cachedA
        = ProjectAIInsightCache::decode(*f.auth.settings().data(ProjectAIInsightCache::key(f.website->id())));
    QVERIFY(cachedA->insight.summary.startsWith(u"Website Redesign"_s));
}

void ProjectPageTest::closedWhileRenewingSendsNothing()
{
    ProjectPageFixture f;
    f.signIn();
    // An expired stored session: the request first renews it over the network.
    QJsonObject stored = f.auth.client().auth().currentSession()->toJson();
    stored.insert(u"expires_at"_s, QDateTime::currentSecsSinceEpoch() - 60);
    // The renewal answers with a session the local backend gave.
    QNetworkAccessManager network;
    QNetworkRequest grant(QUrl(f.auth.backend().url().toString() + u"/auth/v1/token?grant_type=password"_s));
    grant.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    grant.setRawHeader("apikey", f.auth.client().anonKey().toUtf8());
    QNetworkReply *granted = network.post(grant, R"({"email":"ann@example.com","password":"password1"})");
    QSignalSpy grantedDone(granted, &QNetworkReply::finished);
    QVERIFY(grantedDone.wait(10000));
    LoopbackHttpResponder responder;
    responder.setResponseFor("token", 200, granted->readAll());
    granted->deleteLater();
    responder.setResponseFor("project-insights", 200, insightAnswer(u"Late"_s));
    auto store = std::make_shared<InMemorySessionStore>();
    awaitBlocking(
        store->save(u"supabase.auth.token"_s, QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    SupabaseClient client(responder.url(QString()), f.auth.client().anonKey(), SupabaseClientOptions {store});

    const auto payload = [&f] { return std::optional(insightPayload(f.studioId, 0, 1)); };
    auto *closed = new ProjectInsightService(&client, &f.auth.settings(), &f.auth.clock());
    closed->setProject(f.website->id(), payload);
    closed->refresh();
    delete closed;
    // Once the session is renewed, a page still open asks; when its answer is kept, the closed
    // one's request would have gone out before it.
    QTRY_VERIFY(client.auth().currentSession()
        && client.auth().currentSession()->expiresAt > QDateTime::currentSecsSinceEpoch());
    Project *other = f.addProject(u"Brand Refresh"_s, f.acme);
    ProjectInsightService open(&client, &f.auth.settings(), &f.auth.clock());
    open.setProject(other->id(), payload);
    open.refresh();
    QTRY_VERIFY(f.auth.settings().data(ProjectAIInsightCache::key(other->id())));
    qsizetype asked = 0;
    for (const LoopbackHttpResponder::Request &sent : responder.requests())
        asked += sent.path.contains("project-insights") ? 1 : 0;
    QCOMPARE(asked, 1);
    QVERIFY(!f.auth.settings().data(ProjectAIInsightCache::key(f.website->id())));
}

void ProjectPageTest::payloadSendsLocalDays_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("today");
    // 2026-03-10 16:30 UTC is already the 11th in Tokyo, still the 10th in Los Angeles.
    QTest::addRow("east of UTC") << QByteArray("Asia/Tokyo") << u"2026-03-11"_s;
    QTest::addRow("west of UTC") << QByteArray("America/Los_Angeles") << u"2026-03-10"_s;
}

void ProjectPageTest::payloadSendsLocalDays()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, today);
    ProjectPageFixture f;
    f.zone = QTimeZone(zone);
    f.auth.clock().setNow(QDateTime(QDate(2026, 3, 10), QTime(16, 30), QTimeZone::utc()));
    f.signIn();
    f.website->setClient(nullptr);
    const QUuid line = QUuid::createUuid();
    ProjectEstimate *estimate = f.context().insert(ProjectEstimate::make({.project = f.website}));
    ProjectEstimateCategoryBudget budget;
    budget.lineItemId = line;
    budget.categoryName = u"Design"_s;
    budget.hours = 6;
    EstimateBudgets::storeCategoryBudgets(*estimate, {budget});
    EstimateBudgets::storeMilestones(*estimate,
        {{QUuid::createUuid(), u"Beta"_s, QDateTime(QDate(2026, 3, 20), QTime(0, 0), f.zone), std::nullopt,
            {line}, {}}});
    f.track(f.task(u"Copy"_s), f.auth.clock().now().addSecs(-600), 0.5);

    LoopbackHttpResponder responder;
    responder.setResponseFor("project-insights", 200, insightAnswer(u"fine"_s));
    auto scripted = scriptedClient(f, responder);
    ProjectDetailModel::Services services = f.services();
    services.backend = scripted.get();
    ProjectDetailModel page(*f.website, services);
    page.refreshInsight();
    QTRY_VERIFY(page.insight().value(u"hasInsight"_s).toBool());
    // Four of the five risks show.
    QCOMPARE(page.insight()
                 .value(u"lists"_s)
                 .toList()
                 .constFirst()
                 .toMap()
                 .value(u"items"_s)
                 .toStringList()
                 .size(),
        4);

    const LoopbackHttpResponder::Request &sent = responder.requests().constFirst();
    QCOMPARE(sent.headers.value("x-auth-token"), accessToken(f));
    QCOMPARE(sent.headers.value("authorization"), "Bearer " + f.auth.client().anonKey().toUtf8());
    const QJsonObject json = QJsonDocument::fromJson(sent.body).object();
    QCOMPARE(json.value(u"workspace_id"_s).toString(), f.studioId.toString(QUuid::WithoutBraces).toUpper());
    QCOMPARE(json.value(u"project"_s).toObject().value(u"client"_s).toString(), QString());
    QCOMPARE(json.value(u"project"_s).toObject().value(u"estimated_hours"_s).toDouble(), 6.0);
    const QJsonArray series = json.value(u"time_series"_s).toArray();
    QCOMPARE(series.size(), 7);
    QCOMPARE(series.last().toObject().value(u"date"_s).toString(), today);
    QCOMPARE(series.last().toObject().value(u"hours"_s).toDouble(), 0.5);
    QCOMPARE(series.first().toObject().value(u"hours"_s).toDouble(), 0.0);
    const QJsonObject task = json.value(u"tasks"_s).toArray().at(1).toObject();
    QVERIFY(task.value(u"estimated_hours"_s).isNull());
    QVERIFY(task.value(u"stage"_s).isNull());
    QCOMPARE(task.value(u"actual_hours"_s).toDouble(), 0.5);
    const QJsonObject milestone = json.value(u"milestones"_s).toArray().first().toObject();
    QCOMPARE(milestone.value(u"target_date"_s).toString(), u"2026-03-20"_s);
    QCOMPARE(milestone.value(u"remaining_hours"_s).toDouble(), 5.5);
    QCOMPARE(json.value(u"unmapped_tasks"_s).toArray(), QJsonArray {u"Copy"_s});
}

void ProjectPageTest::rolesShapeThePage()
{
    ProjectPageFixture f;
    f.signIn(ProjectPageFixture::boEmail);
    f.track(f.task(u"Homepage layout"_s), f.auth.clock().now().addSecs(-7200), 1.5);
    auto member = f.page();
    QVERIFY(!member->canManage());
    QCOMPARE(member->metrics().size(), 1);
    QCOMPARE(member->metrics().constFirst().toMap().value(u"value"_s).toString(), u"0/3"_s);
    QVERIFY(!member->insight().value(u"shown"_s).toBool());
    QSignalSpy asked(member->insightService(), &ProjectInsightService::requestStarted);
    member->loadInsight();
    member->importEstimate();
    member->editProject();
    QCOMPARE(asked.size(), 0);
    QVERIFY(!member->showEstimateIngestSheet());
    QCOMPARE(f.editRequests, 0);

    f.signIn();
    auto owner = f.page();
    QStringList values;
    for (const QVariant &card : owner->metrics())
        values << card.toMap().value(u"title"_s).toString() + u'='
                + card.toMap().value(u"value"_s).toString();
    QCOMPARE(values,
        (QStringList {u"Estimated=\u2014"_s, u"Actual=1.5h"_s, u"Variance=No estimate"_s, u"Tasks=0/3"_s}));
    QCOMPARE(owner->metrics().at(2).toMap().value(u"tone"_s).toString(), u"secondary"_s);
    QCOMPARE(owner->header().value(u"clientName"_s).toString(), u"Acme"_s);
    owner->editProject();
    owner->addTask();
    QCOMPARE(f.editRequests, 1);
    QCOMPARE(f.newTaskRequests, 1);

    // Time tracked anywhere refreshes the page.
    f.track(f.task(u"Copy"_s), f.auth.clock().now().addSecs(-600), 0.5);
    QCOMPARE(owner->metrics().at(1).toMap().value(u"value"_s).toString(), u"2.0h"_s);
}

void ProjectPageTest::onlyLocalTasksAreDeleted()
{
    ProjectPageFixture f;
    f.signIn();
    TaskItem *synced = f.task(u"Homepage layout"_s);
    synced->setSupabaseId(synced->id());
    TaskItem *local = f.task(u"Copy"_s);
    f.track(local, f.auth.clock().now().addSecs(-3600), 1);
    auto page = f.page();
    const QVariantList rows = page->tasks();
    QCOMPARE(rows.at(0).toMap().value(u"canDelete"_s).toBool(), false);
    QCOMPARE(rows.at(1).toMap().value(u"canDelete"_s).toBool(), true);

    // The backend holds the synced task: a pull would bring it back without its entries.
    page->requestDeleteTask(synced->id().toString());
    QVERIFY(!page->showDeleteTaskConfirm());

    page->requestDeleteTask(local->id().toString());
    QVERIFY(page->showDeleteTaskConfirm());
    QCOMPARE(page->deleteTaskMessage(), u"Delete \"Copy\"? This will remove all associated time entries."_s);
    page->cancelDeleteTask();
    QVERIFY(f.task(u"Copy"_s));
    page->requestDeleteTask(local->id().toString());
    page->confirmDeleteTask();
    QVERIFY(!f.task(u"Copy"_s));
    QCOMPARE(f.context().fetch<TimeEntry>().size(), size_t(0));
    QCOMPARE(page->tasks().size(), 2);
    QCOMPARE(page->actualHours(), 0.0);
}

void ProjectPageTest::mappingCards()
{
    ProjectPageFixture f;
    f.signIn();
    auto unsynced = f.page();
    QVERIFY(!unsynced->linearCard()->isShown());
    QVERIFY(!unsynced->asanaCard()->isShown());

    const QUuid backendId = QUuid::createUuid();
    f.website->setSupabaseId(backendId);
    auto page = f.page();
    ProjectMappingCard &linear = *page->linearCard();
    QVERIFY(linear.isShown() && !linear.isConnected() && !linear.isMapped());
    QCOMPARE(
        linear.connectHint(), u"Connect Linear from Workspace → Integrations before mapping this project."_s);

    f.work.keepPublishedStates = true;
    f.work.connect(WorkManagementProvider::Linear);
    WorkManagementExternalProject web {u"lin-1"_s, u"Web"_s, std::nullopt,
        WorkManagementExternalTeamList {{{u"t1"_s, u"Core"_s, std::nullopt}}}};
    WorkManagementExternalProject app {u"lin-2"_s, u"App"_s, u"started"_s, std::nullopt};
    f.work.publishProjects(WorkManagementProvider::Linear, {web, app});
    f.work.publishLinks(
        WorkManagementProvider::Linear, {{u"link-1"_s, backendId, u"lin-1"_s, u"Web"_s, u"Core"_s, {}}});
    linear.load();
    QTRY_COMPARE(linear.selectedId(), u"lin-1"_s);
    QVERIFY(linear.isMapped());
    QCOMPARE(linear.saveLabel(), u"Update"_s);
    QCOMPARE(linear.mappedCaption(), u"Mapped to Web · Core."_s);
    QStringList labels;
    for (const QVariant &option : linear.options())
        labels << option.toMap().value(u"label"_s).toString();
    QCOMPARE(labels, (QStringList {u"Web"_s, u"Web · Core"_s, u"App · started"_s}));

    // Removing: the badge turns, the picker keeps the project, one click maps it again.
    linear.remove();
    QTRY_VERIFY(!linear.isMapped());
    QCOMPARE(linear.selectedId(), u"lin-1"_s);
    QCOMPARE(linear.saveLabel(), u"Connect"_s);
    QVERIFY(linear.canSave());
    linear.setSelectedId(u"lin-2"_s);
    f.work.holdLinkSaves = true;
    linear.save();
    QVERIFY(linear.isSaving() && !linear.canSave());
    f.work.release();
    QTRY_VERIFY(!linear.isSaving());
    QVERIFY(linear.isMapped());
    QCOMPARE(f.work.savedLinks, QStringList {u"lin-2"_s});

    // Errors go to the card they name; others to both.
    f.work.failWith(u"Asana token expired"_s);
    QCOMPARE(linear.errorText(), QString());
    QCOMPARE(page->asanaCard()->errorText(), u"Asana token expired"_s);
    f.work.failWith(u"Network down"_s);
    QCOMPARE(linear.errorText(), u"Network down"_s);
    QCOMPARE(page->asanaCard()->errorText(), u"Network down"_s);

    // A member sees the mapping but neither saves nor removes it.
    f.work.holdLinkSaves = false;
    f.signIn(ProjectPageFixture::boEmail);
    QVERIFY(linear.isMapped());
    QVERIFY(!linear.canSave());
    QVERIFY(!linear.canRemove());
    linear.remove();
    EventLoopWaits::runDueEvents();
    QVERIFY(linear.isMapped());
}

void ProjectPageTest::mappingFlags()
{
    ProjectPageFixture f;
    f.signIn();
    f.website->setSupabaseId(QUuid::createUuid());
    auto page = f.page();
    QVERIFY(page->linearCard()->isShown() && page->asanaCard()->isShown());
    f.setFlag(u"asana_integration"_s, false);
    QVERIFY(page->linearCard()->isShown());
    QVERIFY(!page->asanaCard()->isShown());
    f.setFlag(u"external_project_linking"_s, false);
    QVERIFY(!page->linearCard()->isShown());
}

void ProjectPageTest::projectListSheet()
{
    ProjectPageFixture f;
    f.website->setDefaultRate(Decimal::fromString(u"92.5"));
    Project *elsewhere = f.context().insert(
        Project::make({.workspaceId = QUuid::createUuid(), .name = u"Another account"_s}));
    elsewhere->setDefaultRate(Decimal::fromString(u"0"));
    f.context().save(u"fixture"_s);
    f.context().insert(
        WorkspaceInvoiceSettings::make({.workspaceId = f.studioId, .defaultCurrency = u"EUR"_s}));
    f.context().save(u"fixture"_s);
    ProjectManagementModel sheet(f.context(), f.auth.controller(), f.auth.clock(), f.environment.get());
    const auto rowsText = [&sheet] {
        QStringList rows;
        for (const QVariant &row : sheet.projects()) {
            const QVariantMap map = row.toMap();
            rows << map.value(u"name"_s).toString() + u'|' + map.value(u"taskCountText"_s).toString() + u'|'
                    + map.value(u"rateText"_s).toString()
                    + (map.value(u"isArchived"_s).toBool() ? u"|archived"_s : QString());
        }
        return rows;
    };
    // Signed out: every local project, rates with no workspace currency to read.
    QCOMPARE(rowsText(),
        (QStringList {u"Another account|0 task(s)|$0/hr"_s, u"Website Redesign|3 task(s)|$92.5/hr"_s}));
    f.auth.clock().advance(5000);
    sheet.toggleArchived(f.website->id().toString());
    QVERIFY(f.website->isArchived());
    QCOMPARE(f.website->updatedAt(), f.auth.clock().now());
    QCOMPARE(f.website->tasks().size(), 3);
    sheet.newProject();
    QVERIFY(sheet.drawer()->isOpen());
    sheet.drawer()->close();

    // Signed in: the workspace's projects, its currency, nothing changes here.
    f.signIn();
    QCOMPARE(rowsText(), (QStringList {u"Website Redesign|3 task(s)|€92.5/hr|archived"_s}));
    sheet.toggleArchived(f.website->id().toString());
    QVERIFY(f.website->isArchived());
    sheet.newProject();
    sheet.editProject(f.website->id().toString());
    QVERIFY(!sheet.drawer()->isOpen());
}

QTEST_MAIN(ProjectPageTest)
#include "tst_projectpage.moc"
