// The AI delivery brief: ReportInsightsService against the local backend's "report-insights"
// (the brief, its cache key, reuse, other workspaces and users, calls that overlap) and against
// scripted responders (every status, the time-out on the program's clock, what is sent).
#include "AwaitBlocking.h"
#include "EditorFixture.h"
#include "EventLoopWaits.h"
#include "HoldingHttpProxy.h"
#include "LoopbackHttpResponder.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "reports/insights/ReportInsightsService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString noRisks = u"No delivery risks stand out for this week."_s;

/// The summary's request for the week of 14 to 20 December 2026 in `zone`, without evidence.
ReportInsightsRequest week(const QUuid &workspace, const QTimeZone &zone = QTimeZone::utc())
{
    ReportInsightsRequest request;
    request.period = u"week"_s;
    request.start = QDateTime(QDate(2026, 12, 14), QTime(0, 0), zone);
    request.end = request.start.addDays(7);
    request.workspaceId = workspace;
    request.workDays = u"1,1,1,1,1,1,1"_s;
    return request;
}

ReportMilestoneRiskContext betaMilestone(double remaining)
{
    return {u"Site"_s, u"Birchwood"_s, u"Beta"_s,
        QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc()), remaining, 4, 1, 2, 2};
}

/// A backend client at `url` with the fixture's signed-in session loaded.
std::unique_ptr<SupabaseClient> clientAt(EditorFixture &f, const QUrl &url)
{
    auto store = std::make_shared<InMemorySessionStore>();
    awaitBlocking(store->save(u"supabase.auth.token"_s,
        QJsonDocument(f.auth.client().auth().currentSession()->toJson()).toJson(QJsonDocument::Compact)));
    SupabaseClientOptions options;
    options.sessionStore = store;
    auto client = std::make_unique<SupabaseClient>(url, f.auth.client().anonKey(), options);
    // Read back from the store, as a launch has done before anything asks for a brief.
    awaitBlocking(client->auth().session());
    return client;
}

QString userPart(EditorFixture &f)
{
    return f.auth.client().auth().currentSession()->user.id.toString(QUuid::WithoutBraces);
}

QString lower(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

} // namespace

class ReportInsightsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void briefAndItsKey();
    void reuseAges_data();
    void reuseAges();
    void anotherUserAsksAgain();
    void newestCallSetsTheState();
    void answers_data();
    void answers();
    void timeOutOnTheProgramsClock();
    void unavailableBriefIsShownNotKept();
    void requestCarriesTheUsersDays();
    void noSessionSendsNothing();
};

