#include "ai/chat/ChatRequest.h"

#include "models/AIChatMessage.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString upperUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

namespace ChatRequest {

QJsonArray history(const std::vector<AIChatMessage *> &messages, const QUuid &placeholderId)
{
    std::vector<const AIChatMessage *> kept;
    for (const AIChatMessage *message : messages) {
        if (message->role() != u"system"_s && message->id() != placeholderId)
            kept.push_back(message);
    }
    std::stable_sort(kept.begin(), kept.end(),
        [](const AIChatMessage *a, const AIChatMessage *b) { return a->createdAt() < b->createdAt(); });
    QJsonArray out;
    const size_t first = kept.size() > size_t(maxHistory) ? kept.size() - size_t(maxHistory) : 0;
    for (size_t i = first; i < kept.size(); ++i)
        out.append(QJsonObject {{u"role"_s, kept[i]->role()}, {u"content"_s, kept[i]->content()}});
    return out;
}

QJsonObject body(
    const ChatQuestion &question, const QJsonArray &history, const QTimeZone &zone, const QLocale &locale)
{
    QJsonObject body {{u"message"_s, question.text}, {u"workspace_id"_s, upperUuid(question.workspaceId)},
        {u"model"_s, question.model}, {u"stream"_s, true}, {u"timezone"_s, QString::fromUtf8(zone.id())},
        {u"locale"_s, locale.name()}, {u"conversation_history"_s, history}};
    // QDate::toString with a fixed ISO form: Gregorian, ASCII digits, whatever the locale.
    if (question.dateStart)
        body.insert(u"date_start"_s, question.dateStart->toString(Qt::ISODate));
    if (question.dateEnd)
        body.insert(u"date_end"_s, question.dateEnd->toString(Qt::ISODate));
    if (question.clientId)
        body.insert(u"client_id"_s, upperUuid(*question.clientId));
    if (question.projectId)
        body.insert(u"project_id"_s, upperUuid(*question.projectId));
    if (question.uiContext) {
        QJsonObject context;
        for (auto it = question.uiContext->cbegin(); it != question.uiContext->cend(); ++it)
            context.insert(it.key(), it.value());
        body.insert(u"ui_context"_s, context);
    }
    return body;
}

} // namespace ChatRequest
