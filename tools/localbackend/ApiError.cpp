#include "localbackend/ApiError.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>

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
    return {status, QJsonObject {{u"code"_s, status}, {u"error_code"_s, errorCode}, {u"msg"_s, message}},
        {{"x-sb-error-code", errorCode.toUtf8()}}};
}

ApiError ApiError::weakPassword()
{
    ApiError error = auth(422, u"weak_password"_s, u"Password should be at least 6 characters."_s);
    error.body.insert(u"weak_password"_s, QJsonObject {{u"reasons"_s, QJsonArray {u"length"_s}}});
    return error;
}

ApiError ApiError::withAuthApiVersion(const QByteArray &version) const
{
    // Versions are dates; the first one that changed the shape is 2024-01-01. Anything else is
    // the initial version.
    const QDate asked = QDate::fromString(QString::fromLatin1(version.trimmed()), Qt::ISODate);
    if (!asked.isValid() || asked < QDate(2024, 1, 1) || !body.contains(u"error_code"_s))
        return *this;
    ApiError versioned = *this;
    versioned.body
        = QJsonObject {{u"code"_s, body.value(u"error_code"_s)}, {u"message"_s, body.value(u"msg"_s)}};
    if (body.contains(u"weak_password"_s))
        versioned.body.insert(u"weak_password"_s, body.value(u"weak_password"_s));
    versioned.headers.append({QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")});
    return versioned;
}

ApiError ApiError::storage(int status, const QString &error, const QString &message)
{
    // The hosted storage names each error by a code and keeps the older name in "error".
    static const QHash<QString, QString> codes {{u"not_found"_s, u"NoSuchKey"_s},
        {u"Bucket not found"_s, u"NoSuchBucket"_s}, {u"Duplicate"_s, u"KeyAlreadyExists"_s},
        {u"Unauthorized"_s, u"AccessDenied"_s}, {u"Payload too large"_s, u"EntityTooLarge"_s}};
    return {status >= 500 ? 500 : 400,
        QJsonObject {{u"statusCode"_s, QString::number(status)}, {u"code"_s, codes.value(error, error)},
            {u"error"_s, error}, {u"message"_s, message}},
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
