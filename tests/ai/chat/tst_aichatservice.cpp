// The chat service end to end: against the local backend (an answer, a refusal, a proposed
// report, a model server cut off midway) and against a scripted server for what the backend
// never sends (odd lines, error statuses and bodies); the refresh limits on a ticking clock;
// and the faults it must not have (two sends at once, a failed save, another person's messages).
#include "AwaitBlocking.h"
#include "FakeModelServer.h"
#include "LocalBackendFixture.h"
#include "ScriptedHttpResponder.h"
#include "ThisWeek.h"
#include "ai/chat/AIChatService.h"
#include "localbackend/ServerClock.h"
#include "models/AIChatMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QUuid scriptedUser {u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s};
const QUuid scriptedWorkspace {u"0f8fad5b-d9cb-469f-a165-70867728950e"_s};

/// Wall time holds still; each read of the monotonic clock moves it on by `step`.
class TickingClock : public Clock {
public:
    explicit TickingClock(qint64 step)
        : m_step(step)
    {
    }
    QDateTime now() const override { return QDateTime(QDate(2025, 3, 26), QTime(10, 0), QTimeZone::utc()); }
    qint64 monotonicMs() const override { return m_ms += m_step; }

private:
    qint64 m_step;
    mutable qint64 m_ms = 0;
};

std::unique_ptr<SupabaseClient> clientWithSession(const QUrl &url)
{
    auto sessions = std::make_shared<InMemorySessionStore>();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject session {{u"access_token"_s, u"user-token"_s}, {u"refresh_token"_s, u"refresh"_s},
        {u"expires_in"_s, 3600}, {u"expires_at"_s, now + 3600},
        {u"user"_s, QJsonObject {{u"id"_s, scriptedUser.toString(QUuid::WithoutBraces)}}}};
    QCoro::waitFor(sessions->save(u"supabase.auth.token"_s, QJsonDocument(session).toJson()));
    SupabaseClientOptions options;
    options.sessionStore = sessions;
    return std::make_unique<SupabaseClient>(url, u"anon-key"_s, options);
}

ChatQuestion question(
    const QString &text, const QUuid &workspace, const QUuid &conversation = QUuid::createUuid())
{
    ChatQuestion q;
    q.text = text;
    q.conversationId = conversation;
    q.workspaceId = workspace;
    q.model = u"openai/gpt-4o-mini"_s;
    return q;
}

std::vector<AIChatMessage *> stored(ModelContext &context)
{
    return context.fetch<AIChatMessage>({{}, {SortDescriptor<AIChatMessage>::by(&AIChatMessage::createdAt)}});
}

AIChatMessage *reply(ModelContext &context)
{
    for (AIChatMessage *m : stored(context)) {
        if (m->role() == u"assistant"_s)
            return m;
    }
    return nullptr;
}

QByteArray events(const QList<QByteArray> &lines)
{
    QByteArray body;
    for (const QByteArray &line : lines)
        body += line + "\n";
    return body;
}

} // namespace

class AIChatServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store
        = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIChatMessage>());
    SystemClock m_clock;

    ModelContext &context() { return m_store->mainContext(); }

    /// Ann, with an hour this morning in a workspace of her own, signed in to a local backend.
    struct Backend {
        explicit Backend(const std::function<void(localbackend::LocalBackendSettings &)> &change = {})
            : fixture([&] {
                localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
                settings.chatPieceDelayMs = 0;
                if (change)
                    change(settings);
                return settings;
            }())
        {
            const QJsonObject ann = fixture.signUp(u"ann@example.com"_s);
            userId = QUuid::fromString(LocalBackendFixture::userId(ann));
            workspace = QUuid::fromString(fixture.createWorkspace(ann, u"Studio"_s));
            const QString token = LocalBackendFixture::accessToken(ann);
            const auto add = [&](const QString &table, QJsonObject row) {
                row.insert(u"workspace_id"_s, workspace.toString(QUuid::WithoutBraces));
                return fixture.post(u"/rest/v1/"_s + table, row, token, {{"Prefer", "return=representation"}})
                    .array()
                    .first()
                    .toObject()
                    .value(u"id"_s)
                    .toString();
            };
            const QString client = add(u"clients"_s, {{u"name"_s, u"Northwind Studio"_s}});
            const QString project = add(u"projects"_s,
                {{u"client_id"_s, client}, {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#112233"_s}});
            const QString task
                = add(u"tasks"_s, {{u"project_id"_s, project}, {u"name"_s, u"Homepage layout"_s}});
            const QDateTime started = ThisWeek::startAgo(7200);
            add(u"time_entries"_s,
                {{u"user_id"_s, userId.toString(QUuid::WithoutBraces)}, {u"task_id"_s, task},
                    {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                    {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                    {u"duration_seconds"_s, 3600}, {u"is_billable"_s, true}});
            client_ = std::make_unique<SupabaseClient>(
                fixture.backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
            awaitBlocking(client_->auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        }

        LocalBackendFixture fixture;
        QUuid userId;
        QUuid workspace;
        std::unique_ptr<SupabaseClient> client_;
    };

private Q_SLOTS:
    void init() { m_store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIChatMessage>()); }

    void answerStreamsIntoTheStoredReply()
    {
        Backend backend;
        AIChatService service(backend.client_.get(), &m_clock);
        QSignalSpy streaming(&service, &AIChatService::isStreamingChanged);
        const ChatQuestion q = question(u"How much time did I spend this week?"_s, backend.workspace);
        awaitBlocking(service.sendMessage(q, context()));

        const auto messages = stored(context());
        QCOMPARE(messages.size(), size_t(2));
        const AIChatMessage *asked = messages[0]->role() == u"user"_s ? messages[0] : messages[1];
        const AIChatMessage *answer = reply(context());
        QCOMPARE(asked->content(), q.text);
        QVERIFY2(answer->content().contains(u"**1h**"_s), qPrintable(answer->content()));
        QVERIFY(answer->content().contains(u"Homepage layout"_s));
        QVERIFY(!answer->isStreaming());
        QVERIFY(answer->createdAt() >= asked->createdAt());
        for (const AIChatMessage *m : messages) {
            QCOMPARE(m->userId(), std::optional(backend.userId));
            QVERIFY(!m->modelUsed() && !m->estimatedCost());
            QCOMPARE(m->conversationId(), q.conversationId);
        }
        QCOMPARE(streaming.count(), 2);
        QVERIFY(!service.isStreaming() && !service.isBusy());
        QVERIFY(service.streamingContent().isEmpty());
        QVERIFY(!service.errorMessage());
        QCOMPARE(service.activeConversationId(), std::optional(q.conversationId));
        QVERIFY(!service.isOutOfScope(*answer));
    }

    void refusalsAreKnownAfterARestart()
    {
        Backend backend;
        {
            AIChatService service(backend.client_.get(), &m_clock);
            awaitBlocking(service.sendMessage(
                question(u"What is the capital of France?"_s, backend.workspace), context()));
            QVERIFY(service.outOfScopeMessageIds().contains(reply(context())->id()));
            QVERIFY(service.isOutOfScope(*reply(context())));
        }
        AIChatService restarted(backend.client_.get(), &m_clock);
        QVERIFY(restarted.outOfScopeMessageIds().isEmpty());
        QVERIFY(restarted.isOutOfScope(*reply(context())));
        // The question itself is never a refusal, whatever it says.
        const AIChatMessage *asked
            = stored(context())[0]->role() == u"user"_s ? stored(context())[0] : stored(context())[1];
        QVERIFY(!restarted.isOutOfScope(*asked));
    }

    void aProposedReportIsAttached()
    {
        Backend backend;
        AIChatService service(backend.client_.get(), &m_clock);
        awaitBlocking(service.sendMessage(
            question(u"Generate a report for Northwind Studio last month"_s, backend.workspace), context()));
        const std::optional<NeloToolCall> call = service.toolCallFor(reply(context())->id());
        QVERIFY(call);
        QCOMPARE(call->name, u"open_report_generation"_s);
        QCOMPARE(call->stringArgument(u"client_name"_s), std::optional(u"Northwind Studio"_s));
        const QDate firstOfMonth = QDate::currentDate().addDays(-QDate::currentDate().day() + 1);
        QCOMPARE(call->stringArgument(u"start_date"_s),
            std::optional(firstOfMonth.addMonths(-1).toString(Qt::ISODate)));
    }

    void aModelCutOffMidwayLeavesTheInterruptionNote()
    {
        FakeModelServer model;
        model.cutAfterFirst({FakeModelServer::delta(u"You worked "_s), FakeModelServer::delta(u"a lot."_s)});
        Backend backend([&](auto &s) { s.llmUrl = model.url(); });
        AIChatService service(backend.client_.get(), &m_clock);
        awaitBlocking(
            service.sendMessage(question(u"How much time this week?"_s, backend.workspace), context()));
        QVERIFY(service.errorMessage());
        QCOMPARE(reply(context())->content(),
            u"You worked \n\n*[Interrupted: "_s + *service.errorMessage() + u"]*"_s);
        QVERIFY(!reply(context())->isStreaming());
    }

    void scriptedStreams_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("refused");
        QTest::newRow("odd lines are skipped")
            << 200
            << events({"event: message", ": comment", "", R"(data:{"content":"no"})",
                   R"(data: {"content":"Hello "})", R"(data: {"type":"other","content":"world"})",
                   "data: not json"})
            << u"Hello world"_s << QString() << false;
        QTest::newRow("done ends it")
            << 200 << events({R"(data: {"content":"A"})", "data: [DONE]", R"(data: {"content":"B"})"})
            << u"A"_s << QString() << false;
        QTest::newRow("refusal after text replaces it")
            << 200
            << events({R"(data: {"content":"Paris is"})",
                   R"(data: {"type":"scope_refusal","content":"Not mine."})"})
            << u"Not mine."_s << QString() << true;
        QTest::newRow("500 before any text")
            << 500 << QByteArray(R"({"error":"boom"})")
            << u"Sorry, I couldn't generate a response.\n\nError: Server error: HTTP 500: {\"error\":\"boom\"}."_s
            << uR"(Server error: HTTP 500: {"error":"boom"}.)"_s << false;
        QTest::newRow("201 is an error")
            << 201 << QByteArray("made")
            << u"Sorry, I couldn't generate a response.\n\nError: Server error: HTTP 201: made."_s
            << u"Server error: HTTP 201: made."_s << false;
        QTest::newRow("empty error body")
            << 502 << QByteArray()
            << u"Sorry, I couldn't generate a response.\n\nError: Server error: HTTP 502: ."_s
            << u"Server error: HTTP 502: ."_s << false;
        QTest::newRow("not UTF-8")
            << 500 << QByteArray("\xff\xfe\xfd")
            << u"Sorry, I couldn't generate a response.\n\nError: Server error: HTTP 500: (empty)."_s
            << u"Server error: HTTP 500: (empty)."_s << false;
    }

    void scriptedStreams()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, content);
        QFETCH(QString, error);
        QFETCH(bool, refused);
        ScriptedHttpResponder server;
        server.script("/functions/v1/ai-chat", {{status, body, {{"Content-Type", "text/event-stream"}}}});
        auto client = clientWithSession(server.url());
        AIChatService service(client.get(), &m_clock);
        awaitBlocking(service.sendMessage(question(u"hi"_s, scriptedWorkspace), context()));
        QCOMPARE(reply(context())->content(), content);
        QCOMPARE(service.errorMessage().value_or(QString()), error);
        QCOMPARE(service.outOfScopeMessageIds().contains(reply(context())->id()), refused);
        QVERIFY(!reply(context())->isStreaming());
        QVERIFY(!service.isStreaming() && !service.isBusy());

        // The headers of the protocol: the public key as bearer, the person's token apart.
        const auto requests = server.requestsTo("/functions/v1/ai-chat");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().headers.value("authorization"), "Bearer anon-key");
        QCOMPARE(requests.first().headers.value("apikey"), "anon-key");
        QCOMPARE(requests.first().headers.value("x-auth-token"), "user-token");
    }

    void refreshLimitsStillWriteTheWholeText()
    {
        // Ten pieces, 50 ms apart: the shown text every 0.06 s, the stored one every 0.35 s.
        QList<QByteArray> lines;
        for (int i = 0; i < 10; ++i)
            lines.append("data: {\"content\":\"" + QByteArray::number(i) + "\"}");
        ScriptedHttpResponder server;
        server.script("/functions/v1/ai-chat", {{200, events(lines)}});
        auto client = clientWithSession(server.url());
        TickingClock clock(50);
        AIChatService service(client.get(), &clock);
        QStringList shown;
        connect(&service, &AIChatService::streamingContentChanged, this,
            [&] { shown.append(service.streamingContent()); });
        QStringList written;
        connect(&context(), &ModelContext::changed, this, [&] {
            if (AIChatMessage *m = reply(context()); m && m->isStreaming())
                written.append(m->content());
        });
        awaitBlocking(service.sendMessage(question(u"hi"_s, scriptedWorkspace), context()));
        QCOMPARE(shown,
            (QStringList {
                u"0"_s, u"012"_s, u"01234"_s, u"0123456"_s, u"012345678"_s, u"0123456789"_s, QString()}));
        QCOMPARE(written, (QStringList {QString(), u"0"_s, u"01234567"_s, u"0123456789"_s}));
        QCOMPARE(reply(context())->content(), u"0123456789"_s);
    }

    void oneSendAtATime()
    {
        ScriptedHttpResponder server;
        server.script("/functions/v1/ai-chat", {{200, events({R"(data: {"content":"ok"})"})}});
        auto client = clientWithSession(server.url());
        AIChatService service(client.get(), &m_clock);
        // A handed-over prompt and a typed question at once: the second stores nothing.
        auto first = service.sendMessage(question(u"first"_s, scriptedWorkspace), context());
        QVERIFY(service.isBusy());
        awaitBlocking(service.sendMessage(question(u"second"_s, scriptedWorkspace), context()));
        awaitBlocking(std::move(first));
        QCOMPARE(stored(context()).size(), size_t(2));
        QCOMPARE(server.requestsTo("/functions/v1/ai-chat").size(), 1);
    }

    void aFailedSaveLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"chat.store"_s);
        ModelContainer::open(StoreConfiguration::file(path), modelTypes<AIChatMessage>()).reset();
        m_store = ModelContainer::open(StoreConfiguration::readOnlyFile(path), modelTypes<AIChatMessage>());
        ScriptedHttpResponder server;
        auto client = clientWithSession(server.url());
        AIChatService service(client.get(), &m_clock);
        awaitBlocking(service.sendMessage(question(u"hi"_s, scriptedWorkspace), context()));
        QVERIFY(service.errorMessage()->startsWith(u"save_user_failed: "_s));
        QVERIFY(stored(context()).empty());
        QVERIFY(!context().hasChanges());
        QVERIFY(!service.isBusy() && !service.isStreaming());
    }

    void noSessionStoresNothing()
    {
        ScriptedHttpResponder server;
        SupabaseClientOptions options;
        options.sessionStore = std::make_shared<InMemorySessionStore>();
        SupabaseClient client(server.url(), u"anon-key"_s, options);
        AIChatService service(&client, &m_clock);
        service.setErrorMessage(u"old"_s);
        const ChatQuestion q = question(u"hi"_s, scriptedWorkspace);
        awaitBlocking(service.sendMessage(q, context()));
        QVERIFY(service.errorMessage()->startsWith(u"auth_failed: "_s));
        QVERIFY(stored(context()).empty());
        QCOMPARE(service.activeConversationId(), std::optional(q.conversationId));
        QVERIFY(server.requestsTo("/functions/v1/ai-chat").isEmpty());
    }

    void theHistoryIsThePersonsOwn()
    {
        // Another account's question in the same conversation stays out of the request.
        const QUuid conversation = QUuid::createUuid();
        context().insert(AIChatMessage::make({.conversationId = conversation,
            .role = u"user"_s,
            .content = u"someone else's question"_s,
            .createdAt = m_clock.now().addSecs(-60),
            .userId = QUuid::createUuid()}));
        context().insert(AIChatMessage::make({.conversationId = conversation,
            .role = u"user"_s,
            .content = u"my earlier question"_s,
            .createdAt = m_clock.now().addSecs(-30),
            .userId = scriptedUser}));
        context().save(u"fixture"_s);
        ScriptedHttpResponder server;
        server.script("/functions/v1/ai-chat", {{200, events({"data: [DONE]"})}});
        auto client = clientWithSession(server.url());
        AIChatService service(client.get(), &m_clock);
        awaitBlocking(service.sendMessage(question(u"now"_s, scriptedWorkspace, conversation), context()));
        const QJsonArray history
            = QJsonDocument::fromJson(server.requestsTo("/functions/v1/ai-chat").first().body)
                  .object()
                  .value(u"conversation_history"_s)
                  .toArray();
        QCOMPARE(history.size(), 2);
        QCOMPARE(history.first().toObject().value(u"content"_s).toString(), u"my earlier question"_s);
        QCOMPARE(history.last().toObject().value(u"content"_s).toString(), u"now"_s);
    }

    void anotherUserClosesTheConversation()
    {
        ScriptedHttpResponder server;
        auto client = clientWithSession(server.url());
        AIChatService service(client.get(), &m_clock);
        service.setSignedInUser(scriptedUser);
        service.setActiveConversationId(QUuid::createUuid());
        service.setErrorMessage(u"old"_s);
        QSignalSpy changed(&service, &AIChatService::activeConversationIdChanged);
        service.setSignedInUser(QUuid::createUuid());
        QVERIFY(!service.activeConversationId());
        QVERIFY(!service.errorMessage());
        QCOMPARE(changed.count(), 1);
        // The same person again changes nothing.
        service.setActiveConversationId(QUuid::createUuid());
        service.setSignedInUser(service.signedInUser());
        QVERIFY(service.activeConversationId());
    }

    void assignmentsNotifyOnlyOnChange()
    {
        ScriptedHttpResponder server;
        auto client = clientWithSession(server.url());
        AIChatService service(client.get(), &m_clock);
        QSignalSpy content(&service, &AIChatService::streamingContentChanged);
        service.setStreamingContent(QString());
        service.setStreamingContent(u"a"_s);
        service.setStreamingContent(u"a"_s);
        QCOMPARE(content.count(), 1);
    }
};

QTEST_GUILESS_MAIN(AIChatServiceTest)
#include "tst_aichatservice.moc"
