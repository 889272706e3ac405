#include "ai/views/chat/ChatPanelModel.h"

#include "ai/AIReportService.h"
#include "ai/views/chat/ChatMessagesModel.h"
#include "ai/views/chat/ChatReportCard.h"
#include "ai/views/chat/NeloAppDestination.h"
#include "models/AIChatMessage.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Waits.h"
#include "platform/links/WebLink.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

ChatPanelModel::ChatPanelModel(QObject *parent)
    : QObject(parent)
    , m_messages(new ChatMessagesModel(this))
{
}

ChatPanelModel::~ChatPanelModel()
{
    for (const auto &connection : m_connections)
        disconnect(connection);
}

AIChatService *ChatPanelModel::service() const
{
    return m_environment ? m_environment->chatService() : nullptr;
}

void ChatPanelModel::setEnvironment(AssistantEnvironment *environment)
{
    if (m_environment || !environment)
        return;
    m_environment = environment;
    const AssistantEnvironment::Services &services = environment->services();
    m_messages->setDependencies(
        {services.chat, services.zone, services.locale, [this](const QUuid &id) { return cardFor(id); }});
    AIChatService *chat = services.chat;
    m_connections = {
        connect(services.context, &ModelContext::changed, this, &ChatPanelModel::storeChanged),
        connect(chat, &AIChatService::activeConversationIdChanged, this, &ChatPanelModel::refreshCaches),
        connect(
            chat, &AIChatService::streamingContentChanged, m_messages, &ChatMessagesModel::refreshLiveRows),
        connect(chat, &AIChatService::isStreamingChanged, this,
            [this] {
                m_messages->refreshLiveRows();
                Q_EMIT sendStateChanged();
            }),
        connect(chat, &AIChatService::isBusyChanged, this, &ChatPanelModel::sendStateChanged),
        connect(chat, &AIChatService::errorMessageChanged, this, &ChatPanelModel::sendStateChanged),
        connect(
            chat, &AIChatService::outOfScopeMessageIdsChanged, m_messages, &ChatMessagesModel::refreshCards),
        connect(chat, &AIChatService::toolCallsChanged, m_messages, &ChatMessagesModel::refreshCards),
    };
    Q_EMIT environmentChanged();
    // As the panel comes into view; a waiting prompt once its other properties are set too.
    ensureActiveConversation();
    refreshCaches();
    followDays();
    QMetaObject::invokeMethod(this, &ChatPanelModel::handlePendingPrompt, Qt::QueuedConnection);
}

void ChatPanelModel::followDays()
{
    BackgroundTask::start(this, [](QPointer<ChatPanelModel> self, CancellationToken token) -> QCoro::Task<> {
        while (self && self->m_environment) {
            const AssistantEnvironment::Services &services = self->m_environment->services();
            const Clock *clock = services.clock;
            const QDateTime now = clock->now().toTimeZone(services.zone);
            const QDateTime midnight = now.date().addDays(1).startOfDay(services.zone);
            // The wall clock's midnight: a computer asleep over it regroups as it wakes.
            if (!co_await Waits::waitUntil(clock, midnight, token, std::chrono::minutes(1)) || !self)
                co_return;
            Q_EMIT self->conversationsChanged();
        }
    });
}

void ChatPanelModel::setHistoryVisible(bool visible)
{
    if (m_historyVisible == visible)
        return;
    m_historyVisible = visible;
    Q_EMIT historyVisibleChanged();
}

void ChatPanelModel::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
    Q_EMIT sendStateChanged();
}

bool ChatPanelModel::canSend() const
{
    const AIChatService *chat = service();
    return chat && !m_inputText.trimmed().isEmpty() && !chat->isStreaming() && !chat->isBusy();
}

bool ChatPanelModel::showEmptyState() const
{
    const AIChatService *chat = service();
    return m_messages->size() == 0 && (!chat || (!chat->errorMessage() && !chat->isStreaming()));
}

