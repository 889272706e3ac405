#include "ai/chat/ChatStreamEvent.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

ChatStreamEvent ChatStreamEvent::parse(const QString &line)
{
    ChatStreamEvent event;
    if (!line.startsWith(u"data: "))
        return event;
    const QString payload = line.mid(6);
    if (payload == u"[DONE]") {
        event.kind = Kind::Done;
        return event;
    }
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    if (!document.isObject())
        return event;
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(u"type"_s);
    const QJsonValue content = object.value(u"content"_s);
    if (type == u"scope_refusal"_s && content.isString()) {
        event.kind = Kind::Refusal;
        event.text = content.toString();
        return event;
    }
    if (type == u"tool_call"_s && object.value(u"id"_s).isString() && object.value(u"name"_s).isString()) {
        event.kind = Kind::ToolCall;
        event.toolCall.id = object.value(u"id"_s).toString();
        event.toolCall.name = object.value(u"name"_s).toString();
        const QJsonObject arguments = object.value(u"arguments"_s).toObject();
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            event.toolCall.arguments.insert(it.key(), AnyJSONValue::fromJSON(it.value()));
        return event;
    }
    if (content.isString()) {
        event.kind = Kind::Text;
        event.text = content.toString();
    }
    return event;
}
