#include "localbackend/ApiError.h"

namespace localbackend {

using namespace Qt::StringLiterals;

static QJsonValue textOrNull(const QString &text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

ApiError ApiError::postgrest(
    int status, const QString &code, const QString &message, const QString &details, const QString &hint)
{
    return {status,
        QJsonObject {{u"code"_s, code}, {u"message"_s, message}, {u"details"_s, textOrNull(details)},
            {u"hint"_s, textOrNull(hint)}},
        {}};
}

ApiError ApiError::auth(int status, const QString &errorCode, const QString &message)
{
    return {status,
        QJsonObject {{u"code"_s, status}, {u"error_code"_s, errorCode}, {u"msg"_s, message},
            {u"error"_s, errorCode}, {u"error_description"_s, message}},
        {}};
}

ApiError ApiError::storage(int status, const QString &error, const QString &message)
{
    return {status,
        QJsonObject {
            {u"statusCode"_s, QString::number(status)}, {u"error"_s, error}, {u"message"_s, message}},
        {}};
}

ApiError ApiError::gateway(int status, const QString &message, const QString &hint)
{
    QJsonObject body {{u"message"_s, message}};
    if (!hint.isEmpty())
        body.insert(u"hint"_s, hint);
    return {status, body, {}};
}

} // namespace localbackend
