// A client's AI insight: the local backend's "client-insights" (its answers to a caller with and
// without a token, outside the workspace, for a client not in it), and ClientInsightsService
// against it and against a scripted responder (its state, cache and late answers, and each
// failure's message).
#include "AwaitBlocking.h"
#include "EditorFixture.h"
#include "EventLoopWaits.h"
#include "LoopbackHttpResponder.h"
#include "clients/ClientInsightsService.h"
#include "localbackend/ColumnCodec.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct PostResult {
    int status = 0;
    QJsonObject body;
};

/// POSTs to the backend's function as the program does, with the given bearer.
PostResult postInsights(EditorFixture &f, const QByteArray &bearer, const QByteArray &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(f.auth.backend().url().toString() + u"/functions/v1/client-insights"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("apikey", f.auth.client().anonKey().toUtf8());
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer);
    QNetworkReply *reply = network.post(request, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(10000))
        return {};
    PostResult result {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
}

QByteArray insightBody(const QUuid &workspace, const QUuid &client)
{
    return QJsonDocument(QJsonObject {{u"workspace_id"_s, workspace.toString(QUuid::WithoutBraces)},
                             {u"client_id"_s, client.toString(QUuid::WithoutBraces)}})
        .toJson();
}

/// The fixture's client written to the backend, with an hour tracked yesterday.
QUuid syncedClient(EditorFixture &f, const QString &name)
{
    Client *client = f.addClient(name);
    TaskItem *task = f.addTask(u"Homepage"_s, f.addProject(u"Website"_s, client));
    awaitBlocking(f.sync->createTask(*task));
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    f.auth.backend().database().query(
        u"INSERT INTO time_entries (id, user_id, workspace_id, task_id, project_id, started_at, ended_at, "
        u"duration_seconds, is_billable) VALUES (?, ?, ?, ?, ?, ?, ?, 3600, 1)"_s,
        {QUuid::createUuid().toString(QUuid::WithoutBraces), f.annId.toString(QUuid::WithoutBraces),
            f.studioId.toString(QUuid::WithoutBraces), task->supabaseId()->toString(QUuid::WithoutBraces),
            task->project()->supabaseId()->toString(QUuid::WithoutBraces),
            localbackend::ColumnCodec::normalizeTimestamp(start.toString(Qt::ISODateWithMs)),
            localbackend::ColumnCodec::normalizeTimestamp(start.addSecs(3600).toString(Qt::ISODateWithMs))});
    return *client->supabaseId();
}

} // namespace

class ClientInsightsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backendFunctionAnswers();
    void serviceLoadsCachesAndDropsLateAnswers();
    void failuresSayWhatHappened_data();
    void failuresSayWhatHappened();
};

