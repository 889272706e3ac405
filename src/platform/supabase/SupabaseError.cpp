#include "platform/supabase/SupabaseError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    if (value.isObject() || value.isArray())
        return QString::fromUtf8(
            QJsonDocument(value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray()))
                .toJson(QJsonDocument::Compact));
    return {};
}

QString firstText(const QJsonObject &object, std::initializer_list<QLatin1StringView> keys)
{
    for (auto key : keys) {
        const QString text = textOf(object.value(key));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString kindText(SupabaseError::Kind kind)
{
    switch (kind) {
    case SupabaseError::Kind::Http:
        return u"HTTP error"_s;
    case SupabaseError::Kind::Network:
        return u"Network error"_s;
    case SupabaseError::Kind::Timeout:
        return u"Request timed out"_s;
    case SupabaseError::Kind::Decoding:
        return u"Decoding error"_s;
    case SupabaseError::Kind::NotAuthenticated:
        return u"Not authenticated"_s;
    case SupabaseError::Kind::InvalidRequest:
        return u"Invalid request"_s;
    case SupabaseError::Kind::Realtime:
        return u"Realtime error"_s;
    case SupabaseError::Kind::SessionStorage:
        return u"Session storage error"_s;
    }
    return {};
}

} // namespace

SupabaseError::SupabaseError(Kind kind, QString message, QUrl url, int status)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_url(std::move(url))
    , m_status(status)
{
    refreshWhat();
}

SupabaseError SupabaseError::clientClosed()
{
    return SupabaseError(Kind::NotAuthenticated, u"The backend client was closed"_s);
}

SupabaseError SupabaseError::fromHttpResponse(int status, const QUrl &url, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.object();
    QString message;
    QString code;
    if (!object.isEmpty()) {
        // PostgREST: message/code/details/hint. GoTrue: msg + error_code (new) or
        // error_description + error (old). Storage: message + error + statusCode.
        message = firstText(object, {"message"_L1, "msg"_L1, "error_description"_L1, "error"_L1});
        code = firstText(object, {"error_code"_L1, "code"_L1, "error"_L1});
        if (code == message)
            code.clear();
    } else {
        message = QString::fromUtf8(body.left(500)).trimmed();
    }
    if (message.isEmpty())
        message = u"The server answered with status %1"_s.arg(status);
    SupabaseError error(Kind::Http, message, url, status);
    error.m_code = code;
    error.m_details = textOf(object.value("details"_L1));
    error.m_hint = textOf(object.value("hint"_L1));
    error.refreshWhat();
    return error;
}

QString SupabaseError::message() const
{
    return m_message.isEmpty() ? kindText(m_kind) : m_message;
}

QString SupabaseError::description() const
{
    QString text = kindText(m_kind);
    if (m_status > 0)
        text += u" %1"_s.arg(m_status);
    if (m_url.isValid())
        text += u" ("_s + m_url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            + u')';
    text += u": "_s + message();
    if (!m_code.isEmpty())
        text += u" [code "_s + m_code + u']';
    if (!m_details.isEmpty())
        text += u" details: "_s + m_details;
    if (!m_hint.isEmpty())
        text += u" hint: "_s + m_hint;
    return text;
}

SupabaseError &SupabaseError::withCode(QString code)
{
    m_code = std::move(code);
    refreshWhat();
    return *this;
}

SupabaseError &SupabaseError::withDetails(QString details)
{
    m_details = std::move(details);
    refreshWhat();
    return *this;
}

SupabaseError &SupabaseError::withHint(QString hint)
{
    m_hint = std::move(hint);
    refreshWhat();
    return *this;
}

void SupabaseError::refreshWhat()
{
    m_what = description().toUtf8();
}
