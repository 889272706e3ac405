// One request, or one socket, must not stall everyone else: a select that fans out over embeddings,
// and a socket holding thousands of channels. Loopback only, bounded in count and time.
#include "LocalBackendFixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

QNetworkRequest requestFor(LocalBackendFixture &f, const QString &pathAndQuery, const QString &token = {})
{
    QNetworkRequest request(QUrl(f.backend().url().toString() + pathAndQuery));
    request.setRawHeader("apikey", LocalBackendFixture::anonKey);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

/// Milliseconds the other user's note takes to be written, the middle of five tries.
qint64 medianWriteMs(LocalBackendFixture &f, const QString &token)
{
    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Reply written
            = f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Note %1"_s.arg(i)}}, token);
        times.append(written.status == 201 ? timer.elapsed() : 100000);
    }
    std::sort(times.begin(), times.end());
    return times.at(2);
}

} // namespace

class LocalBackendLoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fanOutIsBoundedAndOthersAreAnswered();
    void embeddingHoldsOnlySoManyRows();
    void channelsPerSocketAreCappedAndWritesStayFast();
};

void LocalBackendLoadTest::fanOutIsBoundedAndOthersAreAnswered()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.readTimeLimitMs = LocalBackendSettings().readTimeLimitMs;
    LocalBackendFixture f(settings);
    const QJsonObject ann = f.signUp(u"ann@example.com"_s);
    const QString token = LocalBackendFixture::accessToken(ann);
    const QString workspace = f.createWorkspace(ann, u"Studio"_s);
    QJsonArray clients;
    for (int i = 0; i < 40; ++i)
        clients.append(QJsonObject {{u"workspace_id"_s, workspace}, {u"name"_s, u"Client %1"_s.arg(i)}});
    QCOMPARE(f.post(u"/rest/v1/clients"_s, clients, token).status, 201);

    // Seven levels, each client's workspace embedding its 40 clients again: 40^4 rows unbounded.
    QString select = u"id"_s;
    for (int level = 0; level < 7; ++level)
        select = (level % 2 == 0 ? u"id,workspaces(%1)"_s : u"id,clients(%1)"_s).arg(select);
    QNetworkAccessManager network;
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *fanOut = network.get(requestFor(f, u"/rest/v1/clients?select="_s + select, token));
    QNetworkReply *health = network.get(requestFor(f, u"/auth/v1/health"_s));
    qint64 healthMs = -1;
    QObject::connect(health, &QNetworkReply::finished, [&] { healthMs = timer.elapsed(); });
    QSignalSpy fanOutDone(fanOut, &QNetworkReply::finished);
    QVERIFY(fanOutDone.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(healthMs >= 0, 5000);
    QVERIFY2(healthMs < 1000, qPrintable(u"health answered after %1 ms"_s.arg(healthMs)));
    QVERIFY2(timer.elapsed() < 3000, qPrintable(u"the fan-out ran %1 ms"_s.arg(timer.elapsed())));

    // A bound was hit and is answered as PostgREST answers an error.
    const int status = fanOut->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject error = QJsonDocument::fromJson(fanOut->readAll()).object();
    QVERIFY2(status == 400 || status == 500, qPrintable(QString::number(status)));
    QVERIFY(QStringList({u"54000"_s, u"57014"_s}).contains(error.value(u"code"_s).toString()));
    for (const QString &key : {u"message"_s, u"details"_s, u"hint"_s})
        QVERIFY(error.contains(key));
    delete fanOut;
    delete health;

    // The backend goes on answering, and a read within the bounds still works.
    const Reply within = f.get(u"/rest/v1/clients?select=id,workspaces(id,name)"_s, token);
    QVERIFY2(within.status == 200, within.body.constData());
    QCOMPARE(within.array().size(), 40);
}

void LocalBackendLoadTest::embeddingHoldsOnlySoManyRows()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.maxEmbeddedRows = 10;
    LocalBackendFixture f(settings);
    const QJsonObject ann = f.signUp(u"ann@example.com"_s);
    const QString token = LocalBackendFixture::accessToken(ann);
    const QString workspace = f.createWorkspace(ann, u"Studio"_s);
    QJsonArray clients;
    for (int i = 0; i < 11; ++i)
        clients.append(QJsonObject {{u"workspace_id"_s, workspace}, {u"name"_s, u"Client %1"_s.arg(i)}});
    QCOMPARE(f.post(u"/rest/v1/clients"_s, clients, token).status, 201);
    const Reply embedded = f.get(u"/rest/v1/workspaces?select=id,clients(id)"_s, token);
    QCOMPARE(embedded.status, 400);
    QCOMPARE(embedded.object().value(u"code"_s).toString(), u"54000"_s);
    QCOMPARE(f.get(u"/rest/v1/clients?select=id"_s, token).array().size(), 11);
}

void LocalBackendLoadTest::channelsPerSocketAreCappedAndWritesStayFast()
{
    LocalBackendFixture f;
    const QString annToken = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    const QString bobToken = LocalBackendFixture::accessToken(f.signUp(u"bob@example.com"_s));

    QWebSocket socket;
    int replies = 0;
    int refused = 0;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.value(u"event"_s).toString() != u"phx_reply"_s)
            return;
        ++replies;
        const QJsonObject payload = message.value(u"payload"_s).toObject();
        if (payload.value(u"status"_s).toString() == u"error"_s
            && payload.value(u"response"_s).toObject().value(u"reason"_s).toString()
                == u"Too many channels"_s)
            ++refused;
    });
    QSignalSpy connected(&socket, &QWebSocket::connected);
    socket.open(QUrl(u"ws://127.0.0.1:%1/realtime/v1/websocket?apikey=%2&vsn=1.0.0"_s.arg(f.backend().port())
                         .arg(QString::fromLatin1(LocalBackendFixture::anonKey))));
    QVERIFY(connected.wait(5000));
    constexpr int channels = 5000;
    const QJsonObject binding {{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"notes"_s}};
    for (int i = 0; i < channels; ++i) {
        const QJsonObject payload {{u"access_token"_s, annToken},
            {u"config"_s, QJsonObject {{u"postgres_changes"_s, QJsonArray {binding}}}}};
        const QJsonObject frame {{u"topic"_s, u"realtime:load-%1"_s.arg(i)}, {u"event"_s, u"phx_join"_s},
            {u"payload"_s, payload}, {u"ref"_s, QString::number(i)}, {u"join_ref"_s, QString::number(i)}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(replies, channels, 20000);
    const int joined = channels - refused;
    QCOMPARE(joined, f.backend().settings().maxChannelsPerSocket);

    // Another user's writes are not held up by the subscriber's channels.
    const qint64 median = medianWriteMs(f, bobToken);
    QVERIFY2(median < 50, qPrintable(u"another user's write took %1 ms"_s.arg(median)));
    // Nor the subscriber's own, which reach every channel joined.
    QCOMPARE(f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Mine"_s}}, annToken).status, 201);
    QElapsedTimer health;
    health.start();
    QCOMPARE(f.get(u"/auth/v1/health"_s, {}).status, 200);
    QVERIFY(health.elapsed() < 1000);
}

QTEST_GUILESS_MAIN(LocalBackendLoadTest)
#include "tst_localbackend_load.moc"
