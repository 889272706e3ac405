#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"

#include "localbackend/HttpServer.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"
#include "platform/supabase/SupabaseStorage.h"

#include <QNetworkReply>
#include <QTest>

using namespace Qt::StringLiterals;

/// Edge functions (JSON and streamed) and the storage bucket against the local backend.
class SupabaseFunctionsStorageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SupabaseTestBackend> m_backend;
    std::unique_ptr<SupabaseClient> m_ann;

    void registerFunctions()
    {
        auto &functions = m_backend->backend().functions();
        functions.add(
            u"e2e-echo"_s, [](localbackend::FunctionCall &call, localbackend::HttpResponder responder) {
                responder.send(localbackend::jsonReply(200,
                    QJsonObject {{u"body"_s, call.body}, {u"caller"_s, call.context.userId},
                        {u"header"_s, QString::fromUtf8(call.request.header("x-velto-context"))}}));
            });
        functions.add(
            u"e2e-refuse"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(
                    localbackend::jsonReply(429, QJsonObject {{u"error"_s, u"Rate limit reached"_s}}));
            });
        functions.add(
            u"e2e-stream"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.beginStream(200, {{"Content-Type", "text/event-stream"}});
                responder.writeChunk("data: {\"text\":\"Hel\"}\n\ndata: {\"te");
                QTimer::singleShot(50, [responder]() mutable {
                    responder.writeChunk("xt\":\"lo\"}\r\n\r\n: keep-alive\n\ndata: [DONE]\n\n");
                    responder.endStream();
                });
            });
        functions.add(
            u"e2e-silent"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.beginStream(200, {{"Content-Type", "text/event-stream"}});
                responder.writeChunk("data: first\n\n");
            });
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<SupabaseTestBackend>();
        registerFunctions();
        m_ann = m_backend->signedInClient(u"ann@example.com"_s);
    }

    void cleanup()
    {
        m_ann.reset();
        m_backend.reset();
    }

    void invokesWithTheSessionAndHeaders()
    {
        FunctionInvokeOptions options;
        options.body = QJsonObject {{u"question"_s, u"How much did I track?"_s}};
        options.headers = {{"x-velto-context", "ledger"}};
        const FunctionResponse response = awaitBlocking(m_ann->functions().invoke(u"e2e-echo"_s, options));
        const QJsonObject answer = response.json().toObject();
        QCOMPARE(
            answer.value(u"body"_s).toObject().value(u"question"_s).toString(), u"How much did I track?"_s);
        QCOMPARE(
            QUuid::fromString(answer.value(u"caller"_s).toString()), m_ann->auth().currentSession()->user.id);
        QCOMPARE(answer.value(u"header"_s).toString(), u"ledger"_s);
    }

    void functionErrorsCarryStatusAndMessage()
    {
        try {
            awaitBlocking(m_ann->functions().invoke(u"e2e-refuse"_s));
            QFAIL("a refusal must throw");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.status(), 429);
            QCOMPARE(error.message(), u"Rate limit reached"_s);
        }
        try {
            awaitBlocking(m_ann->functions().invoke(u"no-such-function"_s));
            QFAIL("an unknown function must throw");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.status(), 404);
        }
    }

    void streamsLinesAsTheyArrive()
    {
        auto stream = awaitBlocking(m_ann->functions().invokeStreamed(u"e2e-stream"_s));
        QCOMPARE(stream->status(), 200);
        QStringList lines;
        while (const auto line = awaitBlocking(stream->nextLine()))
            lines.append(*line);
        QCOMPARE(lines,
            (QStringList {u"data: {\"text\":\"Hel\"}"_s, QString(), u"data: {\"text\":\"lo\"}"_s, QString(),
                u": keep-alive"_s, QString(), u"data: [DONE]"_s, QString()}));
    }

    void silentStreamsTimeOut()
    {
        FunctionInvokeOptions options;
        options.timeout = std::chrono::milliseconds(300);
        auto stream = awaitBlocking(m_ann->functions().invokeStreamed(u"e2e-silent"_s, options));
        QCOMPARE(*awaitBlocking(stream->nextLine()), u"data: first"_s);
        QCOMPARE(*awaitBlocking(stream->nextLine()), QString());
        try {
            awaitBlocking(stream->nextLine());
            QFAIL("silence must time out");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.kind(), SupabaseError::Kind::Timeout);
        }
    }

    void transportFailuresAreNamed()
    {
        FunctionInvokeOptions options;
        options.timeout = std::chrono::milliseconds(300);
        try {
            awaitBlocking(m_ann->functions().invoke(u"e2e-silent"_s, options));
            QFAIL("an unanswered call must time out");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.kind(), SupabaseError::Kind::Timeout);
        }
        m_backend->backend().stop();
        try {
            awaitBlocking(m_ann->from(u"e2e_tasks"_s).select().executeArray());
            QFAIL("a stopped backend must not answer");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.kind(), SupabaseError::Kind::Network);
            QVERIFY(error.description().toLower().contains(u"network"_s)); // what sign-in messages look for
        }
    }

    void uploadsServesAndRemovesObjects()
    {
        const QString path = u"users/"_s
            + m_ann->auth().currentSession()->user.id.toString(QUuid::WithoutBraces)
            + u"/avatar-1700000000.png"_s;
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(100, '\x01');
        StorageFileOptions options;
        options.contentType = u"image/png"_s;
        QCOMPARE(
            awaitBlocking(m_ann->storage().upload(u"avatars"_s, path, png, options)), u"avatars/"_s + path);

        const QUrl url = m_ann->storage().publicUrl(u"avatars"_s, path);
        QCOMPARE(
            url.toString(), m_backend->url().toString() + u"/storage/v1/object/public/avatars/"_s + path);
        std::unique_ptr<QNetworkReply> download(m_ann->network()->get(QNetworkRequest(url)));
        QTRY_VERIFY(download->isFinished());
        QCOMPARE(download->readAll(), png);
        QCOMPARE(download->header(QNetworkRequest::ContentTypeHeader).toString(), u"image/png"_s);

        try {
            awaitBlocking(m_ann->storage().upload(u"avatars"_s, path, "other", options));
            QFAIL("an existing object must not be overwritten");
        } catch (const SupabaseError &error) {
            // Storage refuses with HTTP 400 and names the refusal by its code.
            QCOMPARE(error.status(), 400);
            QCOMPARE(error.code(), u"KeyAlreadyExists"_s);
        }
        options.upsert = true;
        awaitBlocking(m_ann->storage().upload(u"avatars"_s, path, "other", options));

        auto bob = m_backend->signedInClient(u"bob@example.com"_s);
        awaitBlocking(bob->storage().remove(u"avatars"_s, {path}));
        std::unique_ptr<QNetworkReply> stillThere(m_ann->network()->get(QNetworkRequest(url)));
        QTRY_VERIFY(stillThere->isFinished());
        QCOMPARE(stillThere->readAll(), QByteArray("other"));

        QCOMPARE(awaitBlocking(m_ann->storage().remove(u"avatars"_s, {path})).size(), 1);
        std::unique_ptr<QNetworkReply> gone(m_ann->network()->get(QNetworkRequest(url)));
        QTRY_VERIFY(gone->isFinished());
        QCOMPARE(gone->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
        QVERIFY(gone->readAll().contains("\"NoSuchKey\""));
    }

    void signedOutUploadsAreRefused()
    {
        auto anonymous = m_backend->client();
        try {
            awaitBlocking(anonymous->storage().upload(u"avatars"_s, u"users/x/a.png"_s, "x"));
            QFAIL("an anonymous upload must be refused");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.status(), 400);
            QCOMPARE(error.code(), u"AccessDenied"_s);
        }
    }
};

QTEST_GUILESS_MAIN(SupabaseFunctionsStorageTest)
#include "tst_supabasefunctionsstorage.moc"
