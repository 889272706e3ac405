#include "ai/views/chat/ChatMessagesModel.h"

#include "ai/chat/AIChatService.h"
#include "ai/report/ReportInlineText.h"
#include "ai/views/chat/NeloAppDestination.h"
#include "models/AIChatMessage.h"

using namespace Qt::StringLiterals;

ChatMessagesModel::ChatMessagesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ChatMessagesModel::setDependencies(Dependencies dependencies)
{
    m_deps = std::move(dependencies);
}

void ChatMessagesModel::setMessages(std::vector<std::shared_ptr<AIChatMessage>> messages)
{
    const bool appended = messages.size() > m_messages.size()
        && std::equal(m_messages.begin(), m_messages.end(), messages.begin());
    if (appended) {
        beginInsertRows({}, int(m_messages.size()), int(messages.size()) - 1);
        m_messages = std::move(messages);
        endInsertRows();
        return;
    }
    if (messages == m_messages)
        return;
    beginResetModel();
    m_messages = std::move(messages);
    endResetModel();
}

void ChatMessagesModel::messagesChanged(const QSet<QUuid> &ids)
{
    for (size_t row = 0; row < m_messages.size(); ++row) {
        if (ids.contains(m_messages[row]->id())) {
            const QModelIndex at = index(int(row));
            Q_EMIT dataChanged(at, at);
        }
    }
}

void ChatMessagesModel::refreshLiveRows()
{
    for (size_t row = 0; row < m_messages.size(); ++row) {
        if (m_messages[row]->isStreaming()) {
            const QModelIndex at = index(int(row));
            Q_EMIT dataChanged(at, at, {TextRole, FormRole, CardRole});
        }
    }
}

void ChatMessagesModel::refreshCards()
{
    if (!m_messages.empty())
        Q_EMIT dataChanged(index(0), index(int(m_messages.size()) - 1), {CardRole, FormRole});
}

int ChatMessagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QString ChatMessagesModel::form(const AIChatMessage &message) const
{
    if (m_deps.service && m_deps.service->isOutOfScope(message))
        return u"refusal"_s;
    return message.role() == u"user"_s ? u"user"_s : u"assistant"_s;
}

QVariant ChatMessagesModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const AIChatMessage &message = *m_messages[size_t(index.row())];
    const bool streaming = message.isStreaming();
    switch (role) {
    case MessageIdRole:
        return message.id().toString(QUuid::WithoutBraces);
    case FormRole:
        return form(message);
    case TextRole:
        // A reply still arriving shows the service's live text; stored text may lag behind it.
        return streaming && m_deps.service ? m_deps.service->streamingContent() : message.content();
    case RichTextRole:
        return streaming ? QString() : ReportInlineText::richTextOfLines(message.content());
    case IsStreamingRole:
        return streaming;
    case TimeTextRole:
        return m_deps.locale.toString(
            message.createdAt().toTimeZone(m_deps.zone).time(), QLocale::ShortFormat);
    case DestinationsRole: {
        QVariantList destinations;
        if (streaming || message.role() == u"user"_s)
            return destinations;
        for (const NeloAppDestination destination : NeloAppDestinations::mentioned(message.content()))
            destinations.append(QVariantMap {{u"raw"_s, NeloAppDestinations::rawValue(destination)},
                {u"title"_s, NeloAppDestinations::title(destination)},
                {u"icon"_s, NeloAppDestinations::icon(destination)}});
        return destinations;
    }
    case CardRole:
        return m_deps.card ? m_deps.card(message.id()) : QVariantMap();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessagesModel::roleNames() const
{
    return {{MessageIdRole, "messageId"}, {FormRole, "form"}, {TextRole, "text"}, {RichTextRole, "richText"},
        {IsStreamingRole, "isStreaming"}, {TimeTextRole, "timeText"}, {DestinationsRole, "destinations"},
        {CardRole, "card"}};
}
