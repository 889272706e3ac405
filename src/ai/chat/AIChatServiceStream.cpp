// The exchange of one question with "ai-chat": the request, the status check and the event stream.
#include "ai/chat/AIChatError.h"
#include "ai/chat/AIChatService.h"
#include "ai/chat/ChatStreamEvent.h"
#include "models/AIChatMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QPointer>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

/// The error body as text; "(empty)" when its bytes are not UTF-8.
QString errorBodyText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    return decoder.hasError() ? u"(empty)"_s : text;
}

} // namespace

QCoro::Task<> AIChatService::streamReply(
    ChatQuestion question, QString accessToken, QUuid placeholderId, ModelContext &context, quint64 userEpoch)
{
    QPointer<AIChatService> self(this);
    QPointer<ModelContext> store(&context);
    const std::optional<QUuid> owner = [&]() -> std::optional<QUuid> {
        const AIChatMessage *placeholder = context.find<AIChatMessage>(placeholderId);
        return placeholder ? placeholder->userId() : std::nullopt;
    }();
    const std::vector<AIChatMessage *> messages = context.fetch<AIChatMessage>(
        {[&](const AIChatMessage &m) {
             return m.conversationId() == question.conversationId && m.userId() == owner;
         },
            {}});
    const QJsonObject body
        = ChatRequest::body(question, ChatRequest::history(messages, placeholderId), m_zone, m_locale);

    const QUrl address = SupabaseFunctions::url(m_client->url(), {u"ai-chat"_s});
    qCInfo(lcAIChat).noquote() << "[AIChat]  POST to" << address.toString();
    qCInfo(lcAIChat).noquote() << "[AIChat]  Workspace:"
                               << question.workspaceId.toString(QUuid::WithoutBraces).toUpper();
    FunctionInvokeOptions options;
    options.body = body;
    options.headers
        = SupabaseFunctions::callerHeaders(FunctionCaller::TokenHeader, m_client->anonKey(), accessToken);
    options.headers.prepend({"Content-Type", "application/json"});
    options.timeout = std::chrono::seconds(requestTimeoutSeconds);
    options.errorStatusThrows = false;
    std::unique_ptr<FunctionLineStream> stream
        = co_await m_client->functions().invokeStreamed(u"ai-chat"_s, options);
    if (!self || !store || userEpoch != m_userEpoch)
        throw UserChanged {};
    const int status = stream->status();
    qCInfo(lcAIChat).noquote() << "[AIChat]  Response status:" << status;
    if (status != 200) {
        const QString text = errorBodyText(co_await stream->readRest());
        if (self)
            qCWarning(lcAIChat).noquote() << "[AIChat]  Error body:" << text.left(500);
        throw AIChatError(AIChatError::Kind::ServerError, u"HTTP %1: %2"_s.arg(status).arg(text));
    }

    ReplyProgress progress;
    for (;;) {
        const std::optional<QString> line = co_await stream->nextLine();
        if (!self || !store || userEpoch != m_userEpoch)
            throw UserChanged {};
        if (!line || applyLine(*line, placeholderId, context, progress))
            break;
    }
    // The final text is always written, whatever the refresh limits held back.
    setStreamingContent(progress.text);
    writePlaceholder(context, placeholderId, progress.text, std::nullopt);
    writePlaceholder(context, placeholderId, progress.text, false);
    qCInfo(lcAIChat).noquote() << "[AIChat]  Stream complete," << progress.text.size() << "chars";
}

bool AIChatService::applyLine(
    const QString &line, const QUuid &placeholderId, ModelContext &context, ReplyProgress &progress)
{
    const ChatStreamEvent event = ChatStreamEvent::parse(line);
    switch (event.kind) {
    case ChatStreamEvent::Kind::Skip:
        return false;
    case ChatStreamEvent::Kind::Done:
        return true;
    case ChatStreamEvent::Kind::Refusal:
        progress.text = event.text;
        setStreamingContent(event.text);
        m_outOfScopeMessageIds.insert(placeholderId);
        Q_EMIT outOfScopeMessageIdsChanged();
        writePlaceholder(context, placeholderId, event.text, std::nullopt);
        return false;
    case ChatStreamEvent::Kind::ToolCall: {
        m_toolCalls.insert(placeholderId, event.toolCall);
        Q_EMIT toolCallsChanged();
        // Names only: argument values are the person's data.
        qCInfo(lcAIChat).noquote() << u"[AIChat] tool_call attached: %1 args=[%2]"_s.arg(
            event.toolCall.name, QStringList(event.toolCall.arguments.keys()).join(u", "_s));
        return false;
    }
    case ChatStreamEvent::Kind::Text: {
        progress.text += event.text;
        const qint64 now = m_clock->monotonicMs();
        if (!progress.lastShownMs || now - *progress.lastShownMs >= shownRefreshMs) {
            progress.lastShownMs = now;
            setStreamingContent(progress.text);
        }
        if (!progress.lastStoredMs || now - *progress.lastStoredMs >= storedRefreshMs) {
            progress.lastStoredMs = now;
            writePlaceholder(context, placeholderId, progress.text, std::nullopt);
        }
        return false;
    }
    }
    return false;
}

void AIChatService::writePlaceholder(
    ModelContext &context, const QUuid &placeholderId, const QString &content, std::optional<bool> streaming)
{
    AIChatMessage *placeholder = context.find<AIChatMessage>(placeholderId);
    if (!placeholder)
        return;
    if (streaming)
        placeholder->setStreaming(*streaming);
    placeholder->setContent(content);
    try {
        context.save(u"chat reply"_s);
    } catch (const StoreError &) {
        // Kept in the context; the next write saves it.
    }
}