void ClientInsightsTest::backendFunctionAnswers()
{
    EditorFixture f;
    f.signIn();
    const QUuid acme = syncedClient(f, u"Acme"_s);
    const QByteArray token = f.auth.client().auth().currentSession()->accessToken.toUtf8();

    PostResult result = postInsights(f, token, insightBody(f.studioId, acme));
    QCOMPARE(result.status, 200);
    const QString text = result.body.value(u"insights"_s).toString();
    QVERIFY2(text.contains(u"1.0 hours were tracked for Acme"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Website took the most time"_s), qPrintable(text));
    // The open tasks of an archived project are not the client's open work.
    auto &db = f.auth.backend().database();
    const QString archived = QUuid::createUuid().toString(QUuid::WithoutBraces);
    db.query(u"INSERT INTO projects (id, workspace_id, client_id, name, color_hex, is_archived) "
             u"VALUES (?, ?, ?, 'Old site', '#000000', 1)"_s,
        {archived, f.studioId.toString(QUuid::WithoutBraces), acme.toString(QUuid::WithoutBraces)});
    db.query(u"INSERT INTO tasks (workspace_id, project_id, name) VALUES (?, ?, 'Leftover')"_s,
        {f.studioId.toString(QUuid::WithoutBraces), archived});
    const QString withArchived
        = postInsights(f, token, insightBody(f.studioId, acme)).body.value(u"insights"_s).toString();
    QVERIFY2(withArchived.contains(u"across 1 active project and 1 open task."_s), qPrintable(withArchived));

    // Without the user's token (the public key alone), with a broken body, outside the
    // workspace, and for a client the workspace does not hold.
    QCOMPARE(postInsights(f, f.auth.client().anonKey().toUtf8(), insightBody(f.studioId, acme)).status, 401);
    QCOMPARE(postInsights(f, {}, insightBody(f.studioId, acme)).status, 401);
    QCOMPARE(postInsights(f, token, "{\"workspace_id\": 5}").status, 400);
    QCOMPARE(postInsights(f, token, "not json").status, 400);
    const QString strangerId = f.auth.createUser(u"cy@example.com"_s);
    const QString elsewhere = f.auth.createWorkspace(strangerId, u"Elsewhere"_s);
    result = postInsights(f, token, insightBody(QUuid::fromString(elsewhere), acme));
    QCOMPARE(result.status, 403);
    QVERIFY(!result.body.value(u"error"_s).toString().isEmpty());
    QCOMPARE(postInsights(f, token, insightBody(f.studioId, QUuid::createUuid())).status, 404);
}

void ClientInsightsTest::serviceLoadsCachesAndDropsLateAnswers()
{
    EditorFixture f;
    f.signIn();
    const QUuid acme = syncedClient(f, u"Acme"_s);
    const QUuid beta = syncedClient(f, u"Beta"_s);
    ClientInsightsService service(&f.auth.client());
    QSignalSpy requests(&service, &ClientInsightsService::requestStarted);

    // A, then B before A answers: A's answer is neither shown nor kept.
    service.fetchInsights(acme, f.studioId, false);
    QCOMPARE(service.insightsState().kind, ClientInsightsState::Kind::Loading);
    service.fetchInsights(beta, f.studioId, false);
    QTRY_COMPARE(service.insightsState().kind, ClientInsightsState::Kind::Loaded);
    QVERIFY(service.insightsState().text.contains(u"Beta"_s));
    QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
    QVERIFY(service.insightsState().text.contains(u"Beta"_s));

    // Back to A: not cached, so asked; back to B: from the cache, no request.
    service.fetchInsights(acme, f.studioId, false);
    QTRY_VERIFY(service.insightsState().text.contains(u"Acme"_s));
    const qsizetype sent = requests.size();
    service.fetchInsights(beta, f.studioId, false);
    QVERIFY(service.insightsState().text.contains(u"Beta"_s));
    QCOMPARE(requests.size(), sent);

    // Refresh asks again; the reset leaves nothing to show.
    service.fetchInsights(beta, f.studioId, true);
    QCOMPARE(service.insightsState().kind, ClientInsightsState::Kind::Loading);
    QTRY_COMPARE(service.insightsState().kind, ClientInsightsState::Kind::Loaded);
    QCOMPARE(requests.size(), sent + 1);
    service.fetchInsights(acme, f.studioId, true);
    service.reset();
    QCOMPARE(service.insightsState(), ClientInsightsState::idle());
    QCOMPARE(service.currentClientId(), std::nullopt);
    QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
    QCOMPARE(service.insightsState(), ClientInsightsState::idle());

    // Signed out: no request under the public key.
    awaitBlocking(f.auth.controller().signOut());
    QTRY_VERIFY(!f.auth.client().auth().currentSession());
    service.fetchInsights(acme, f.studioId, true);
    QTRY_COMPARE(service.insightsState(),
        ClientInsightsState::error(u"Unable to generate insights. Please sign in and try again."_s));
}

void ClientInsightsTest::failuresSayWhatHappened_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addRow("rate limited")
        << 429 << QByteArray()
        << u"Unable to generate insights. Rate limit reached. Please try again later."_s;
    QTest::addRow("teapot") << 418 << QByteArray() << u"Unable to generate insights. Tap to retry."_s;
    QTest::addRow("server fault") << 500 << QByteArray("{\"error\":\"boom\"}")
                                  << u"Unable to generate insights. Tap to retry."_s;
    QTest::addRow("forbidden with text") << 403 << QByteArray("{\"error\":\"Not in this workspace\"}")
                                         << u"Unable to generate insights. Not in this workspace"_s;
    QTest::addRow("forbidden bare") << 403 << QByteArray() << u"Unable to generate insights. Access denied"_s;
    QTest::addRow("token refused") << 401 << QByteArray()
                                   << u"Unable to generate insights. Please sign in and try again."_s;
    QTest::addRow("no insights member")
        << 200 << QByteArray("{\"text\":\"x\"}") << u"Unable to generate insights. Tap to retry."_s;
    QTest::addRow("markup stays text")
        << 200 << QByteArray("{\"insights\":\"<b>**Bold**</b>\"}") << QString();
    QTest::addRow("no answer") << 0 << QByteArray()
                               << u"Unable to generate insights. Check your connection and tap to retry."_s;
}

void ClientInsightsTest::failuresSayWhatHappened()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    EditorFixture f;
    f.signIn();
    LoopbackHttpResponder responder;
    responder.setResponseFor("client-insights", status, body);
    auto store = std::make_shared<InMemorySessionStore>();
    awaitBlocking(store->save(u"supabase.auth.token"_s,
        QJsonDocument(f.auth.client().auth().currentSession()->toJson()).toJson(QJsonDocument::Compact)));
    SupabaseClient scripted(responder.url(QString()), f.auth.client().anonKey(), {store});
    ClientInsightsService service(&scripted);
    const QUuid client = QUuid::createUuid();
    service.fetchInsights(client, f.studioId, false);
    QTRY_VERIFY(service.insightsState().kind != ClientInsightsState::Kind::Loading);
    if (message.isEmpty())
        QCOMPARE(service.insightsState(), ClientInsightsState::loaded(u"<b>**Bold**</b>"_s));
    else
        QCOMPARE(service.insightsState(), ClientInsightsState::error(message));

    // What went out: the user's token, the public key, and the two ids in lower case.
    QVERIFY(!responder.requests().isEmpty());
    const LoopbackHttpResponder::Request &sent = responder.requests().constFirst();
    QCOMPARE(sent.headers.value("authorization"),
        "Bearer " + f.auth.client().auth().currentSession()->accessToken.toUtf8());
    QCOMPARE(sent.headers.value("apikey"), f.auth.client().anonKey().toUtf8());
    const QJsonObject json = QJsonDocument::fromJson(sent.body).object();
    QCOMPARE(json.size(), 2);
    QCOMPARE(json.value(u"client_id"_s).toString(), client.toString(QUuid::WithoutBraces).toLower());
}

QTEST_GUILESS_MAIN(ClientInsightsTest)
#include "tst_clientinsights.moc"
