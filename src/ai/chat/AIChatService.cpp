#include "ai/chat/AIChatService.h"

#include "ai/chat/AIChatError.h"
#include "ai/chat/NeloRefusals.h"
#include "models/AIChatMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

#include <QPointer>

Q_LOGGING_CATEGORY(lcAIChat, "com.fernlake.Velto.AIChat")

using namespace Qt::StringLiterals;

namespace {

QString describe(const std::exception &error)
{
    if (const auto *chat = dynamic_cast<const AIChatError *>(&error))
        return chat->description();
    if (const auto *backend = dynamic_cast<const SupabaseError *>(&error))
        return backend->message();
    return QString::fromUtf8(error.what());
}

} // namespace

AIChatService::AIChatService(SupabaseClient *client, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
    , m_zone(QTimeZone::systemTimeZone())
    , m_locale(QLocale::system())
{
}

AIChatService::~AIChatService() = default;

void AIChatService::setCalendar(const QTimeZone &zone, const QLocale &locale)
{
    m_zone = zone;
    m_locale = locale;
}

QCoro::Task<> AIChatService::sendMessage(ChatQuestion question, ModelContext &context)
{
    // Busy from the first step, so a handed-over prompt and a typed question cannot both start.
    if (m_isBusy)
        co_return;
    setBusy(true);
    setErrorMessage(std::nullopt);
    setActiveConversationId(question.conversationId);

    QPointer<AIChatService> self(this);
    QPointer<ModelContext> store(&context);
    const quint64 epoch = m_userEpoch;
    QString accessToken;
    QUuid userId;
    try {
        const AuthSession session = co_await m_client->auth().session();
        accessToken = session.accessToken;
        userId = session.user.id;
    } catch (const std::exception &error) {
        if (!self || epoch != self->m_userEpoch)
            co_return;
        setErrorMessage(u"auth_failed: "_s + describe(error));
        setBusy(false);
        co_return;
    }
    if (!self || !store || epoch != m_userEpoch)
        co_return;
    // The question belongs to whoever the session is; a user the app has not been told of yet
    // still owns it, and the panel lists it once the hand-over comes.
    AIChatMessage *asked = context.insert(AIChatMessage::make({.conversationId = question.conversationId,
        .role = u"user"_s,
        .content = question.text,
        .createdAt = m_clock->now(),
        .userId = userId}));
    try {
        context.save(u"chat question"_s);
    } catch (const StoreError &error) {
        context.rollback({asked});
        setErrorMessage(u"save_user_failed: "_s + QString::fromUtf8(error.what()));
        setBusy(false);
        co_return;
    }
    AIChatMessage *placeholder
        = context.insert(AIChatMessage::make({.conversationId = question.conversationId,
            .role = u"assistant"_s,
            .createdAt = m_clock->now(),
            .isStreaming = true,
            .userId = userId}));
    try {
        context.save(u"chat reply placeholder"_s);
    } catch (const StoreError &error) {
        context.rollback({placeholder});
        setErrorMessage(u"save_asst_failed: "_s + QString::fromUtf8(error.what()));
        setBusy(false);
        co_return;
    }
    setStreaming(true);
    setStreamingContent(QString());
    qCInfo(lcAIChat).noquote() << "[AIChat]  Starting stream for conversation"
                               << question.conversationId.toString(QUuid::WithoutBraces).toUpper();
    const QUuid placeholderId = placeholder->id();
    std::optional<QString> failure;
    try {
        co_await streamReply(question, accessToken, placeholderId, context, epoch);
    } catch (const UserChanged &) {
        if (store)
            closeFailedReply(*store, placeholderId, u"Another account signed in."_s);
        co_return;
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (!self || !store)
        co_return;
    if (epoch != m_userEpoch) {
        if (failure)
            closeFailedReply(context, placeholderId, *failure);
        co_return;
    }
    if (failure) {
        qCWarning(lcAIChat).noquote() << "[AIChat]  Stream error:" << *failure;
        closeFailedReply(context, placeholderId, *failure);
        setErrorMessage(*failure);
    }
    finishSend();
}

void AIChatService::closeFailedReply(
    ModelContext &context, const QUuid &placeholderId, const QString &description)
{
    AIChatMessage *placeholder = context.find<AIChatMessage>(placeholderId);
    if (!placeholder)
        return;
    placeholder->setStreaming(false);
    // What the stream last wrote stays; the note says why it stops there.
    if (!placeholder->content().isEmpty())
        placeholder->setContent(placeholder->content() + u"\n\n*[Interrupted: "_s + description + u"]*"_s);
    else
        placeholder->setContent(u"Sorry, I couldn't generate a response.\n\nError: "_s + description);
    try {
        context.save(u"chat reply failed"_s);
    } catch (const StoreError &) {
        // Kept in the context for the next save.
    }
}

void AIChatService::finishSend()
{
    setStreaming(false);
    setStreamingContent(QString());
    setBusy(false);
}

bool AIChatService::isOutOfScope(const AIChatMessage &message) const
{
    if (m_outOfScopeMessageIds.contains(message.id()))
        return true;
    if (message.role() != u"assistant"_s)
        return false;
    return NeloRefusals::isKnownRefusal(message.content());
}

void AIChatService::setSignedInUser(const std::optional<QUuid> &userId)
{
    if (m_signedInUser == userId)
        return;
    m_signedInUser = userId;
    ++m_userEpoch;
    // The open conversation and a reply still arriving were the person's before.
    setActiveConversationId(std::nullopt);
    setErrorMessage(std::nullopt);
    finishSend();
}

void AIChatService::setStreamingContent(const QString &content)
{
    if (m_streamingContent == content)
        return;
    m_streamingContent = content;
    Q_EMIT streamingContentChanged();
}

void AIChatService::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void AIChatService::setActiveConversationId(const std::optional<QUuid> &id)
{
    if (m_activeConversationId == id)
        return;
    m_activeConversationId = id;
    Q_EMIT activeConversationIdChanged();
}

std::optional<NeloToolCall> AIChatService::toolCallFor(const QUuid &messageId) const
{
    const auto found = m_toolCalls.constFind(messageId);
    if (found == m_toolCalls.cend())
        return std::nullopt;
    return *found;
}

void AIChatService::setStreaming(bool streaming)
{
    if (m_isStreaming == streaming)
        return;
    m_isStreaming = streaming;
    Q_EMIT isStreamingChanged();
}

void AIChatService::setBusy(bool busy)
{
    if (m_isBusy == busy)
        return;
    m_isBusy = busy;
    Q_EMIT isBusyChanged();
}

QString AIChatService::activeConversationIdText() const
{
    return m_activeConversationId ? m_activeConversationId->toString(QUuid::WithoutBraces) : QString();
}
