#include "platform/errorreporting/ErrorEvent.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ErrorEvent {

QJsonObject failure(const ReportedError &error)
{
    const QJsonObject exception {
        {u"type"_s, error.type},
        {u"value"_s, error.description},
        {u"mechanism"_s, QJsonObject {{u"type"_s, u"generic"_s}, {u"handled"_s, true}}},
    };
    return QJsonObject {
        {u"level"_s, u"error"_s},
        {u"exception"_s, QJsonObject {{u"values"_s, QJsonArray {exception}}}},
    };
}

QJsonObject message(const QString &text)
{
    return QJsonObject {
        {u"level"_s, u"info"_s},
        {u"message"_s, QJsonObject {{u"formatted"_s, text}}},
    };
}

void setAppContext(QJsonObject &event, const FailureDetails &details, const QString &context)
{
    QJsonObject block;
    for (auto it = details.cbegin(); it != details.cend(); ++it)
        block.insert(it.key(), it.value());
    if (!context.isEmpty()) {
        QJsonObject tags = event.value(u"tags"_s).toObject();
        tags.insert(u"velto.context"_s, context);
        event.insert(u"tags"_s, tags);
        block.insert(u"context"_s, context);
    }
    QJsonObject contexts = event.value(u"contexts"_s).toObject();
    contexts.insert(u"velto"_s, block);
    event.insert(u"contexts"_s, contexts);
}

bool isIgnoredServerError(const QJsonObject &event)
{
    const QJsonArray exceptions = event.value(u"exception"_s).toObject().value(u"values"_s).toArray();
    if (exceptions.isEmpty())
        return false;
    const QJsonValue mechanism = exceptions.first().toObject().value(u"mechanism"_s);
    if (!mechanism.isObject() || mechanism.toObject().value(u"type"_s).toString() != u"HTTPClientError"_s)
        return false;

    const QJsonValue response = event.value(u"contexts"_s).toObject().value(u"response"_s);
    if (!response.isObject())
        return false;
    const QJsonValue status = response.toObject().value(u"status_code"_s);
    if (!status.isDouble() || status.toDouble() <= 499)
        return false;

    const QJsonValue request = event.value(u"request"_s);
    if (!request.isObject())
        return false;
    const QString url = request.toObject().value(u"url"_s).toString();
    return url.contains(u"work-management"_s) || url.contains(u"auth/v1"_s);
}

} // namespace ErrorEvent
