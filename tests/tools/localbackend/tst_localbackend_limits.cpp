#include "LocalBackendFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>
#include <QWebSocket>

#include <memory>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

/// A client that talks raw HTTP, slowly or not at all.
struct RawClient {
    QTcpSocket socket;
    QByteArray received;

    explicit RawClient(quint16 port, const QByteArray &sent = {})
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(2000);
        if (!sent.isEmpty())
            socket.write(sent);
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

/// Nested embeddings of a note's parent, `depth` deep.
QString nestedSelect(int depth)
{
    return u"title,"_s + u"up:notes!parent_id("_s.repeated(depth) + u"title"_s + u")"_s.repeated(depth);
}

/// An or/and tree `depth` groups deep.
QString nestedLogic(int depth)
{
    QString open;
    for (int i = 0; i < depth - 1; ++i)
        open += i % 2 ? u"or("_s : u"and("_s;
    return u"or=("_s + open + u"title.eq.a,position.eq.1"_s + u")"_s.repeated(depth);
}

/// Milliseconds until the backend answers a plain read with 200, given at most `limitMs`.
qint64 millisecondsToServe(LocalBackendFixture &f, const QString &token, int limitMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    if (QTest::qWaitFor(
            [&] { return f.get(u"/rest/v1/notes?select=title"_s, token).status == 200; }, limitMs))
        return timer.elapsed();
    return limitMs;
}

} // namespace

/// Bad or hostile input gets a clear 4xx, and the server keeps serving everyone else.
class LocalBackendLimitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overNestedQueriesAreRefused_data();
    void overNestedQueriesAreRefused();
    void slowRequestsTimeOut();
    void connectionFloodIsCapped();
    void webSocketsAreCapped();
    void moneyPastItsRangeIsRefusedAndThePayPageHolds();
};

void LocalBackendLimitsTest::overNestedQueriesAreRefused_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::newRow("embedding 16 deep") << u"select="_s + nestedSelect(16) << 200;
    QTest::newRow("embedding 17 deep") << u"select="_s + nestedSelect(17) << 400;
    QTest::newRow("embedding 20000 deep")
        << u"select="_s + u"n("_s.repeated(20000) + u"*"_s + u")"_s.repeated(20000) << 400;
    QTest::newRow("groups 16 deep") << nestedLogic(16) << 200;
    QTest::newRow("groups 17 deep") << nestedLogic(17) << 400;
    QTest::newRow("groups 12000 deep") << nestedLogic(12000) << 400;
    QTest::newRow("negated groups 12000 deep") << u"not."_s + nestedLogic(12000) << 400;
}

void LocalBackendLimitsTest::overNestedQueriesAreRefused()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    LocalBackendFixture f;
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    QCOMPARE(f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"a"_s}}, token).status, 201);

    const Reply reply = f.get(u"/rest/v1/notes?"_s + query, token);
    QCOMPARE(reply.status, status);
    if (status == 400) {
        QCOMPARE(reply.object().value(u"code"_s).toString(), u"PGRST100"_s);
        QVERIFY(reply.object().value(u"details"_s).toString().contains(u"16"_s));
    }
    QVERIFY(millisecondsToServe(f, token) < 1000);
}

void LocalBackendLimitsTest::slowRequestsTimeOut()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.requestTimeoutMs = 300;
    settings.idleTimeoutMs = 600;
    LocalBackendFixture f(settings);
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    const quint16 port = f.backend().port();

    RawClient slowHead(port, "GET /rest/v1/notes HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    RawClient slowBody(
        port, "POST /rest/v1/notes HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"ti");
    RawClient idle(port);
    // The others are served while these crawl.
    QVERIFY(millisecondsToServe(f, token) < 1000);
    // A trickle does not keep a request alive: a line every 100 ms, for as long as it is let in.
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&slowHead] {
        if (!slowHead.closed())
            slowHead.socket.write("X-Trickle: 1\r\n");
    });
    trickle.start(100);

    QTRY_VERIFY_WITH_TIMEOUT(slowHead.closed() && slowBody.closed(), 5000);
    trickle.stop();
    QVERIFY(slowHead.received.startsWith("HTTP/1.1 408 "));
    QVERIFY(slowBody.received.startsWith("HTTP/1.1 408 "));
    QTRY_VERIFY_WITH_TIMEOUT(idle.closed(), 2000); // idle connections are closed without an answer
    QVERIFY(idle.received.isEmpty());
    QVERIFY(millisecondsToServe(f, token) < 1000);
}

