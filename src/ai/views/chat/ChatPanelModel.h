#pragma once

#include "ai/views/chat/AssistantEnvironment.h"
#include "ai/views/chat/ChatMessagesModel.h"
#include "ai/views/chat/ConversationSummaries.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AIChatMessage;
struct ModelChange;

/// The assistant panel while it is open: the signed-in person's conversations grouped by day,
/// the active one's messages, the input and its send rules, a prompt handed over by another
/// screen, the answer's screens and the report card. Made anew at each opening.
class ChatPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        AssistantEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(AIChatService *service READ service NOTIFY environmentChanged)
    Q_PROPERTY(ChatMessagesModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool historyVisible READ historyVisible WRITE setHistoryVisible NOTIFY historyVisibleChanged)
    Q_PROPERTY(int panelWidth READ panelWidth NOTIFY historyVisibleChanged)
    Q_PROPERTY(int panelHeight READ panelHeight CONSTANT)
    Q_PROPERTY(int historyColumnWidth READ historyColumnWidth CONSTANT)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY sendStateChanged)
    Q_PROPERTY(bool showEmptyState READ showEmptyState NOTIFY sendStateChanged)
    Q_PROPERTY(QVariantList conversationGroups READ conversationGroups NOTIFY conversationsChanged)
    Q_PROPERTY(bool hasConversations READ hasConversations NOTIFY conversationsChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)
    Q_PROPERTY(
        QString pendingPrompt READ pendingPromptText WRITE setPendingPromptText NOTIFY pendingPromptChanged)
    Q_PROPERTY(QVariantMap uiContext READ uiContext WRITE setUiContext NOTIFY uiContextChanged)

public:
    static constexpr int collapsedWidth = 400;
    static constexpr int historyWidth = 168;
    static constexpr int height = 520;
    inline static const QString model = QStringLiteral("openai/gpt-4o-mini");
    inline static const QString noWorkspaceMessage
        = QStringLiteral("No workspace selected. Please select a workspace first.");

    explicit ChatPanelModel(QObject *parent = nullptr);
    ~ChatPanelModel() override;

    AssistantEnvironment *environment() const { return m_environment; }
    /// Set once, when the panel is made: it then shows the active conversation (a new one when
    /// there is none) and sends a waiting prompt.
    void setEnvironment(AssistantEnvironment *environment);
    AIChatService *service() const;
    ChatMessagesModel *messages() const { return m_messages; }

    bool historyVisible() const { return m_historyVisible; }
    void setHistoryVisible(bool visible);
    int panelWidth() const { return m_historyVisible ? collapsedWidth + historyWidth + 1 : collapsedWidth; }
    static int panelHeight() { return height; }
    static int historyColumnWidth() { return historyWidth; }
    const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    bool canSend() const;
    bool showEmptyState() const;
    QVariantList conversationGroups() const;
    bool hasConversations() const { return !m_summaries.empty(); }
    const std::vector<ConversationSummary> &summaries() const { return m_summaries; }
    static QStringList suggestions();

    /// The screen the person looks at ({screenTitle, sidebarItem, detail, workspaceSection?}).
    const QVariantMap &uiContext() const { return m_uiContext; }
    void setUiContext(const QVariantMap &context);
    /// Its wire form: "screen_title", "sidebar_item", "detail", and "workspace_section" when set.
    static std::optional<QMap<QString, QString>> wireContext(const QVariantMap &context);

    /// A question handed over by another screen ("openAIChatWithPrompt"); none when absent.
    const std::optional<QString> &pendingPrompt() const { return m_pendingPrompt; }
    void setPendingPrompt(const std::optional<QString> &prompt);

    /// Sends `text` when it is not blank, no reply is running and a workspace is chosen.
    Q_INVOKABLE void submitMessage(const QString &text);
    Q_INVOKABLE void send() { submitMessage(m_inputText); }
    Q_INVOKABLE void chooseSuggestion(const QString &suggestion);
    Q_INVOKABLE void startNewChat();
    Q_INVOKABLE void selectConversation(const QString &conversationId);
    Q_INVOKABLE void toggleHistory() { setHistoryVisible(!m_historyVisible); }
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void openDestination(const QString &raw);
    /// The report card's press: the preset goes to the report service, Reports opens.
    Q_INVOKABLE void openReportForm(const QString &messageId);
    /// Opens an http(s) link of an answer; anything else is refused.
    Q_INVOKABLE bool openLink(const QString &link);

    /// {} or the card of the message's tool call: {kind: "report", clientChip, projectChip,
    /// periodText, notFoundNote, dispatched} or {kind: "unknown", text}.
    QVariantMap cardFor(const QUuid &messageId) const;

Q_SIGNALS:
    void environmentChanged();
    void historyVisibleChanged();
    void inputTextChanged();
    void sendStateChanged();
    void conversationsChanged();
    void pendingPromptChanged();
    void uiContextChanged();
    /// The pending prompt was taken: the host forgets it.
    void pendingPromptTaken();

private:
    void ensureActiveConversation();
    void refreshCaches();
    void handlePendingPrompt();
    /// Regroups the history at each midnight of the person's zone while the panel lives.
    void followDays();
    void storeChanged(const ModelChange &change);
    std::vector<std::shared_ptr<AIChatMessage>> currentMessages() const;
    QString pendingPromptText() const { return m_pendingPrompt.value_or(QString()); }
    void setPendingPromptText(const QString &text);
    QStringList workspaceNames(bool projects) const;

    QPointer<AssistantEnvironment> m_environment;
    ChatMessagesModel *m_messages;
    bool m_historyVisible = false;
    QString m_inputText;
    std::optional<QString> m_pendingPrompt;
    QVariantMap m_uiContext;
    std::vector<ConversationSummary> m_summaries;
    std::vector<QDateTime> m_createdDates; ///< of the listed messages: a change rebuilds the caches
    QSet<QUuid> m_dispatched; ///< report cards pressed while this panel shows
    std::vector<QMetaObject::Connection> m_connections;
};
