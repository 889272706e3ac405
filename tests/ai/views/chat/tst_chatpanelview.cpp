// The assistant panel as a person meets it, offscreen, light and dark: the welcome, the dots and
// a streaming answer, a finished answer with bold text, screen chips and the report card
// (matched, not found, pressed), the unknown-action and refusal cards, the error banner, and
// the conversation list grouped by day and empty; then the keyboard. The chat service is real;
// a scripted server answers it. Screenshots land in the build folder; any QML warning fails.
#include "AwaitBlocking.h"
#include "KitViewFixture.h"
#include "ScriptedHttpResponder.h"
#include "ai/AIReportService.h"
#include "ai/chat/AIChatService.h"
#include "ai/views/chat/AssistantEnvironment.h"
#include "ai/views/chat/ChatMessagesModel.h"
#include "ai/views/chat/ChatPanelModel.h"
#include "models/AIChatMessage.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "navigation/SidebarItem.h"
#include "navigation/WorkspaceSection.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseClient.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AssistantPlugin)

using namespace Qt::StringLiterals;

namespace {

const QUuid annId {u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s};
const QUuid workspaceId {u"0f8fad5b-d9cb-469f-a165-70867728950e"_s};

const QByteArray panelQml
    = "import Velto.Assistant\n"
      "Rectangle { required property var env; color: AppColorScheme.window\n"
      "ChatPanel { objectName: \"panel\"; anchors.centerIn: parent; environment: env } }\n";

QByteArray panelEvents(const QList<QByteArray> &lines)
{
    QByteArray body;
    for (const QByteArray &line : lines)
        body += line + "\n";
    return body;
}

void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (from->objectName() == name && from->isVisible())
        out.append(from);
    for (QQuickItem *child : from->childItems())
        collect(child, name, out);
}

QList<QQuickItem *> all(QQuickView &view, const QString &name)
{
    QList<QQuickItem *> out;
    collect(view.rootObject(), name, out);
    return out;
}

} // namespace

class ChatPanelViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    SystemClock m_clock;
    NotificationCenter m_center;
    std::unique_ptr<ScriptedHttpResponder> m_server;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<AIChatService> m_chat;
    std::unique_ptr<AIReportService> m_reports;
    std::unique_ptr<AssistantEnvironment> m_environment;
    std::optional<QUuid> m_workspace = workspaceId;
    int m_settingsOpened = 0;

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<QQuickView> show(bool dark, QSize size = {640, 600})
    {
        KitViewFixture::applyScheme(dark);
        return kit.show(panelQml, size, {{u"env"_s, QVariant::fromValue(m_environment.get())}});
    }

    static ChatPanelModel *panel(QQuickView &view)
    {
        return KitViewFixture::item(view, u"panel"_s)->property("model").value<ChatPanelModel *>();
    }

    /// Types and sends a question, and waits until its answer has ended.
    void ask(QQuickView &view, const QByteArray &answer, const QString &text)
    {
        m_server->script("/functions/v1/ai-chat", {{200, answer, {{"Content-Type", "text/event-stream"}}}});
        panel(view)->setInputText(text);
        KitViewFixture::item(view, u"questionField"_s)->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_Return);
        QTRY_VERIFY(!m_chat->isBusy());
        QTRY_VERIFY(!all(view, u"answerText"_s).isEmpty() || !all(view, u"refusalCard"_s).isEmpty());
    }

    /// A screenshot with the pointer off the panel, once the list has settled.
    static void picture(QQuickView &view, const QString &name)
    {
        QTest::mouseMove(&view, QPoint(2, 2));
        KitViewFixture::save(view, name); // once the hover has faded
    }

    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *found = KitViewFixture::item(view, name);
        return found && found->isVisible();
    }

    static QString shownText(QQuickItem *item)
    {
        return item ? item->property("text").toString() : QString();
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        m_server = std::make_unique<ScriptedHttpResponder>();
        auto sessions = std::make_shared<InMemorySessionStore>();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject session {{u"access_token"_s, u"user-token"_s}, {u"refresh_token"_s, u"refresh"_s},
            {u"expires_in"_s, 3600}, {u"expires_at"_s, now + 3600},
            {u"user"_s, QJsonObject {{u"id"_s, annId.toString(QUuid::WithoutBraces)}}}};
        QCoro::waitFor(sessions->save(u"supabase.auth.token"_s, QJsonDocument(session).toJson()));
        SupabaseClientOptions options;
        options.sessionStore = sessions;
        m_client = std::make_unique<SupabaseClient>(m_server->url(), u"anon-key"_s, options);
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, AIReport, AIChatMessage>());
        Client *northwind
            = context().insert(Client::make({.workspaceId = workspaceId, .name = u"Northwind Studio"_s}));
        // The same name in another workspace must never be the match.
        context().insert(Client::make({.workspaceId = QUuid::createUuid(), .name = u"Globex"_s}));
        context().insert(Project::make({.workspaceId = workspaceId,
            .name = u"Homepage"_s,
            .colorHex = u"#E4572E"_s,
            .client = northwind}));
        context().save(u"fixture"_s);
        m_chat = std::make_unique<AIChatService>(m_client.get(), &m_clock);
        m_chat->setSignedInUser(annId);
        m_reports = std::make_unique<AIReportService>(m_client.get(), &m_clock);
        AssistantEnvironment::Services services;
        services.chat = m_chat.get();
        services.context = &context();
        services.reports = m_reports.get();
        services.center = &m_center;
        services.clock = &m_clock;
        services.session = [this] { return AssistantSession {annId, m_workspace}; };
        services.openSettings = [this] { ++m_settingsOpened; };
        services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        m_environment = std::make_unique<AssistantEnvironment>(std::move(services));
    }

    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        m_environment.reset();
        m_reports.reset();
        m_chat.reset();
        m_store.reset();
        m_client.reset();
        m_server.reset();
        m_workspace = workspaceId;
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void schemes()
    {
        QFETCH(bool, dark);
        const QString mode = dark ? u"dark"_s : u"light"_s;
        auto view = show(dark);
        QVERIFY(view);
        QQuickItem *panelItem = KitViewFixture::item(*view, u"panel"_s);
        QCOMPARE(panelItem->width(), 400.0);
        QCOMPARE(panelItem->height(), 520.0);
        QVERIFY(shown(*view, u"emptyState"_s));
        QCOMPARE(all(*view, u"suggestion"_s).size(), 4);
        QVERIFY(!KitViewFixture::item(*view, u"sendButton"_s)->isEnabled());
        picture(*view, u"assistant-empty-%1.png"_s.arg(mode));

        // A reply that has not started: the dots; then its text as it arrives, as written.
        const QUuid conversation = *m_chat->activeConversationId();
        AIChatMessage *asked = context().insert(AIChatMessage::make({.conversationId = conversation,
            .role = u"user"_s,
            .content = u"How much time did I spend this week?"_s,
            .createdAt = m_clock.now(),
            .userId = annId}));
        AIChatMessage *pending = context().insert(AIChatMessage::make({.conversationId = conversation,
            .role = u"assistant"_s,
            .createdAt = m_clock.now(),
            .isStreaming = true,
            .userId = annId}));
        context().save(u"streaming"_s);
        QTRY_VERIFY(shown(*view, u"typingDots"_s));
        picture(*view, u"assistant-dots-%1.png"_s.arg(mode));
        m_chat->setStreamingContent(u"You tracked **3h 20m** this week. Top tasks: <b>Homepage"_s);
        QTRY_COMPARE(shownText(all(*view, u"answerText"_s).value(0)),
            u"You tracked **3h 20m** this week. Top tasks: <b>Homepage"_s);
        QVERIFY(!shown(*view, u"typingDots"_s));
        picture(*view, u"assistant-streaming-%1.png"_s.arg(mode));
        context().remove(asked);
        context().remove(pending);
        context().save(u"clear"_s);
        m_chat->setStreamingContent(QString());

        // A finished answer: bold from our converter, the screens it names, the proposed report.
        ask(*view,
            panelEvents({R"(data: {"content":"You tracked **3h 20m** last month for <i>Northwind</i>. "})",
                R"(data: {"content":"Open it in Reports, or connect more in Workspace → Integrations."})",
                R"(data: {"type":"tool_call","id":"c1","name":"open_report_generation","arguments":{"client_name":"northwind","start_date":"2025-03-01","end_date":"2025-03-31"}})",
                "data: [DONE]"}),
            u"Generate a report for Northwind Studio last month"_s);
        // Our converter's rich text: bold from the Markdown, the rest escaped.
        ChatMessagesModel *messages = panel(*view)->messages();
        const QString rich = messages->data(messages->index(1), ChatMessagesModel::RichTextRole).toString();
        QVERIFY(rich.contains(u"<b>3h 20m</b>"_s));
        QVERIFY(rich.contains(u"&lt;i&gt;Northwind&lt;/i&gt;"_s));
        QQuickItem *answer = all(*view, u"answerText"_s).value(0);
        QString plain;
        QMetaObject::invokeMethod(answer, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
            Q_ARG(int, answer->property("length").toInt()));
        QVERIFY2(
            plain.startsWith(u"You tracked 3h 20m last month for <i>Northwind</i>."_s), qPrintable(plain));
        QTRY_VERIFY(KitViewFixture::item(*view, u"chip_integrations"_s));
        QVERIFY(KitViewFixture::item(*view, u"chip_aiReports"_s));
        QCOMPARE(
            shownText(KitViewFixture::item(*view, u"clientChip"_s)->findChild<QQuickItem *>(u"labelTitle"_s)),
            u"Northwind Studio"_s);
        QCOMPARE(
            shownText(KitViewFixture::item(*view, u"periodChip"_s)->findChild<QQuickItem *>(u"labelTitle"_s)),
            u"Mar 1 – Mar 31"_s);
        QVERIFY(!shown(*view, u"clientNotFound"_s));
        picture(*view, u"assistant-answer-%1.png"_s.arg(mode));

        // Pressed: the preset goes to Reports, with the workspace's spelling and local days.
        int requested = 0;
        const NotificationObservation watching
            = m_center.observe(AppNotificationName::requestAIReportGeneration, this,
                [&](const AppNotification &) { ++requested; });
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"reportCardButton"_s));
        QCOMPARE(requested, 1);
        QVERIFY(m_reports->pendingPreset());
        QCOMPARE(m_reports->pendingPreset()->clientName, std::optional(u"Northwind Studio"_s));
        QCOMPARE(m_reports->pendingPreset()->startDate->date(), QDate(2025, 3, 1));
        QTRY_VERIFY(!KitViewFixture::item(*view, u"reportCardButton"_s)->isEnabled());
        picture(*view, u"assistant-dispatched-%1.png"_s.arg(mode));

        // A client the workspace does not have, and an action this version does not know.
        ask(*view,
            panelEvents({R"(data: {"content":"Here it is."})",
                R"(data: {"type":"tool_call","id":"c2","name":"open_report_generation","arguments":{"client_name":"Globex","start_date":"2025-02-01"}})"}),
            u"Report for Globex"_s);
        QTRY_VERIFY(all(*view, u"clientNotFound"_s).size() == 1);
        QCOMPARE(shownText(all(*view, u"clientNotFound"_s).first()),
            u"Client \"Globex\" not found — you can pick one in the form."_s);
        ask(*view,
            panelEvents({R"(data: {"content":"Done."})",
                R"(data: {"type":"tool_call","id":"c3","name":"delete_everything","arguments":{}})"}),
            u"Clean up"_s);
        QTRY_VERIFY(KitViewFixture::item(*view, u"unknownActionCard"_s));
        ask(*view,
            panelEvents({R"(data: {"type":"scope_refusal","content":"I can only help with Velto data."})"}),
            u"What is the capital of France?"_s);
        QVERIFY(KitViewFixture::item(*view, u"refusalCard"_s));
        picture(*view, u"assistant-cards-%1.png"_s.arg(mode));

        m_chat->setErrorMessage(u"Server error: HTTP 500: <html>down</html>."_s);
        QTRY_VERIFY(shown(*view, u"errorBanner"_s));
        QCOMPARE(shownText(KitViewFixture::item(*view, u"errorText"_s)),
            u"Server error: HTTP 500: <html>down</html>."_s);
        picture(*view, u"assistant-banner-%1.png"_s.arg(mode));
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"dismissError"_s));
        QTRY_VERIFY(!shown(*view, u"errorBanner"_s));
        QVERIFY(!m_chat->errorMessage());

        // Conversations of today, yesterday and earlier, newest first.
        for (const auto &[days, text] :
            {std::pair {1, u"Yesterday's question"_s}, std::pair {3, u"An older one"_s}})
            context().insert(AIChatMessage::make({.conversationId = QUuid::createUuid(),
                .role = u"user"_s,
                .content = text,
                .createdAt = m_clock.now().addDays(-days),
                .userId = annId}));
        context().save(u"older"_s);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"historyToggle"_s));
        QTRY_COMPARE(panelItem->width(), 569.0);
        QStringList headers;
        for (QQuickItem *header : all(*view, u"groupHeader"_s))
            headers.append(shownText(header));
        QCOMPARE(headers, (QStringList {u"TODAY"_s, u"YESTERDAY"_s, u"EARLIER"_s}));
        picture(*view, u"assistant-history-%1.png"_s.arg(mode));
    }

    // Left open over midnight, the history moves today's conversations under Yesterday.
    void historyRollsOverAtMidnight()
    {
        const QDate today = QDateTime::currentDateTimeUtc().date();
        ManualClock clock(QDateTime(today, QTime(23, 59, 30), QTimeZone::utc()));
        AssistantEnvironment::Services services = m_environment->services();
        services.clock = &clock;
        services.zone = QTimeZone::utc();
        m_environment = std::make_unique<AssistantEnvironment>(std::move(services));
        context().insert(AIChatMessage::make({.conversationId = QUuid::createUuid(),
            .role = u"user"_s,
            .content = u"Late question"_s,
            .createdAt = clock.now().addSecs(-3600),
            .userId = annId}));
        context().save(u"late"_s);
        auto view = show(false);
        QVERIFY(view);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"historyToggle"_s));
        const auto headers = [&view] {
            QStringList shown;
            for (QQuickItem *header : all(*view, u"groupHeader"_s))
                shown.append(shownText(header));
            return shown;
        };
        QTRY_COMPARE(headers(), QStringList {u"TODAY"_s});
        clock.advance(60 * 1000);
        QTRY_COMPARE(headers(), QStringList {u"YESTERDAY"_s});
        view.reset();
    }

    void emptyHistory()
    {
        auto view = show(false);
        QVERIFY(view);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"historyToggle"_s));
        QTRY_VERIFY(shown(*view, u"noConversations"_s));
        QVERIFY(all(*view, u"groupHeader"_s).isEmpty());
        picture(*view, u"assistant-history-empty-light.png"_s);
    }

    void anotherAccountsConversationsStayHidden()
    {
        context().insert(AIChatMessage::make({.conversationId = QUuid::createUuid(),
            .role = u"user"_s,
            .content = u"Bob's secret"_s,
            .createdAt = m_clock.now(),
            .userId = QUuid::createUuid()}));
        context().save(u"bob"_s);
        auto view = show(false);
        QVERIFY(view);
        QVERIFY(!panel(*view)->hasConversations());
    }

    void keysAndChips()
    {
        auto view = show(false);
        QVERIFY(view);
        QQuickItem *field = KitViewFixture::item(*view, u"questionField"_s);
        QTRY_VERIFY(field->hasActiveFocus());
        // Return on a blank field sends nothing; Tab walks the controls.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(m_server->requests().isEmpty());
        QSet<QString> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            if (QQuickItem *focused = view->activeFocusItem())
                reached.insert(focused->objectName());
        }
        QVERIFY2(reached.contains(u"historyToggle"_s) && reached.contains(u"newChatButton"_s)
                && reached.contains(u"closeButton"_s) && reached.contains(u"suggestion"_s),
            qPrintable(QStringList(reached.values()).join(u", "_s)));

        // Ctrl+Return sends like the button.
        m_server->script("/functions/v1/ai-chat",
            {{200, panelEvents({R"(data: {"content":"Open Settings, then Invoices."})"}), {}}});
        field->forceActiveFocus();
        panel(*view)->setInputText(u"Where are my preferences?"_s);
        QTest::keyClick(view.get(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!m_chat->isBusy() && !all(*view, u"answerText"_s).isEmpty());
        QCOMPARE(m_server->requestsTo("/functions/v1/ai-chat").size(), 1);
        QVERIFY(panel(*view)->inputText().isEmpty());

        QList<QVariant> navigated;
        const NotificationObservation watching = m_center.observe(AppNotificationName::navigateToSidebarItem,
            this, [&](const AppNotification &n) { navigated.append(n.object); });
        QTRY_VERIFY(KitViewFixture::item(*view, u"chip_invoices"_s));
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"chip_invoices"_s));
        QCOMPARE(navigated.size(), 1);
        QCOMPARE(navigated.first().value<SidebarItem>(), SidebarItem::Invoices);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"chip_settings"_s));
        QCOMPARE(m_settingsOpened, 1);

        // Escape closes the panel, as its close button does.
        QSignalSpy closing(KitViewFixture::item(*view, u"panel"_s), SIGNAL(closeRequested()));
        field->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(closing.count(), 1);
    }

    void submitRules()
    {
        auto view = show(false);
        QVERIFY(view);
        ChatPanelModel *model = panel(*view);
        // No workspace: the message shows, the text stays, nothing is sent.
        m_workspace.reset();
        model->setInputText(u"  hello  "_s);
        model->send();
        QCOMPARE(m_chat->errorMessage(), std::optional(ChatPanelModel::noWorkspaceMessage));
        QCOMPARE(model->inputText(), u"  hello  "_s);
        m_workspace = workspaceId;
        m_server->script("/functions/v1/ai-chat", {{200, panelEvents({"data: [DONE]"})}});
        model->send();
        QVERIFY(model->inputText().isEmpty());
        QTRY_VERIFY(!m_chat->isBusy());
        const QJsonObject body
            = QJsonDocument::fromJson(m_server->requestsTo("/functions/v1/ai-chat").first().body).object();
        QCOMPARE(body.value(u"message"_s).toString(), u"hello"_s);

        // A prompt handed over while a reply runs waits for the next opening.
        m_server->script("/functions/v1/ai-chat", {{200, {}, {}, true}});
        model->submitMessage(u"slow"_s);
        QTRY_VERIFY(m_chat->isStreaming());
        model->setPendingPrompt(u"What did I bill?"_s);
        QCOMPARE(model->pendingPrompt(), std::optional(u"What did I bill?"_s));
    }
};

QTEST_MAIN(ChatPanelViewTest)
#include "tst_chatpanelview.moc"
