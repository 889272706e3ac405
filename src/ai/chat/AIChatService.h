#pragma once

#include "ai/chat/ChatRequest.h"
#include "ai/chat/NeloToolCall.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <QVariantMap>

#include <optional>

class AIChatMessage;
class Clock;
class ModelContext;
class SupabaseClient;

Q_DECLARE_LOGGING_CATEGORY(lcAIChat)

/// The assistant Nelo's one service: sends a question with its conversation's recent history to
/// the chat function, keeps the question and the reply as stored messages, and follows the
/// streamed reply. One send at a time; each belongs to the user signed in when it began.
class AIChatService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString streamingContent READ streamingContent NOTIFY streamingContentChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(QString activeConversationId READ activeConversationIdText NOTIFY activeConversationIdChanged)

public:
    /// The refresh rates of a streaming reply: shown text, and the stored placeholder.
    static constexpr qint64 shownRefreshMs = 60;
    static constexpr qint64 storedRefreshMs = 350;
    static constexpr int requestTimeoutSeconds = 90;

    AIChatService(SupabaseClient *client, const Clock *clock, QObject *parent = nullptr);
    ~AIChatService() override;

    /// The zone and locale a question is asked in (the system's unless set).
    void setCalendar(const QTimeZone &zone, const QLocale &locale);

    /// Stores the question and a reply placeholder, then streams the reply into it. Outcomes
    /// show only in the properties and the stored messages. Refused (nothing stored) while
    /// another send runs.
    QCoro::Task<> sendMessage(ChatQuestion question, ModelContext &context);
    /// Whether a stored message is the backend's refusal of an out-of-scope question.
    bool isOutOfScope(const AIChatMessage &message) const;

    /// Another person signed in (or nobody is): the active conversation is closed, and a reply
    /// still arriving for the one before stops and is no longer shown.
    void setSignedInUser(const std::optional<QUuid> &userId);
    const std::optional<QUuid> &signedInUser() const { return m_signedInUser; }

    bool isStreaming() const { return m_isStreaming; }
    /// From the first step of a send to its end.
    bool isBusy() const { return m_isBusy; }
    const QString &streamingContent() const { return m_streamingContent; }
    void setStreamingContent(const QString &content);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &message);
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(std::nullopt); }
    const std::optional<QUuid> &activeConversationId() const { return m_activeConversationId; }
    void setActiveConversationId(const std::optional<QUuid> &id);
    const QSet<QUuid> &outOfScopeMessageIds() const { return m_outOfScopeMessageIds; }
    const QHash<QUuid, NeloToolCall> &toolCallsByMessageId() const { return m_toolCalls; }
    std::optional<NeloToolCall> toolCallFor(const QUuid &messageId) const;

Q_SIGNALS:
    void isStreamingChanged();
    void isBusyChanged();
    void streamingContentChanged();
    void errorMessageChanged();
    void activeConversationIdChanged();
    void outOfScopeMessageIdsChanged();
    void toolCallsChanged();

private:
    /// The reply stream stopped because another person signed in.
    struct UserChanged { };
    /// The reply being read: its text so far and when each kind of refresh last ran.
    struct ReplyProgress {
        QString text;
        std::optional<qint64> lastShownMs;
        std::optional<qint64> lastStoredMs;
    };

    QCoro::Task<> streamReply(ChatQuestion question, QString accessToken, QUuid placeholderId,
        ModelContext &context, quint64 userEpoch);
    /// Applies one event line; true when the reply ends here.
    bool applyLine(
        const QString &line, const QUuid &placeholderId, ModelContext &context, ReplyProgress &progress);
    void writePlaceholder(ModelContext &context, const QUuid &placeholderId, const QString &content,
        std::optional<bool> streaming);
    /// Closes a reply whose stream failed with `description`, or that another user cut off.
    void closeFailedReply(ModelContext &context, const QUuid &placeholderId, const QString &description);
    void finishSend();
    void setStreaming(bool streaming);
    void setBusy(bool busy);
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QString activeConversationIdText() const;

    SupabaseClient *m_client;
    const Clock *m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    bool m_isStreaming = false;
    bool m_isBusy = false;
    QString m_streamingContent;
    std::optional<QString> m_errorMessage;
    std::optional<QUuid> m_activeConversationId;
    QSet<QUuid> m_outOfScopeMessageIds;
    QHash<QUuid, NeloToolCall> m_toolCalls;
    std::optional<QUuid> m_signedInUser;
    /// Moves at every change of user: a send begun before it stops touching the service.
    quint64 m_userEpoch = 0;
};