QVariantList ChatPanelModel::conversationGroups() const
{
    if (!m_environment)
        return {};
    const AssistantEnvironment::Services &services = m_environment->services();
    const ConversationDayGroups groups
        = ConversationSummaries::groupByDay(m_summaries, services.clock->now(), services.zone);
    const std::optional<QUuid> active = services.chat->activeConversationId();
    QVariantList out;
    const auto add = [&](const QString &name, const std::vector<ConversationSummary> &rows) {
        if (rows.empty())
            return;
        QVariantList items;
        for (const ConversationSummary &summary : rows)
            items.append(QVariantMap {{u"id"_s, summary.id.toString(QUuid::WithoutBraces)},
                {u"title"_s, summary.title}, {u"active"_s, active == summary.id}});
        out.append(QVariantMap {{u"header"_s, name.toUpper()}, {u"rows"_s, items}});
    };
    add(u"Today"_s, groups.today);
    add(u"Yesterday"_s, groups.yesterday);
    add(u"Earlier"_s, groups.earlier);
    return out;
}

QStringList ChatPanelModel::suggestions()
{
    return {u"How much time did I spend this week?"_s, u"What's my most active project?"_s,
        u"How many billable hours this month?"_s, u"Show me my time breakdown by client"_s};
}

void ChatPanelModel::setUiContext(const QVariantMap &context)
{
    if (m_uiContext == context)
        return;
    m_uiContext = context;
    Q_EMIT uiContextChanged();
}

std::optional<QMap<QString, QString>> ChatPanelModel::wireContext(const QVariantMap &context)
{
    if (context.isEmpty())
        return std::nullopt;
    QMap<QString, QString> wire {{u"screen_title"_s, context.value(u"screenTitle"_s).toString()},
        {u"sidebar_item"_s, context.value(u"sidebarItem"_s).toString()},
        {u"detail"_s, context.value(u"detail"_s).toString()}};
    if (context.contains(u"workspaceSection"_s))
        wire.insert(u"workspace_section"_s, context.value(u"workspaceSection"_s).toString());
    return wire;
}

void ChatPanelModel::setPendingPrompt(const std::optional<QString> &prompt)
{
    if (m_pendingPrompt == prompt)
        return;
    m_pendingPrompt = prompt;
    Q_EMIT pendingPromptChanged();
    QMetaObject::invokeMethod(this, &ChatPanelModel::handlePendingPrompt, Qt::QueuedConnection);
}

void ChatPanelModel::setPendingPromptText(const QString &text)
{
    setPendingPrompt(text.isEmpty() ? std::nullopt : std::optional(text));
}

void ChatPanelModel::ensureActiveConversation()
{
    AIChatService *chat = service();
    if (chat && !chat->activeConversationId()) {
        chat->setActiveConversationId(QUuid::createUuid());
        chat->clearErrorMessage();
    }
}

void ChatPanelModel::submitMessage(const QString &text)
{
    AIChatService *chat = service();
    const QString trimmed = text.trimmed();
    if (!chat || trimmed.isEmpty() || chat->isStreaming() || chat->isBusy())
        return;
    const AssistantEnvironment::Services &services = m_environment->services();
    const AssistantSession session = services.session ? services.session() : AssistantSession {};
    if (!session.workspaceId) {
        chat->setErrorMessage(noWorkspaceMessage);
        return;
    }
    ensureActiveConversation();
    const QUuid conversationId = *chat->activeConversationId();
    setInputText(QString());
    chat->clearErrorMessage();
    ChatQuestion question;
    question.text = trimmed;
    question.conversationId = conversationId;
    question.workspaceId = *session.workspaceId;
    question.model = model;
    question.uiContext = wireContext(m_uiContext);
    // Owned by the service, not the panel: closing the panel lets the reply finish.
    BackgroundTask::start(chat,
        [question, context = QPointer<ModelContext>(services.context)](
            QPointer<AIChatService> self, CancellationToken) -> QCoro::Task<> {
            if (self && context)
                co_await self->sendMessage(question, *context);
        });
}

void ChatPanelModel::chooseSuggestion(const QString &suggestion)
{
    setInputText(suggestion);
    send();
}

