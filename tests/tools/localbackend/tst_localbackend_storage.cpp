#include "LocalBackendFixture.h"

#include <QNetworkReply>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace localbackend;

/// The status a storage error names in its body; as on the hosted storage, the HTTP status of
/// every refusal is 400 (500 for a server fault).
int storageStatus(const Reply &reply)
{
    return reply.status == 400 ? reply.object().value(u"statusCode"_s).toString().toInt() : -reply.status;
}

/// Storage and edge functions: the two services that answer with more than JSON rows.
class LocalBackendStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uploadReadReplaceDelete();
    void uploadLimits();
    void functionsAnswerAndStream();
};

void LocalBackendStorageTest::uploadReadReplaceDelete()
{
    LocalBackendFixture f;
    const QJsonObject annSession = f.signUp(u"ann@example.com"_s);
    const QString ann = LocalBackendFixture::accessToken(annSession);
    const QString bob = LocalBackendFixture::accessToken(f.signUp(u"bob@example.com"_s));
    const QByteArray png("\x89PNG fake image bytes", 20);
    const QString path = u"users/"_s + LocalBackendFixture::userId(annSession) + u"/avatar.png"_s;

    const Reply uploaded
        = f.send("POST", u"/storage/v1/object/avatars/"_s + path, png, {{"Content-Type", "image/png"}}, ann);
    QCOMPARE(uploaded.status, 200);
    QCOMPARE(uploaded.object().value(u"Key"_s).toString(), u"avatars/"_s + path);

    // Public read needs no key or token.
    const Reply read = f.send("GET", u"/storage/v1/object/public/avatars/"_s + path, {}, {{"apikey", {}}});
    QCOMPARE(read.status, 200);
    QCOMPARE(read.body, png);
    QCOMPARE(read.header("content-type"), QByteArray("image/png"));

    QCOMPARE(storageStatus(f.send("POST", u"/storage/v1/object/avatars/"_s + path, "again",
                 {{"Content-Type", "image/png"}}, ann)),
        409);
    QCOMPARE(storageStatus(f.send(
                 "POST", u"/storage/v1/object/avatars/"_s + path, "bob's", {{"x-upsert", "true"}}, bob)),
        403);
    QCOMPARE(
        f.send("POST", u"/storage/v1/object/avatars/"_s + path, "new", {{"x-upsert", "true"}}, ann).status,
        200);
    QCOMPARE(f.send("GET", u"/storage/v1/object/public/avatars/"_s + path).body, QByteArray("new"));

    QCOMPARE(storageStatus(f.send("DELETE", u"/storage/v1/object/avatars/"_s + path, {}, {}, bob)), 404);
    QCOMPARE(f.send("DELETE", u"/storage/v1/object/avatars/"_s + path, {}, {}, ann).status, 200);
    QCOMPARE(storageStatus(f.send("GET", u"/storage/v1/object/public/avatars/"_s + path)), 404);
}

void LocalBackendStorageTest::uploadLimits()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.avatarMaxBytes = 1000;
    LocalBackendFixture f(settings);
    const QJsonObject annSession = f.signUp(u"ann@example.com"_s);
    const QString ann = LocalBackendFixture::accessToken(annSession);
    const QString folder = u"/storage/v1/object/avatars/"_s + LocalBackendFixture::userId(annSession);

    const Reply tooBig = f.send("POST", folder + u"/big.png"_s, QByteArray(1001, 'x'), {}, ann);
    QCOMPARE(storageStatus(tooBig), 413);
    QCOMPARE(
        tooBig.object().value(u"message"_s).toString(), u"The object exceeded the maximum allowed size"_s);
    QCOMPARE(f.send("POST", folder + u"/small.png"_s, QByteArray(1000, 'x'), {}, ann).status, 200);

    QCOMPARE(storageStatus(f.send("POST", folder + u"/anon.png"_s, "x", {},
                 QString::fromLatin1(LocalBackendFixture::anonKey))),
        403);
    QCOMPARE(storageStatus(f.send("POST", folder + u"/%3Cscript%3E.png"_s, "x", {}, ann)), 400);
    QCOMPARE(storageStatus(f.send("POST", u"/storage/v1/object/other-bucket/a.png"_s, "x", {}, ann)), 404);
}

void LocalBackendStorageTest::functionsAnswerAndStream()
{
    LocalBackendFixture f;
    f.backend().functions().add(u"echo"_s, [](FunctionCall &call, HttpResponder responder) {
        responder.send(
            jsonReply(200, QJsonObject {{u"user"_s, call.context.userId}, {u"body"_s, call.body}}));
    });
    f.backend().functions().add(u"count"_s, [](FunctionCall &, HttpResponder responder) {
        responder.beginStream(200, {{"Content-Type", "text/event-stream"}});
        for (int i = 1; i <= 3; ++i)
            responder.writeChunk("data: " + QByteArray::number(i) + "\n\n");
        responder.endStream();
    });
    const QJsonObject session = f.signUp(u"ann@example.com"_s);
    const Reply echo = f.post(
        u"/functions/v1/echo"_s, QJsonObject {{u"x"_s, 1}}, LocalBackendFixture::accessToken(session));
    QCOMPARE(echo.status, 200);
    QCOMPARE(echo.object().value(u"user"_s).toString(), LocalBackendFixture::userId(session));
    QCOMPARE(echo.object().value(u"body"_s).toObject().value(u"x"_s).toInt(), 1);

    const Reply streamed
        = f.post(u"/functions/v1/count"_s, QJsonObject {}, LocalBackendFixture::accessToken(session));
    QCOMPARE(streamed.status, 200);
    QCOMPARE(streamed.body, QByteArray("data: 1\n\ndata: 2\n\ndata: 3\n\n"));
    // The connection is still usable after a chunked answer.
    QCOMPARE(
        f.post(u"/functions/v1/echo"_s, QJsonObject {}, LocalBackendFixture::accessToken(session)).status,
        200);

    QCOMPARE(f.post(u"/functions/v1/missing"_s, QJsonObject {}).status, 404);
    QCOMPARE(f.post(u"/functions/v1/echo"_s, QJsonObject {}, u"bad.token.here"_s).status, 401);
}

QTEST_GUILESS_MAIN(LocalBackendStorageTest)
#include "tst_localbackend_storage.moc"