void ReportInsightsTest::briefAndItsKey()
{
    EditorFixture f;
    f.signIn();
    ReportInsightsService service(&f.auth.client(), &f.auth.clock());
    service.setTimeZone(QTimeZone::utc());
    QSignalSpy sent(&service, &ReportInsightsService::requestStarted);

    ReportInsightsRequest request = week(f.studioId);
    service.fetchInsights(request);
    QCOMPARE(service.insightsState(), ReportInsightsState::loading());
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    const QString emptyKey
        = u"report_v8|%1|%2|reports|week|0|2026-12-14|2026-12-20||"_s.arg(lower(f.studioId), userPart(f));
    QCOMPARE(service.currentCacheKey(), emptyKey);
    QCOMPARE(sent.size(), 1);

    // Evidence: the brief names the signals; the same evidence again is the cached brief.
    request.milestoneRisks = {betaMilestone(10.04)};
    request.insights = ReportInsight::build(request.milestoneRisks, {}, {});
    service.fetchInsights(request);
    QTRY_COMPARE(service.insightsState().kind, ReportInsightsState::Kind::Loaded);
    const QString brief = service.insightsState().text;
    QVERIFY2(
        brief.startsWith(u"1 delivery signal stands out this week. At risk: Site is behind milestone pace"_s),
        qPrintable(brief));
    const QString evidenceKey = *service.currentCacheKey();
    QVERIFY(evidenceKey.endsWith(u"|Site~Birchwood~Beta~2026-12-19~10.0~4.0~1.0~2~2|"_s
        + request.insights.front().id + u"~atRisk~"_s + request.insights.front().evidence + u'~'
        + request.insights.front().recommendation));
    QCOMPARE(sent.size(), 2);

    // Neither an insight's title or kind nor the work week is evidence.
    request.insights.front().title = u"Renamed"_s;
    request.insights.front().kind = ReportInsightKind::ProjectPaceShift;
    request.workDays = u"0,1,1,1,1,1,0"_s;
    request.weekStartDay = 0;
    service.fetchInsights(request);
    QCOMPARE(service.insightsState(), ReportInsightsState::loaded(brief));
    QCOMPARE(service.currentCacheKey(), evidenceKey);
    QCOMPARE(sent.size(), 2);

    // 10.04 and 10.06 hours differ at one decimal.
    request.milestoneRisks = {betaMilestone(10.06)};
    service.fetchInsights(request);
    QVERIFY(service.currentCacheKey() != evidenceKey);
    QTRY_COMPARE(service.insightsState().kind, ReportInsightsState::Kind::Loaded);
    QCOMPARE(sent.size(), 3);

    // Another workspace is never the studio's brief: it asks, and the backend refuses.
    const QString strangerId = f.auth.createUser(u"cy@example.com"_s);
    ReportInsightsRequest elsewhere
        = week(QUuid::fromString(f.auth.createWorkspace(strangerId, u"Elsewhere"_s)));
    service.fetchInsights(elsewhere);
    QCOMPARE(service.insightsState(), ReportInsightsState::loading());
    QTRY_COMPARE(service.insightsState(),
        ReportInsightsState::error(u"Unable to generate insights. Try again later."_s));
    QCOMPARE(sent.size(), 4);
}

void ReportInsightsTest::reuseAges_data()
{
    QTest::addColumn<ReportInsightsSurface>("surface");
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<bool>("asksAgain");
    QTest::addRow("reports, just under 6 h") << ReportInsightsSurface::Reports << qint64(21599) << false;
    QTest::addRow("reports, 6 h") << ReportInsightsSurface::Reports << qint64(21600) << true;
    QTest::addRow("menu bar, just under 1 h") << ReportInsightsSurface::MenuBar << qint64(3599) << false;
    QTest::addRow("menu bar, 1 h") << ReportInsightsSurface::MenuBar << qint64(3600) << true;
    QTest::addRow("stamp in the future") << ReportInsightsSurface::Reports << qint64(-600) << false;
}

void ReportInsightsTest::reuseAges()
{
    QFETCH(ReportInsightsSurface, surface);
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, asksAgain);
    EditorFixture f;
    f.signIn();
    ReportInsightsService service(&f.auth.client(), &f.auth.clock());
    QSignalSpy sent(&service, &ReportInsightsService::requestStarted);
    ReportInsightsRequest request = week(f.studioId);
    request.surface = surface;
    service.fetchInsights(request);
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));

    if (ageSeconds >= 0)
        f.auth.clock().advance(ageSeconds * 1000);
    else
        f.auth.clock().setNow(f.auth.clock().now().addSecs(ageSeconds));
    service.fetchInsights(request);
    QCOMPARE(service.insightsState(),
        asksAgain ? ReportInsightsState::loading() : ReportInsightsState::loaded(noRisks));
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    QCOMPARE(sent.size(), asksAgain ? 2 : 1);
}