void ChatPanelModel::handlePendingPrompt()
{
    AIChatService *chat = service();
    if (!chat || !m_pendingPrompt)
        return;
    const QString prompt = m_pendingPrompt->trimmed();
    if (prompt.isEmpty() || chat->isStreaming() || chat->isBusy())
        return;
    m_pendingPrompt.reset();
    Q_EMIT pendingPromptChanged();
    Q_EMIT pendingPromptTaken();
    ensureActiveConversation();
    submitMessage(prompt);
}

void ChatPanelModel::startNewChat()
{
    if (AIChatService *chat = service()) {
        chat->setActiveConversationId(QUuid::createUuid());
        chat->clearErrorMessage();
    }
    setInputText(QString());
}

void ChatPanelModel::selectConversation(const QString &conversationId)
{
    const QUuid id = QUuid::fromString(conversationId);
    AIChatService *chat = service();
    if (!chat || id.isNull())
        return;
    chat->setActiveConversationId(id);
    chat->clearErrorMessage();
    chat->setStreamingContent(QString());
    setInputText(QString());
}

void ChatPanelModel::dismissError()
{
    if (AIChatService *chat = service())
        chat->clearErrorMessage();
}

void ChatPanelModel::openDestination(const QString &raw)
{
    const std::optional<NeloAppDestination> destination = NeloAppDestinations::fromRawValue(raw);
    if (!destination || !m_environment || !m_environment->services().center)
        return;
    NeloAppDestinations::open(
        *destination, *m_environment->services().center, m_environment->services().openSettings);
}

bool ChatPanelModel::openLink(const QString &link)
{
    return WebLink::open(QUrl(link, QUrl::StrictMode));
}

std::vector<std::shared_ptr<AIChatMessage>> ChatPanelModel::currentMessages() const
{
    std::vector<std::shared_ptr<AIChatMessage>> out;
    if (!m_environment)
        return out;
    const AssistantEnvironment::Services &services = m_environment->services();
    const std::optional<QUuid> user = services.session ? services.session().userId : std::nullopt;
    if (!user)
        return out;
    // Only the signed-in person's conversations: another account's stay out of sight and out of
    // every request made under this token.
    const auto mine
        = services.context->fetch<AIChatMessage>({[&](const AIChatMessage &m) { return m.userId() == user; },
            {SortDescriptor<AIChatMessage>::by(&AIChatMessage::createdAt)}});
    out.reserve(mine.size());
    for (AIChatMessage *message : mine)
        out.push_back(std::static_pointer_cast<AIChatMessage>(message->shared_from_this()));
    return out;
}

void ChatPanelModel::refreshCaches()
{
    const std::vector<std::shared_ptr<AIChatMessage>> all = currentMessages();
    m_createdDates.clear();
    std::vector<const AIChatMessage *> plain;
    plain.reserve(all.size());
    for (const auto &message : all) {
        m_createdDates.push_back(message->createdAt());
        plain.push_back(message.get());
    }
    m_summaries = ConversationSummaries::build(plain);
    std::vector<std::shared_ptr<AIChatMessage>> active;
    const AIChatService *chat = service();
    if (chat && chat->activeConversationId()) {
        for (const auto &message : all) {
            if (message->conversationId() == *chat->activeConversationId())
                active.push_back(message);
        }
    }
    m_messages->setMessages(std::move(active));
    Q_EMIT conversationsChanged();
    Q_EMIT sendStateChanged();
}

void ChatPanelModel::storeChanged(const ModelChange &change)
{
    if (change.touches<Client>() || change.touches<Project>())
        m_messages->refreshCards();
    if (!change.touches<AIChatMessage>())
        return;
    std::vector<QDateTime> dates;
    for (const auto &message : currentMessages())
        dates.push_back(message->createdAt());
    // A streaming reply changes only its text: no regrouping for that.
    if (dates != m_createdDates)
        refreshCaches();
    else
        m_messages->messagesChanged(change.objectIds);
}
