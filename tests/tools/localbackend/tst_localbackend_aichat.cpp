// The assistant's "ai-chat" in the local backend: each question it answers from the caller's own
// entries (a week over the change to summer time in Berlin, a running timer, an invoiced entry,
// entries at the edges of days, and another member's work that must not count), its refusals,
// its checks, and the model server it asks when one is set (a fake one on loopback).
#include "FakeModelServer.h"
#include "LocalBackendFixture.h"
#include "localbackend/ServerClock.h"
#include "localbackend/functions/AIChatFunction.h"
#include "localbackend/functions/ChatCompletionStream.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Sunday 30 March 2025, 18:00 in Berlin: the day its clocks went forward.
const QDateTime fixtureNow = QDateTime::fromString(u"2025-03-30T16:00:00Z"_s, Qt::ISODate);

/// One streamed answer, read back from its events.
struct ChatStream {
    int status = 0;
    QByteArray raw;
    QString text;
    QString refusal;
    QList<QJsonObject> toolCalls;
    bool done = false;
    int pieces = 0;
};

ChatStream readStream(const Reply &reply)
{
    ChatStream stream;
    stream.status = reply.status;
    stream.raw = reply.body;
    for (const QByteArray &line : reply.body.split('\n')) {
        if (!line.startsWith("data: "))
            continue;
        const QByteArray payload = line.mid(6);
        if (payload == "[DONE]") {
            stream.done = true;
            continue;
        }
        const QJsonObject event = QJsonDocument::fromJson(payload).object();
        if (event.value(u"type"_s) == u"scope_refusal"_s)
            stream.refusal = event.value(u"content"_s).toString();
        else if (event.value(u"type"_s) == u"tool_call"_s)
            stream.toolCalls.append(event);
        else {
            stream.text += event.value(u"content"_s).toString();
            ++stream.pieces;
        }
    }
    return stream;
}

/// Ann and Bob share a workspace; Carol is elsewhere. Ann's entries: Monday's first half hour in
/// Berlin (still Sunday in UTC), Sunday morning, the Sunday before at 23:50 (invoiced), one in
/// February and a timer running since 17:00. Bob worked on Wednesday.
struct ChatFixture {
    explicit ChatFixture(const std::function<void(localbackend::LocalBackendSettings &)> &change = {})
        : backend([&] {
            localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
            settings.chatPieceDelayMs = 0;
            if (change)
                change(settings);
            return settings;
        }())
    {
        localbackend::ServerClock::setOffsetMs(QDateTime::currentDateTimeUtc().msecsTo(fixtureNow));
        ann = backend.signUp(u"ann@example.com"_s);
        bob = backend.signUp(u"bob@example.com"_s);
        carol = backend.signUp(u"carol@example.com"_s);
        workspace = backend.createWorkspace(ann, u"Studio"_s);
        backend.join(ann, workspace, bob);
        const QString birchwood = add(u"clients"_s, {{u"name"_s, u"Birchwood Studio"_s}});
        const QString acme = add(u"clients"_s, {{u"name"_s, u"Acme"_s}});
        const QString site = add(u"projects"_s,
            {{u"client_id"_s, birchwood}, {u"name"_s, u"Website Redesign"_s},
                {u"color_hex"_s, u"#112233"_s}});
        const QString ops = add(
            u"projects"_s, {{u"client_id"_s, acme}, {u"name"_s, u"Ops"_s}, {u"color_hex"_s, u"#445566"_s}});
        const QString homepage
            = add(u"tasks"_s, {{u"project_id"_s, site}, {u"name"_s, u"Homepage layout"_s}});
        const QString support = add(u"tasks"_s, {{u"project_id"_s, ops}, {u"name"_s, u"Support"_s}});
        entry(ann, homepage, u"2025-03-23T23:30:00Z"_s, 3600, true, u"unbilled"_s);
        entry(ann, support, u"2025-03-30T07:00:00Z"_s, 1800, false, u"unbilled"_s);
        entry(ann, homepage, u"2025-03-23T22:50:00Z"_s, 7200, true, u"invoiced"_s);
        entry(ann, homepage, u"2025-02-10T10:00:00Z"_s, 5400, true, u"unbilled"_s);
        entry(ann, support, u"2025-03-30T15:00:00Z"_s, -1, true, u"unbilled"_s);
        entry(bob, homepage, u"2025-03-26T09:00:00Z"_s, 36000, true, u"unbilled"_s);
    }
    ~ChatFixture() { localbackend::ServerClock::setOffsetMs(0); }