void ReportInsightsTest::anotherUserAsksAgain()
{
    // The same empty evidence, signed in as someone else: their own key and their own request.
    EditorFixture f;
    f.signIn();
    ReportInsightsService service(&f.auth.client(), &f.auth.clock());
    QSignalSpy sent(&service, &ReportInsightsService::requestStarted);
    service.fetchInsights(week(f.studioId));
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    const QString annKey = *service.currentCacheKey();

    awaitBlocking(f.auth.controller().signOut());
    f.signIn(EditorFixture::boEmail);
    service.fetchInsights(week(f.studioId));
    QVERIFY(service.currentCacheKey() != annKey);
    QVERIFY(service.currentCacheKey()->contains(userPart(f)));
    QCOMPARE(service.insightsState(), ReportInsightsState::loading());
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    QCOMPARE(sent.size(), 2);
}

void ReportInsightsTest::newestCallSetsTheState()
{
    EditorFixture f;
    f.signIn();
    HoldingHttpProxy proxy(f.auth.backend().url());
    std::unique_ptr<SupabaseClient> client = clientAt(f, proxy.url());
    ReportInsightsService service(client.get(), &f.auth.clock());
    QSignalSpy sent(&service, &ReportInsightsService::requestStarted);
    const ReportInsightsRequest quiet = week(f.studioId);
    ReportInsightsRequest risky = quiet;
    risky.milestoneRisks = {betaMilestone(12)};
    risky.insights = ReportInsight::build(risky.milestoneRisks, {}, {});

    // Two calls while the first is in flight: two requests, and only the second lands.
    proxy.hold("report-insights");
    service.fetchInsights(risky);
    QTRY_COMPARE(proxy.heldCount(), 1);
    service.fetchInsights(quiet);
    QTRY_COMPARE(sent.size(), 2);
    proxy.release();
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    QVERIFY(EventLoopWaits::settleNetwork(*client->network()));
    QCOMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    const QString quietKey = *service.currentCacheKey();

    // The first call's brief was never kept: asking for it again goes out. A cache hit meanwhile
    // cancels that fetch, whose answer then changes nothing.
    proxy.hold("report-insights");
    service.fetchInsights(risky);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(service.insightsState(), ReportInsightsState::loading());
    QTRY_COMPARE(proxy.heldCount(), 1);
    service.fetchInsights(quiet);
    QCOMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    proxy.release();
    QVERIFY(EventLoopWaits::settleNetwork(*client->network()));
    QCOMPARE(service.insightsState(), ReportInsightsState::loaded(noRisks));
    QCOMPARE(service.currentCacheKey(), quietKey);
    QCOMPARE(sent.size(), 3);
}

void ReportInsightsTest::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<ReportInsightsState>("state");
    QTest::addColumn<QString>("description"); // of the request's failure; empty for a brief

    const QString later = u"Unable to generate insights. Try again later."_s;
    QTest::addRow("200") << 200 << "{\"insights\":\"**Site** is slipping.\"}"_ba
                         << ReportInsightsState::loaded(u"Site is slipping."_s) << QString();
    QTest::addRow("201") << 201 << "{\"insights\":\"<b>Site</b> is slipping.\"}"_ba
                         << ReportInsightsState::loaded(u"<b>Site</b> is slipping."_s) << QString();
    QTest::addRow("202 without error")
        << 202 << "{}"_ba << ReportInsightsState::error(later) << u"Server error: Unexpected status: 202"_s;
    QTest::addRow("403 with error") << 403 << "{\"error\":\"Not a member\"}"_ba
                                    << ReportInsightsState::error(later) << u"Server error: Not a member"_s;
    QTest::addRow("401") << 401 << "{\"error\":\"ignored\"}"_ba
                         << ReportInsightsState::error(u"Sign in to get AI insights."_s)
                         << u"Sign in required to generate insights."_s;
    QTest::addRow("429") << 429 << QByteArray()
                         << ReportInsightsState::error(
                                u"Rate limit reached. Insights refresh automatically."_s)
                         << u"Rate limit reached. Insights refresh automatically."_s;
    QTest::addRow("503 not json") << 503 << "<html>busy</html>"_ba << ReportInsightsState::error(later)
                                  << u"Server error: Server error"_s;
    QTest::addRow("500 with error") << 500 << "{\"error\":\"model down\"}"_ba
                                    << ReportInsightsState::error(later) << u"Server error: model down"_s;
    QTest::addRow("200 without insights")
        << 200 << "{\"brief\":\"x\"}"_ba << ReportInsightsState::error(later)
        << u"Server error: Failed to parse response"_s;
    QTest::addRow("connection dropped")
        << 0 << QByteArray()
        << ReportInsightsState::error(u"Unable to generate insights. Check your connection."_s)
        << u"Network error: "_s;
}