void LocalBackendLimitsTest::connectionFloodIsCapped()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.maxConnections = 8;
    settings.requestTimeoutMs = 300;
    settings.idleTimeoutMs = 300;
    LocalBackendFixture f(settings);
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    // The sign-up's own connection goes idle and is closed.
    QTRY_COMPARE_WITH_TIMEOUT(f.backend().http().openConnections(), 0, 5000);

    // All of them connect before the server takes the first: 8 are admitted, 8 more are
    // answered 503, and the rest are cut off.
    std::vector<std::unique_ptr<RawClient>> flood;
    for (int i = 0; i < 32; ++i)
        flood.push_back(std::make_unique<RawClient>(f.backend().port(), "GET /rest/v1/notes HTTP/1.1\r\n"));
    const auto answered = [&](const QByteArray &status) {
        return std::count_if(flood.cbegin(), flood.cend(),
            [&](const auto &c) { return c->received.startsWith("HTTP/1.1 " + status + ' '); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(flood.cbegin(), flood.cend(), [](const auto &c) { return c->closed(); }), 3000);
    QCOMPARE(answered("503"), 8);
    QCOMPARE(answered("408"), 8);
    QVERIFY(millisecondsToServe(f, token) < 1000);
}

void LocalBackendLimitsTest::webSocketsAreCapped()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.maxWebSockets = 2;
    LocalBackendFixture f(settings);
    const QUrl url(u"ws://127.0.0.1:%1/realtime/v1/websocket?apikey=%2&vsn=1.0.0"_s.arg(f.backend().port())
                       .arg(QString::fromLatin1(LocalBackendFixture::anonKey)));
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    const auto open = [&] {
        sockets.push_back(std::make_unique<QWebSocket>());
        QWebSocket &socket = *sockets.back();
        QSignalSpy connected(&socket, &QWebSocket::connected);
        QSignalSpy failed(&socket, &QWebSocket::disconnected);
        socket.open(url);
        (void)QTest::qWaitFor([&] { return !connected.isEmpty() || !failed.isEmpty(); }, 3000);
        return !connected.isEmpty();
    };
    QVERIFY(open());
    QVERIFY(open());
    QVERIFY(!open());
    sockets.front()->close();
    QTRY_COMPARE(f.backend().http().openWebSockets(), 1);
    QVERIFY(open()); // a closed websocket frees its place
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    QVERIFY(millisecondsToServe(f, token) < 1000);
}

QTEST_GUILESS_MAIN(LocalBackendLimitsTest)
// An owner cannot store an invoice total or a payment past the money range through REST; the pay
// page of amounts at the range's edge adds them up, and of amounts stored before the range held
// says why it shows none instead of failing.
void LocalBackendLimitsTest::moneyPastItsRangeIsRefusedAndThePayPageHolds()
{
    LocalBackendFixture f;
    const QJsonObject owner = f.signUp(u"owner@example.com"_s);
    const QString token = LocalBackendFixture::accessToken(owner);
    const QString workspace = f.createWorkspace(owner, u"Studio"_s);
    const QString client = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.backend().database().query(
        u"INSERT INTO clients (id, workspace_id, name) VALUES (?, ?, 'Acme')"_s, {client, workspace});
    const auto addInvoice = [&](const QString &total) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const Reply added = f.post(u"/rest/v1/invoices"_s,
            QJsonObject {{u"id"_s, id}, {u"workspace_id"_s, workspace}, {u"client_id"_s, client},
                {u"invoice_number"_s, id.left(8)}, {u"status"_s, u"sent"_s}, {u"total"_s, total}},
            token);
        return std::pair {added, id};
    };
    const auto pay = [&](const QString &invoice, const QString &amount) {
        return f.post(u"/rest/v1/invoice_payments"_s,
            QJsonObject {{u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                {u"invoice_id"_s, invoice}, {u"amount"_s, amount},
                {u"paid_at"_s, u"2026-12-02T09:00:00.000Z"_s}},
            token);
    };
    const QString nines = u"99999999999999999999999999999999999999"_s;
    const auto [refused, unused] = addInvoice(nines);
    QCOMPARE(refused.status, 400);
    QCOMPARE(refused.object().value(u"code"_s).toString(), u"23514"_s);

    const auto [edge, edgeId] = addInvoice(u"999999999999999.99"_s);
    QCOMPARE(edge.status, 201);
    QCOMPARE(pay(edgeId, u"-"_s + nines).status, 400);
    QCOMPARE(pay(edgeId, u"-999999999999999.99"_s).status, 201);
    const Reply page = f.send("GET", u"/functions/v1/invoice-pay/"_s + edgeId, {}, {{"apikey", {}}});
    QCOMPARE(page.status, 200);
    QVERIFY2(page.body.contains("1999999999999999.98"), page.body.constData());

    // As a data folder from before the range kept them.
    f.backend().database().query(u"UPDATE invoices SET total = ? WHERE id = ?"_s, {nines.toLatin1(), edgeId});
    f.backend().database().query(u"UPDATE invoice_payments SET amount = ? WHERE invoice_id = ?"_s,
        {(u"-"_s + nines).toLatin1(), edgeId});
    const Reply old = f.send("GET", u"/functions/v1/invoice-pay/"_s + edgeId, {}, {{"apikey", {}}});
    QCOMPARE(old.status, 422);
    QVERIFY2(old.body.contains("too large"), old.body.constData());
}

#include "tst_localbackend_limits.moc"