    QString add(const QString &table, QJsonObject row)
    {
        row.insert(u"workspace_id"_s, workspace);
        const Reply reply = backend.post(u"/rest/v1/"_s + table, row, LocalBackendFixture::accessToken(ann),
            {{"Prefer", "return=representation"}});
        return reply.array().first().toObject().value(u"id"_s).toString();
    }

    /// `seconds` below zero: still running.
    void entry(const QJsonObject &who, const QString &task, const QString &start, int seconds, bool billable,
        const QString &billing)
    {
        const QDateTime started = QDateTime::fromString(start, Qt::ISODate);
        QJsonObject row {{u"user_id"_s, LocalBackendFixture::userId(who)}, {u"workspace_id"_s, workspace},
            {u"task_id"_s, task}, {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
            {u"is_billable"_s, billable}, {u"billing_status"_s, billing},
            {u"note"_s, u"secret note %1"_s.arg(start)}};
        if (seconds >= 0) {
            row.insert(u"ended_at"_s, started.addSecs(seconds).toString(Qt::ISODateWithMs));
            row.insert(u"duration_seconds"_s, seconds);
        }
        const Reply reply
            = backend.post(u"/rest/v1/time_entries"_s, row, LocalBackendFixture::accessToken(who));
        if (reply.status != 201)
            qWarning() << "entry not written" << reply.status << reply.body;
    }

    Reply ask(const QJsonObject &who, const QString &question, const QString &locale = u"en_GB"_s,
        QJsonObject extra = {})
    {
        QJsonObject body {{u"message"_s, question}, {u"workspace_id"_s, workspace.toUpper()},
            {u"model"_s, u"openai/gpt-4o-mini"_s}, {u"stream"_s, true}, {u"timezone"_s, u"Europe/Berlin"_s},
            {u"locale"_s, locale},
            {u"conversation_history"_s,
                QJsonArray {QJsonObject {{u"role"_s, u"user"_s}, {u"content"_s, question}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!who.isEmpty())
            headers.append({"X-Auth-Token", LocalBackendFixture::accessToken(who).toUtf8()});
        return backend.send("POST", u"/functions/v1/ai-chat"_s, QJsonDocument(body).toJson(), headers,
            QString::fromLatin1(LocalBackendFixture::anonKey));
    }

    LocalBackendFixture backend;
    QJsonObject ann, bob, carol;
    QString workspace;
};

} // namespace

class LocalBackendAIChatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersFromTheCallersOwnEntries_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");

        // Monday weeks: 24-30 March, over the change to summer time. Bob's ten hours never count.
        QTest::newRow("this week, default") << u"How much time did I spend this week?"_s << u"en_GB"_s
                                            << QStringList {u"You tracked **2h 30m** this week."_s,
                                                   u"**Support** · 1h 30m"_s, u"**Homepage layout** · 1h"_s}
                                            << QStringList {u"10h"_s, u"secret"_s};
        // A Sunday week in the United States starts today.
        QTest::newRow("this week, Sunday first")
            << u"How much time did I spend this week?"_s << u"en_US"_s
            << QStringList {u"You tracked **1h 30m** this week."_s} << QStringList {};
        QTest::newRow("today: the running timer counts")
            << u"How many hours today?"_s << u"en_GB"_s << QStringList {u"**1h 30m** today"_s}
            << QStringList {};
        // 23:50 on Sunday the 23rd in Berlin is the week before, whatever UTC says.
        QTest::newRow("last week: day edge")
            << u"How much time did I track last week?"_s << u"en_GB"_s
            << QStringList {u"You tracked **2h** last week."_s} << QStringList {};
        QTest::newRow("last month") << u"How many hours last month?"_s << u"en_GB"_s
                                    << QStringList {u"**1h 30m** last month"_s} << QStringList {};
        QTest::newRow("most active project")
            << u"What's my most active project?"_s << u"en_GB"_s
            << QStringList {u"**Ops** · 1h 30m (60% of your time)"_s, u"**Website Redesign** · 1h"_s}
            << QStringList {};
        QTest::newRow("billable") << u"How many billable hours this week?"_s << u"en_GB"_s
                                  << QStringList {u"**2h** of billable time this week, 80% of your 2h 30m"_s}
                                  << QStringList {};
        QTest::newRow("by client") << u"Show me my time breakdown by client"_s << u"en_GB"_s
                                   << QStringList {u"**Acme** · 1h 30m"_s, u"**Birchwood Studio** · 1h"_s}
                                   << QStringList {};
        QTest::newRow("running") << u"What timer is running?"_s << u"en_GB"_s
                                 << QStringList {u"running on **Support** (Ops): 1h so far, since 17:00"_s}
                                 << QStringList {};
        // The invoiced entry is left out; the running one is billable and not invoiced yet.
        QTest::newRow("unbilled by client") << u"How much unbilled time do I have?"_s << u"en_GB"_s
                                            << QStringList {u"**3h 30m** of billable time not yet invoiced"_s,
                                                   u"**Birchwood Studio** · 2h 30m"_s, u"**Acme** · 1h"_s}
                                            << QStringList {};
        QTest::newRow("top tasks this month")
            << u"What are my top tasks this month?"_s << u"en_GB"_s
            << QStringList {u"**Homepage layout** · 3h"_s, u"**Support** · 1h 30m"_s} << QStringList {};
        // A client or project the question names narrows every figure to it.
        QTest::newRow("this week for a client")
            << u"How many hours did I track for Birchwood Studio this week?"_s << u"en_GB"_s
            << QStringList {u"You tracked **1h** for **Birchwood Studio** this week."_s}
            << QStringList {u"2h 30m"_s, u"Support"_s};
        QTest::newRow("last week for a client, any case")
            << u"how much time did I spend last week for acme?"_s << u"en_GB"_s
            << QStringList {u"You have no time tracked for **Acme** last week."_s} << QStringList {u"2h"_s};
        QTest::newRow("billable for a project")
            << u"How many billable hours on Ops this week?"_s << u"en_GB"_s
            << QStringList {u"**1h** of billable time for **Ops** this week, 67% of your 1h 30m"_s}
            << QStringList {};
        QTest::newRow("unbilled for a client")
            << u"How much unbilled time do I have for Acme?"_s << u"en_GB"_s
            << QStringList {u"**1h** of billable time not yet invoiced"_s, u"**Acme** · 1h"_s}
            << QStringList {u"Birchwood"_s};
        QTest::newRow("integrations") << u"Where do I connect Linear?"_s << u"en_GB"_s
                                      << QStringList {u"Workspace → Integrations"_s} << QStringList {};
        QTest::newRow("invoices") << u"How do I send an invoice?"_s << u"en_GB"_s
                                  << QStringList {u"Invoices screen"_s} << QStringList {};
        QTest::newRow("settings") << u"Where are the settings for shortcuts?"_s << u"en_GB"_s
                                  << QStringList {u"Settings hold"_s} << QStringList {};
    }

    void answersFromTheCallersOwnEntries()
    {
        QFETCH(QString, question);
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        ChatFixture f;
        const ChatStream stream = readStream(f.ask(f.ann, question, locale));
        QCOMPARE(stream.status, 200);
        QVERIFY(stream.done);
        QVERIFY(stream.refusal.isEmpty());
        for (const QString &part : expected)
            QVERIFY2(stream.text.contains(part), qPrintable(stream.text));
        for (const QString &part : absent)
            QVERIFY2(!stream.text.contains(part), qPrintable(stream.text));
    }

    void answersComeInPiecesAndEndWithDone()
    {
        ChatFixture f;
        const Reply reply = f.ask(f.ann, u"How much time did I spend this week?"_s);
        QCOMPARE(reply.header("Content-Type"), "text/event-stream");
        const ChatStream stream = readStream(reply);
        QVERIFY(stream.pieces > 3);
        QVERIFY(stream.raw.trimmed().endsWith("data: [DONE]"));
    }

    void reportRequestsCarryTheTool()
    {
        ChatFixture f;
        const ChatStream stream
            = readStream(f.ask(f.ann, u"Generate a report for birchwood studio last month"_s));
        QVERIFY(stream.text.contains(u"**Birchwood Studio**"_s));
        QCOMPARE(stream.toolCalls.size(), 1);
        const QJsonObject call = stream.toolCalls.first();
        QCOMPARE(call.value(u"name"_s).toString(), u"open_report_generation"_s);
        QVERIFY(!call.value(u"id"_s).toString().isEmpty());
        const QJsonObject arguments = call.value(u"arguments"_s).toObject();
        QCOMPARE(arguments.value(u"client_name"_s).toString(), u"Birchwood Studio"_s);
        QVERIFY(!arguments.contains(u"project_name"_s));
        QCOMPARE(arguments.value(u"start_date"_s).toString(), u"2025-02-01"_s);
        QCOMPARE(arguments.value(u"end_date"_s).toString(), u"2025-02-28"_s);
    }

    void refusesOutsideTheAppInTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("startsWith");
        QTest::newRow("English") << u"en_US"_s << u"I can only help with Velto data"_s;
        QTest::newRow("Brazil") << u"pt_BR"_s << u"Só posso ajudar com dados, recursos"_s;
        QTest::newRow("Portugal") << u"pt_PT"_s << u"Só posso ajudar com dados, funcionalidades"_s;
        QTest::newRow("Spanish") << u"es_ES"_s << u"Solo puedo ayudarte"_s;
        QTest::newRow("French") << u"fr_FR"_s << u"Je ne peux vous aider"_s;
        QTest::newRow("German") << u"de_DE"_s << u"Ich kann nur bei Velto-Daten"_s;
        QTest::newRow("another language: English") << u"ja_JP"_s << u"I can only help with Velto data"_s;
    }

    void refusesOutsideTheAppInTheLocalesLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, startsWith);
        ChatFixture f;
        const ChatStream stream = readStream(f.ask(f.ann, u"What is the capital of France?"_s, locale));
        QVERIFY2(stream.refusal.startsWith(startsWith), qPrintable(stream.refusal));
        QVERIFY(stream.refusal.contains(u" — "_s));
        QVERIFY(stream.text.isEmpty());
        QVERIFY(stream.done);
    }

    void refusesWhoMayNotAsk_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no token") << QString() << QByteArray() << 401;
        QTest::newRow("not a member") << u"carol"_s << QByteArray() << 403;
        QTest::newRow("not JSON") << u"ann"_s << QByteArray("hello") << 400;
        QTest::newRow("no message") << u"ann"_s << QByteArray(R"({"workspace_id":"%W"})") << 400;
        QTest::newRow("bad workspace id")
            << u"ann"_s << QByteArray(R"({"message":"hi","workspace_id":"x"})") << 400;
        QTest::newRow("bad zone") << u"ann"_s
                                  << QByteArray(
                                         R"({"message":"hi","workspace_id":"%W","timezone":"Mars/Base"})")
                                  << 400;
        QTest::newRow("bad history")
            << u"ann"_s << QByteArray(R"({"message":"hi","workspace_id":"%W","conversation_history":[1]})")
            << 400;
    }

    void refusesWhoMayNotAsk()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        ChatFixture f;
        const QJsonObject caller = who == u"ann"_s ? f.ann : who == u"carol"_s ? f.carol : QJsonObject();
        Reply reply;
        if (body.isEmpty()) {
            reply = f.ask(caller, u"How much time did I spend this week?"_s);
        } else {
            body.replace("%W", f.workspace.toUtf8());
            reply = f.backend.send("POST", u"/functions/v1/ai-chat"_s, body,
                {{"X-Auth-Token", LocalBackendFixture::accessToken(caller).toUtf8()}},
                QString::fromLatin1(LocalBackendFixture::anonKey));
        }
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.body.contains("data:"));
    }

    void modelRepliesArePassedOn()
    {
        FakeModelServer model;
        model.streamEvents(
            {FakeModelServer::delta(u"You worked "_s), FakeModelServer::delta(u"**2h 30m**."_s),
                FakeModelServer::toolCall(u"open_report_generation"_s,
                    uR"({"client_name":"Acme","start_date":"2025-03-01","end_date":"2025-03-31"})"_s)});
        ChatFixture f([&](auto &s) {
            s.llmUrl = model.url();
            s.llmModel = u"fake-model"_s;
            s.llmApiKey = "model-key";
        });
        const ChatStream stream = readStream(f.ask(f.ann, u"How much time did I spend this week?"_s));
        QCOMPARE(stream.text, u"You worked **2h 30m**."_s);
        QCOMPARE(stream.toolCalls.size(), 1);
        QCOMPARE(stream.toolCalls.first().value(u"arguments"_s).toObject().value(u"client_name"_s).toString(),
            u"Acme"_s);
        QVERIFY(stream.done);

        QCOMPARE(model.requests().size(), 1);
        const FakeModelServer::Request &asked = model.requests().first();
        QCOMPARE(asked.path, "/v1/chat/completions");
        // The key goes to the model server only, and nothing of the notes leaves.
        QCOMPARE(asked.headers.value("authorization"), "Bearer model-key");
        const QJsonObject body = QJsonDocument::fromJson(asked.body).object();
        QCOMPARE(body.value(u"stream"_s).toBool(), true);
        QCOMPARE(body.value(u"model"_s).toString(), u"fake-model"_s);
        QVERIFY(!asked.body.contains("secret note"));
        QVERIFY(asked.body.contains("Birchwood Studio"));
        QVERIFY(asked.body.contains("I can only help with Velto data"));
        QCOMPARE(body.value(u"tools"_s)
                     .toArray()
                     .first()
                     .toObject()
                     .value(u"function"_s)
                     .toObject()
                     .value(u"name"_s),
            u"open_report_generation"_s);
        // The question once, after the system rule: the copy at the history's end is not repeated.
        const QJsonArray messages = body.value(u"messages"_s).toArray();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.last().toObject().value(u"content"_s).toString(),
            u"How much time did I spend this week?"_s);
    }

    void inventedToolCallsAreDropped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("another tool")
            << u"delete_everything"_s << uR"({"start_date":"2025-03-01","end_date":"2025-03-31"})"_s;
        QTest::newRow("a number")
            << u"open_report_generation"_s
            << uR"({"client_name":3,"start_date":"2025-03-01","end_date":"2025-03-31"})"_s;
        QTest::newRow("an unknown key")
            << u"open_report_generation"_s
            << uR"({"path":"/","start_date":"2025-03-01","end_date":"2025-03-31"})"_s;
        QTest::newRow("a bad day") << u"open_report_generation"_s
                                   << uR"({"start_date":"2025-02-30","end_date":"2025-03-31"})"_s;
        QTest::newRow("not JSON") << u"open_report_generation"_s << u"{start"_s;
    }

    void inventedToolCallsAreDropped()
    {
        QFETCH(QString, name);
        QFETCH(QString, arguments);
        FakeModelServer model;
        model.streamEvents(
            {FakeModelServer::delta(u"Here you go."_s), FakeModelServer::toolCall(name, arguments)});
        ChatFixture f([&](auto &s) { s.llmUrl = model.url(); });
        const ChatStream stream = readStream(f.ask(f.ann, u"Generate a report"_s));
        QCOMPARE(stream.text, u"Here you go."_s);
        QVERIFY(stream.toolCalls.isEmpty());
        QVERIFY(stream.done);
    }

    void modelFailuresBeforeTheFirstPieceFallBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("error status") << 0;
        QTest::newRow("silence") << 1;
        QTest::newRow("empty reply") << 2;
    }

    void modelFailuresBeforeTheFirstPieceFallBack()
    {
        QFETCH(int, kind);
        FakeModelServer model;
        if (kind == 0)
            model.answerStatus(500, R"({"error":"overloaded"})");
        else if (kind == 1)
            model.stayStill();
        else
            model.streamEvents({});
        // Only silence needs the short wait; the other failures must fall back on their own, not
        // through a timeout that a loaded machine reaches first.
        ChatFixture f([&](auto &s) {
            s.llmUrl = model.url();
            s.llmTimeoutMs = kind == 1 ? 300 : 30000;
        });
        const ChatStream stream = readStream(f.ask(f.ann, u"How much time did I spend this week?"_s));
        QVERIFY2(stream.text.startsWith(u"You tracked **2h 30m** this week."_s), qPrintable(stream.text));
        QVERIFY(stream.done);
        // The fake model may read the request after the stream gave up on it.
        QTRY_COMPARE(model.requests().size(), 1);
    }

    void aModelCutOffMidwayBreaksTheStream()
    {
        FakeModelServer model;
        model.cutAfterFirst({FakeModelServer::delta(u"You worked "_s), FakeModelServer::delta(u"a lot."_s)});
        ChatFixture f([&](auto &s) { s.llmUrl = model.url(); });
        const ChatStream stream = readStream(f.ask(f.ann, u"How much time did I spend this week?"_s));
        QCOMPARE(stream.text, u"You worked "_s);
        QVERIFY(!stream.done);
    }

    void acceptedToolCallArguments()
    {
        using localbackend::AIChatFunction;
        const auto accepted = AIChatFunction::acceptedReportArguments({u"id"_s, u"open_report_generation"_s,
            uR"({"client_name":"  ","project_name":"Ops","start_date":"2025-03-01","end_date":"2025-03-31"})"_s});
        QVERIFY(accepted);
        // A blank name is no name.
        QVERIFY(!accepted->contains(u"client_name"_s));
        QCOMPARE(accepted->value(u"project_name"_s).toString(), u"Ops"_s);
        QVERIFY(!AIChatFunction::acceptedReportArguments(
            {u"id"_s, u"open_report_generation"_s, uR"({"client_name":"Ops","start_date":"2025-03-01"})"_s}));
    }
};

QTEST_GUILESS_MAIN(LocalBackendAIChatTest)
#include "tst_localbackend_aichat.moc"