void ReportInsightsTest::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(ReportInsightsState, state);
    QFETCH(QString, description);
    EditorFixture f;
    f.signIn();
    LoopbackHttpResponder responder;
    responder.setResponseFor("report-insights", status, body);
    std::unique_ptr<SupabaseClient> client = clientAt(f, responder.url(QString()));
    ReportInsightsService service(client.get(), &f.auth.clock());
    service.fetchInsights(week(f.studioId));
    QTRY_VERIFY(service.insightsState().kind != ReportInsightsState::Kind::Loading);
    QCOMPARE(service.insightsState(), state);

    try {
        const QString text = awaitBlocking(service.requestInsights(week(f.studioId), CancellationToken()));
        QVERIFY(description.isEmpty());
        QCOMPARE(text, state.text);
    } catch (const ReportInsightsError &error) {
        QVERIFY2(error.description().startsWith(description) && !description.isEmpty(),
            qPrintable(error.description()));
    }
}

void ReportInsightsTest::timeOutOnTheProgramsClock()
{
    EditorFixture f;
    f.signIn();
    QTcpServer silent; // takes the request and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
    std::unique_ptr<SupabaseClient> client
        = clientAt(f, QUrl(u"http://127.0.0.1:%1"_s.arg(silent.serverPort())));
    ReportInsightsService service(client.get(), &f.auth.clock());
    const int sleepers = f.auth.clock().sleepers();
    service.fetchInsights(week(f.studioId));
    QTRY_VERIFY(!held.isEmpty());
    QTRY_VERIFY(f.auth.clock().sleepers() > sleepers);

    f.auth.clock().advance(44000);
    EventLoopWaits::runDueEvents();
    QCOMPARE(service.insightsState(), ReportInsightsState::loading());
    f.auth.clock().advance(1000);
    QTRY_COMPARE(service.insightsState(),
        ReportInsightsState::error(u"Insight generation timed out. Try again later."_s));
}

void ReportInsightsTest::unavailableBriefIsShownNotKept()
{
    EditorFixture f;
    f.signIn();
    LoopbackHttpResponder responder;
    responder.setResponseFor(
        "report-insights", 200, "{\"insights\":\"The model is Temporarily Unavailable right now.\"}");
    std::unique_ptr<SupabaseClient> client = clientAt(f, responder.url(QString()));
    ReportInsightsService service(client.get(), &f.auth.clock());
    service.fetchInsights(week(f.studioId));
    QTRY_COMPARE(service.insightsState(),
        ReportInsightsState::loaded(u"The model is Temporarily Unavailable right now."_s));
    service.fetchInsights(week(f.studioId));
    QCOMPARE(service.insightsState(), ReportInsightsState::loading());
    QTRY_COMPARE(responder.requests().size(), 2);
}

