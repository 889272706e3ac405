#pragma once

#include <QAbstractListModel>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

class AIChatMessage;
class AIChatService;

/// The active conversation's messages as the thread shows them: which form each takes (question,
/// answer or refusal), its text (plain while streaming, our own rich text once finished), the
/// screens it mentions and the card of its tool call.
class ChatMessagesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        FormRole, ///< "user", "assistant" or "refusal"
        TextRole, ///< the text as written: a question, a refusal, or an answer still streaming
        RichTextRole, ///< a finished answer through the inline-Markdown converter (escaped)
        IsStreamingRole,
        TimeTextRole, ///< creation time, short form of the locale
        DestinationsRole, ///< [{raw, title, icon}] of a finished answer
        CardRole, ///< {} or the tool call's card (see ChatPanelModel::cardFor)
    };

    struct Dependencies {
        AIChatService *service = nullptr;
        QTimeZone zone;
        QLocale locale;
        /// The card of a message's tool call, or an empty map.
        std::function<QVariantMap(const QUuid &messageId)> card;
    };

    explicit ChatMessagesModel(QObject *parent = nullptr);

    void setDependencies(Dependencies dependencies);

    /// Shows these messages; appended ones are inserted, anything else resets the list.
    void setMessages(std::vector<std::shared_ptr<AIChatMessage>> messages);
    /// The messages with these ids changed (text, streaming flag).
    void messagesChanged(const QSet<QUuid> &ids);
    /// Streaming rows read the service's text; cards may change (a dispatch, a renamed client).
    void refreshLiveRows();
    void refreshCards();
    qsizetype size() const { return qsizetype(m_messages.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString form(const AIChatMessage &message) const;

    Dependencies m_deps;
    std::vector<std::shared_ptr<AIChatMessage>> m_messages;
};
