// The assistant's rules as tables: refusal texts, event lines, argument values, the history a
// question carries, conversation titles and day groups, the screens an answer mentions, name
// matching and the report card's days, and the service's error texts.
#include "ai/chat/AIChatError.h"
#include "ai/chat/ChatRequest.h"
#include "ai/chat/ChatStreamEvent.h"
#include "ai/chat/NeloRefusals.h"
#include "ai/views/chat/ChatPanelModel.h"
#include "ai/views/chat/ChatReportCard.h"
#include "ai/views/chat/ConversationSummaries.h"
#include "ai/views/chat/NeloAppDestination.h"
#include "models/AIChatMessage.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString englishRefusal
    = u"I can only help with Velto data, features, settings, and workflows — try asking "
      u"about your time, projects, tasks, clients, invoices, or app settings."_s;

std::shared_ptr<AIChatMessage> message(const QString &role, const QString &content, const QDateTime &at,
    const QUuid &conversation = QUuid(u"{11111111-1111-1111-1111-111111111111}"_s))
{
    return AIChatMessage::make(
        {.conversationId = conversation, .role = role, .content = content, .createdAt = at});
}

QDateTime at(int day, int hour, int minute = 0, const QTimeZone &zone = QTimeZone::utc())
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), zone);
}

} // namespace

class AIChatValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusalTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::newRow("current English") << englishRefusal << true;
        QTest::newRow("surrounded by blanks") << u"  \n"_s + englishRefusal + u"\n "_s << true;
        QTest::newRow("hyphen for the dash") << QString(englishRefusal).replace(u"—"_s, u"-"_s) << false;
        QTest::newRow("German")
            << u"Ich kann nur bei Velto-Daten, Funktionen, Einstellungen und Arbeitsabläufen helfen — frag "
               u"nach "
               u"deiner Zeit, Projekten, Aufgaben, Kunden, Rechnungen oder App-Einstellungen."_s
            << true;
        // Decomposed "ç" and "õ" are the same text in canonical form.
        QTest::newRow("Brazil, decomposed")
            << u"Só posso ajudar com dados, recursos, configurac\u0327o\u0303es e fluxos do Velto — tente "
               u"perguntar "
               u"sobre seu tempo, projetos, tarefas, clientes, faturas ou configurac\u0327o\u0303es do app."_s
            << true;
        QTest::newRow("earlier, old name") << u"I can only help with your Tempello data — try asking about "
                                              u"your time, projects, tasks, clients, "
                                              u"or invoices."_s
                                           << true;
        QTest::newRow("earlier French, Velto")
            << u"Je ne peux vous aider qu'avec vos données Velto — essayez de me poser des questions sur "
               u"votre "
               u"temps, vos projets, vos tâches, vos clients ou vos factures."_s
            << true;
        QTest::newRow("an answer") << u"You tracked **2h** this week."_s << false;
    }

    void refusalTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        QCOMPARE(NeloRefusals::isKnownRefusal(text), known);
    }

    void streamLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using K = ChatStreamEvent::Kind;
        QTest::newRow("text") << uR"(data: {"content":"Hi "})"_s << int(K::Text) << u"Hi "_s;
        QTest::newRow("no space after data:") << uR"(data:{"content":"Hi"})"_s << int(K::Skip) << QString();
        QTest::newRow("blank") << QString() << int(K::Skip) << QString();
        QTest::newRow("event line") << u"event: message"_s << int(K::Skip) << QString();
        QTest::newRow("comment") << u": keep-alive"_s << int(K::Skip) << QString();
        QTest::newRow("done") << u"data: [DONE]"_s << int(K::Done) << QString();
        QTest::newRow("not JSON") << u"data: hello"_s << int(K::Skip) << QString();
        QTest::newRow("JSON array") << u"data: [1,2]"_s << int(K::Skip) << QString();
        QTest::newRow("refusal") << uR"(data: {"type":"scope_refusal","content":"No."})"_s << int(K::Refusal)
                                 << u"No."_s;
        QTest::newRow("other type with content")
            << uR"(data: {"type":"delta","content":"x"})"_s << int(K::Text) << u"x"_s;
        QTest::newRow("tool call without id, with content")
            << uR"(data: {"type":"tool_call","name":"t","content":"c"})"_s << int(K::Text) << u"c"_s;
        QTest::newRow("tool call without name or content")
            << uR"(data: {"type":"tool_call","id":"1"})"_s << int(K::Skip) << QString();
        QTest::newRow("tool call") << uR"(data: {"type":"tool_call","id":"1","name":"t","content":"c"})"_s
                                   << int(K::ToolCall) << QString();
        QTest::newRow("nothing to take") << uR"(data: {"type":"ping"})"_s << int(K::Skip) << QString();
    }

    void streamLines()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const ChatStreamEvent event = ChatStreamEvent::parse(line);
        QCOMPARE(int(event.kind), kind);
        QCOMPARE(event.text, text);
    }

    void toolCallArguments()
    {
        const ChatStreamEvent event = ChatStreamEvent::parse(
            uR"(data: {"type":"tool_call","id":"c1","name":"open_report_generation","arguments":{"client_name":"Acme","n":3,"f":1.5,"b":true,"z":null,"a":[1],"o":{}}})"_s);
        QCOMPARE(event.toolCall.arguments.value(u"client_name"_s), AnyJSONValue::string(u"Acme"_s));
        QCOMPARE(event.toolCall.arguments.value(u"n"_s), AnyJSONValue::number(3));
        QCOMPARE(event.toolCall.arguments.value(u"f"_s), AnyJSONValue::number(1.5));
        QCOMPARE(event.toolCall.arguments.value(u"b"_s), AnyJSONValue::boolean(true));
        for (const QString &key : {u"z"_s, u"a"_s, u"o"_s})
            QVERIFY(event.toolCall.arguments.value(key).isNull());
        QCOMPARE(event.toolCall.stringArgument(u"client_name"_s), std::optional(u"Acme"_s));
        QVERIFY(!event.toolCall.stringArgument(u"n"_s));
        QVERIFY(!event.toolCall.stringArgument(u"missing"_s));
        // Arguments that are not an object leave the map empty.
        QVERIFY(ChatStreamEvent::parse(uR"(data: {"type":"tool_call","id":"c","name":"t","arguments":"x"})"_s)
                    .toolCall.arguments.isEmpty());

        const AnyJSONValue nan = AnyJSONValue::number(std::nan(""));
        QVERIFY(!(nan == nan));
        QVERIFY(!(AnyJSONValue::number(1) == AnyJSONValue::boolean(true)));
        NeloToolCall a {u"1"_s, u"t"_s, {{u"k"_s, AnyJSONValue::string(u"x"_s)}}};
        NeloToolCall b = a;
        QCOMPARE(a, b);
        b.arguments[u"k"_s] = AnyJSONValue::string(u"y"_s);
        QVERIFY(!(a == b));
    }

    void errorTexts()
    {
        using K = AIChatError::Kind;
        QCOMPARE(AIChatError(K::ServerError, u"HTTP 500: boom"_s).description(),
            u"Server error: HTTP 500: boom."_s);
        QCOMPARE(AIChatError(K::NetworkError, u"down"_s).description(), u"Network error: down."_s);
        QCOMPARE(AIChatError(K::InvalidRequest, u"as is"_s).description(), u"as is"_s);
        QCOMPARE(AIChatError(K::StreamingFailed, u"x"_s).description(), u"Streaming failed: x."_s);
        QCOMPARE(
            AIChatError(K::NotAuthenticated).description(), u"You need to be signed in to use AI chat."_s);
        QCOMPARE(AIChatError(K::Offline).description(), u"You appear to be offline."_s);
        QCOMPARE(AIChatError(K::NoWorkspace).description(), u"No workspace selected."_s);
    }

    void historyLeavesOutThePlaceholderById()
    {
        // Fifteen stored messages, one of them "system", all at the same instant as the placeholder:
        // the placeholder goes by its id, whichever sorts last.
        std::vector<std::shared_ptr<AIChatMessage>> owned;
        const QDateTime same = at(10, 9);
        auto placeholder = message(u"assistant"_s, QString(), same);
        owned.push_back(placeholder);
        for (int i = 0; i < 13; ++i)
            owned.push_back(message(i % 2 ? u"assistant"_s : u"user"_s, u"m%1"_s.arg(i), at(10, 8, i)));
        owned.push_back(message(u"system"_s, u"rules"_s, at(10, 8, 30)));
        auto question = message(u"user"_s, u"the question"_s, same);
        owned.push_back(question);
        std::vector<AIChatMessage *> all;
        for (const auto &m : owned)
            all.push_back(m.get());
        const QJsonArray history = ChatRequest::history(all, placeholder->id());
        QCOMPARE(history.size(), 10);
        QCOMPARE(history.last().toObject().value(u"content"_s).toString(), u"the question"_s);
        QCOMPARE(history.first().toObject().value(u"content"_s).toString(), u"m4"_s);
        for (const QJsonValue &item : history)
            QVERIFY(item.toObject().value(u"role"_s) != u"system"_s);

        // A new conversation sends the question alone.
        const QJsonArray first = ChatRequest::history({question.get(), placeholder.get()}, placeholder->id());
        QCOMPARE(first.size(), 1);
    }

    void requestBody()
    {
        ChatQuestion q;
        q.text = u"hi"_s;
        q.workspaceId = QUuid(u"{0f8fad5b-d9cb-469f-a165-70867728950e}"_s);
        q.model = ChatPanelModel::model;
        q.dateStart = QDate(2025, 3, 1);
        q.uiContext = ChatPanelModel::wireContext(
            {{u"screenTitle"_s, u"Tracking"_s}, {u"sidebarItem"_s, u"Tracking"_s}, {u"detail"_s, u"d"_s}});
        // Arabic digits and another calendar in the locale still give ASCII Gregorian days.
        const QJsonObject body = ChatRequest::body(
            q, {}, QTimeZone("America/Los_Angeles"), QLocale(QLocale::Arabic, QLocale::Egypt));
        QCOMPARE(body.value(u"workspace_id"_s).toString(), u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
        QCOMPARE(body.value(u"date_start"_s).toString(), u"2025-03-01"_s);
        QVERIFY(!body.contains(u"date_end"_s) && !body.contains(u"client_id"_s));
        QCOMPARE(body.value(u"timezone"_s).toString(), u"America/Los_Angeles"_s);
        QCOMPARE(body.value(u"stream"_s).toBool(), true);
        QCOMPARE(body.value(u"ui_context"_s).toObject().keys(),
            QStringList({u"detail"_s, u"screen_title"_s, u"sidebar_item"_s}));
        QVERIFY(body.value(u"conversation_history"_s).isArray());
    }

    void titles_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QString>("title");
        QTest::newRow("first question, line feed")
            << QStringList {u"assistant"_s, u"user"_s} << QStringList {u"Hello"_s, u"Plan\nmy week"_s}
            << u"Plan my week"_s;
        QTest::newRow("no question: earliest message")
            << QStringList {u"assistant"_s} << QStringList {u"Hi there"_s} << u"Hi there"_s;
        QTest::newRow("carriage return and line feed")
            << QStringList {u"user"_s} << QStringList {u"A\r\nB"_s} << u"A  B"_s;
        QTest::newRow("blank") << QStringList {u"user"_s} << QStringList {u"  \n "_s} << u"New chat"_s;
        QTest::newRow("cut at 60, then trimmed")
            << QStringList {u"user"_s} << QStringList {QString(59, u'x') + u"  tail"_s} << QString(59, u'x');
        // User-perceived characters: a flag is one.
        QTest::newRow("graphemes") << QStringList {u"user"_s} << QStringList {QString(59, u'a') + u"🇩🇪b"_s}
                                   << QString(59, u'a') + u"🇩🇪"_s;
    }

    void titles()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, contents);
        QFETCH(QString, title);
        std::vector<std::shared_ptr<AIChatMessage>> owned;
        std::vector<const AIChatMessage *> plain;
        for (qsizetype i = 0; i < roles.size(); ++i) {
            owned.push_back(message(roles[i], contents[i], at(10, 10, int(i))));
            plain.push_back(owned.back().get());
        }
        const ConversationSummary summary = ConversationSummaries::make(QUuid::createUuid(), plain);
        QCOMPARE(summary.title, title);
        QCOMPARE(summary.messageCount, int(roles.size()));
        QCOMPARE(summary.lastUpdated, at(10, 10, int(roles.size()) - 1));
    }

    void dayGroups_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QString>("group");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("same day") << at(30, 18, 0, berlin) << at(30, 0, 1, berlin) << u"today"_s;
        QTest::newRow("23:59 the day before, at 00:01")
            << at(30, 0, 1, berlin) << at(29, 23, 59, berlin) << u"yesterday"_s;
        // 30 March has 23 hours in Berlin: 24 hours back from 00:30 on the 31st is still the 30th's start.
        QTest::newRow("over the change to summer time")
            << QDateTime(QDate(2025, 3, 31), QTime(0, 30), berlin) << at(30, 0, 10, berlin) << u"yesterday"_s;
        QTest::newRow("two days") << at(30, 12, 0, berlin) << at(28, 23, 0, berlin) << u"earlier"_s;
    }

    void dayGroups()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, last);
        QFETCH(QString, group);
        const ConversationDayGroups groups
            = ConversationSummaries::groupByDay({ConversationSummary {QUuid::createUuid(), u"t"_s, last, 1}},
                now.toUTC(), QTimeZone("Europe/Berlin"));
        QCOMPARE(groups.today.size(), size_t(group == u"today"_s ? 1 : 0));
        QCOMPARE(groups.yesterday.size(), size_t(group == u"yesterday"_s ? 1 : 0));
        QCOMPARE(groups.earlier.size(), size_t(group == u"earlier"_s ? 1 : 0));
    }

    void summariesNewestFirst()
    {
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
        auto a1 = message(u"user"_s, u"A"_s, at(10, 9), a);
        auto b1 = message(u"user"_s, u"B"_s, at(10, 10), b);
        auto a2 = message(u"assistant"_s, u"reply"_s, at(10, 11), a);
        const auto summaries = ConversationSummaries::build({a1.get(), b1.get(), a2.get()});
        QCOMPARE(summaries.size(), size_t(2));
        QCOMPARE(summaries[0].id, a);
        QCOMPARE(summaries[0].messageCount, 2);
        QCOMPARE(summaries[1].title, u"B"_s);
    }

    void destinations_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("table order, not text order")
            << u"See your invoices, then reports."_s << QStringList {u"aiReports"_s, u"invoices"_s};
        QTest::newRow("time entries after three")
            << u"External work, Integrations, reports and time entries."_s
            << QStringList {u"externalWork"_s, u"integrations"_s, u"aiReports"_s};
        QTest::newRow("tracking without time entries")
            << u"External work, Integrations, reports and tracking."_s
            << QStringList {u"externalWork"_s, u"integrations"_s, u"aiReports"_s, u"tracking"_s};
        QTest::newRow("at most four")
            << u"external work, integrations, reports, tracking, clients, invoices, settings"_s
            << QStringList {u"externalWork"_s, u"integrations"_s, u"aiReports"_s, u"tracking"_s};
        QTest::newRow("project details") << u"Open the project details."_s << QStringList {u"clients"_s};
        QTest::newRow("reporting is a report") << u"Reporting works."_s << QStringList {u"aiReports"_s};
        QTest::newRow("nothing") << u"You tracked 2h."_s << QStringList {};
    }

    void destinations()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        QStringList found;
        for (const NeloAppDestination d : NeloAppDestinations::mentioned(answer))
            found.append(NeloAppDestinations::rawValue(d));
        QCOMPARE(found, expected);
        QCOMPARE(
            NeloAppDestinations::fromRawValue(u"aiReports"_s), std::optional(NeloAppDestination::AiReports));
        QVERIFY(!NeloAppDestinations::fromRawValue(u"AIReports"_s));
    }

    void nameMatching_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("match");
        QTest::newRow("trimmed, contained")
            << u"  birch "_s << QStringList {u"Acme"_s, u"BIRCH Studio"_s} << u"BIRCH Studio"_s;
        QTest::newRow("exact wins over earlier containing")
            << u"design"_s << QStringList {u"Birch Design"_s, u"Design"_s} << u"Design"_s;
        QTest::newRow("blank") << u"  "_s << QStringList {u"Acme"_s} << QString();
        QTest::newRow("none") << u"Northwind"_s << QStringList {u"Acme"_s} << QString();
    }

    void nameMatching()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, candidates);
        QFETCH(QString, match);
        QCOMPARE(ChatReportCard::bestMatch(name, candidates).value_or(QString()), match);
    }

    void reportCardDays_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("label");
        QTest::newRow("west of UTC") << u"America/Los_Angeles"_s << u"2025-03-01"_s << u"2025-03-31"_s
                                     << u"Mar 1 – Mar 31"_s;
        QTest::newRow("east of UTC") << u"Pacific/Auckland"_s << u"2025-03-01"_s << u"2025-03-31"_s
                                     << u"Mar 1 – Mar 31"_s;
        QTest::newRow("start alone") << u"UTC"_s << u"2025-03-01"_s << QString() << u"Mar 1"_s;
        QTest::newRow("same day") << u"UTC"_s << u"2025-03-01"_s << u"2025-03-01"_s << u"Mar 1"_s;
        QTest::newRow("end before start")
            << u"UTC"_s << u"2025-03-31"_s << u"2025-03-01"_s << u"Mar 31 – Mar 1"_s;
        QTest::newRow("slashes") << u"UTC"_s << u"2025/03/01"_s << u"2025-03-31"_s << QString();
        QTest::newRow("other digits") << u"UTC"_s << u"٢٠٢٥-٠٣-٠١"_s << QString() << QString();
    }

    void reportCardDays()
    {
        QFETCH(QString, zone);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, label);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const auto text = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        QCOMPARE(ChatReportCard::periodLabel(text(start), text(end), english).value_or(QString()), label);

        NeloToolCall call {u"c"_s, ChatReportCard::toolName, {}};
        call.arguments.insert(u"start_date"_s, AnyJSONValue::string(start));
        if (!end.isEmpty())
            call.arguments.insert(u"end_date"_s, AnyJSONValue::string(end));
        const QTimeZone place(zone.toUtf8());
        const NeloReportPreset preset = ChatReportCard::read(call, {}, {}).preset(place);
        if (label.isEmpty()) {
            QVERIFY(!preset.startDate);
            return;
        }
        // The preset's first day is that day in the person's zone, not the day before.
        QCOMPARE(preset.startDate->toTimeZone(place).date(), QDate::fromString(start, Qt::ISODate));
        QCOMPARE(preset.startDate->toTimeZone(place).time(), QTime(0, 0));
    }

    void reportCardNames()
    {
        NeloToolCall call {u"c"_s, ChatReportCard::toolName,
            {{u"client_name"_s, AnyJSONValue::string(u"northwind"_s)},
                {u"project_name"_s, AnyJSONValue::string(u"site"_s)}}};
        const ChatReportCard card = ChatReportCard::read(call, {u"Acme"_s}, {u"Website"_s});
        QVERIFY(card.clientNotFound());
        QCOMPARE(card.clientChip(), u"northwind"_s);
        QCOMPARE(card.projectChip(), u"Website"_s);
        const NeloReportPreset preset = card.preset(QTimeZone::utc());
        QCOMPARE(preset.clientName, std::optional(u"northwind"_s));
        QCOMPARE(preset.projectName, std::optional(u"Website"_s));
        // A name sent as a number is no name.
        call.arguments[u"client_name"_s] = AnyJSONValue::number(7);
        QVERIFY(!ChatReportCard::read(call, {u"Acme"_s}, {}).clientName);
    }
};

QTEST_GUILESS_MAIN(AIChatValuesTest)
#include "tst_aichatvalues.moc"