void ReportInsightsTest::requestCarriesTheUsersDays()
{
    // A week in Tokyo starts on the 13th in UTC; an Arabic locale writes other digits. Neither
    // reaches the request.
    EditorFixture f;
    f.signIn();
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    LoopbackHttpResponder responder;
    responder.setResponseFor("report-insights", 200, "{\"insights\":\"Fine.\"}");
    std::unique_ptr<SupabaseClient> client = clientAt(f, responder.url(QString()));
    ReportInsightsService service(client.get(), &f.auth.clock());
    const QTimeZone tokyo("Asia/Tokyo");
    service.setTimeZone(tokyo);
    ReportInsightsRequest request = week(f.studioId, tokyo);
    request.milestoneRisks = {betaMilestone(2.25)};
    request.milestoneRisks.front().targetDate
        = QDateTime(QDate(2026, 12, 19), QTime(23, 30), QTimeZone::utc());
    request.insights = ReportInsight::build(request.milestoneRisks, {}, {});
    service.fetchInsights(request);
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::loaded(u"Fine."_s));
    QLocale::setDefault(previous);

    const LoopbackHttpResponder::Request &sent = responder.requests().constFirst();
    QCOMPARE(sent.method, "POST"_ba);
    QCOMPARE(sent.path, "/functions/v1/report-insights"_ba);
    QCOMPARE(sent.headers.value("authorization"), "Bearer " + f.auth.client().anonKey().toUtf8());
    QCOMPARE(sent.headers.value("apikey"), f.auth.client().anonKey().toUtf8());
    QCOMPARE(
        sent.headers.value("x-auth-token"), f.auth.client().auth().currentSession()->accessToken.toUtf8());
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    QCOMPARE(body.value(u"workspace_id"_s).toString(), lower(f.studioId));
    QCOMPARE(body.value(u"date_start"_s).toString(), u"2026-12-14"_s);
    QCOMPARE(body.value(u"date_end"_s).toString(), u"2026-12-20"_s);
    QCOMPARE(body.value(u"surface"_s).toString(), u"reports"_s);
    QCOMPARE(body.value(u"work_days"_s).toString(), u"1,1,1,1,1,1,1"_s);
    QCOMPARE(body.value(u"week_start_day"_s).toInt(), 1);
    const QJsonObject risk = body.value(u"milestone_risks"_s).toArray().first().toObject();
    QCOMPARE(risk.value(u"target_date"_s).toString(), u"2026-12-20"_s); // Tokyo's day
    QCOMPARE(risk.value(u"remaining_hours"_s).toDouble(), 2.3);
    const QJsonObject insight = body.value(u"deterministic_insights"_s).toArray().first().toObject();
    QCOMPARE(QStringList(insight.keys()),
        (QStringList {u"evidence"_s, u"kind"_s, u"recommendation"_s, u"severity"_s, u"title"_s}));
    QCOMPARE(insight.value(u"kind"_s).toString(), u"milestonePace"_s);
    QVERIFY(
        service.currentCacheKey()->contains(u"|2026-12-14|2026-12-20|Site~Birchwood~Beta~2026-12-20~2.2~"_s));

    // Without evidence neither list is sent.
    service.fetchInsights(week(f.studioId, tokyo));
    QTRY_COMPARE(responder.requests().size(), 2);
    const QJsonObject bare = QJsonDocument::fromJson(responder.requests().last().body).object();
    QVERIFY(!bare.contains(u"milestone_risks"_s));
    QVERIFY(!bare.contains(u"deterministic_insights"_s));
}

void ReportInsightsTest::noSessionSendsNothing()
{
    EditorFixture f;
    LoopbackHttpResponder responder;
    SupabaseClientOptions options;
    options.sessionStore = std::make_shared<InMemorySessionStore>();
    SupabaseClient signedOut(responder.url(QString()), f.auth.client().anonKey(), options);
    ReportInsightsService service(&signedOut, &f.auth.clock());
    service.fetchInsights(week(f.studioId));
    QTRY_COMPARE(service.insightsState(), ReportInsightsState::error(u"Sign in to get AI insights."_s));
    QVERIFY(service.currentCacheKey()->startsWith(u"report_v8|%1||reports|"_s.arg(lower(f.studioId))));
    QVERIFY(EventLoopWaits::settleNetwork(*signedOut.network()));
    QVERIFY(responder.requests().isEmpty());
}

QTEST_GUILESS_MAIN(ReportInsightsTest)
#include "tst_reportinsights.moc"
