#include "invoices/sending/StripeService.h"

#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

/// The server's message: the body's "error" when not empty, else the body's text trimmed.
std::optional<QString> stripeServerMessage(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(u"error"_s);
    if (error.isString() && !error.toString().isEmpty())
        return error.toString();
    const QString text = QString::fromUtf8(body).trimmed();
    if (!text.isEmpty())
        return text;
    return std::nullopt;
}

} // namespace

StripeError::StripeError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_what(message().toUtf8())
{
}

QString StripeError::message() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Network error: "_s + m_text;
    case Kind::RequestFailed:
        return m_text;
    case Kind::ServerError:
        return u"Server error: "_s + m_text;
    case Kind::InvalidUrl:
        return u"Invalid checkout URL"_s;
    case Kind::NotAuthenticated:
        return u"Please sign in to continue"_s;
    }
    return {};
}

StripeService::StripeService(SupabaseClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

void StripeService::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void StripeService::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

QCoro::Task<QUrl> StripeService::startConnectOnboarding(QUuid workspaceId)
{
    setLoading(true);
    setLastError(std::nullopt);
    QPointer<StripeService> self = this;
    try {
        // Built before the await: GCC 12 cannot keep brace-initialised temporaries across it.
        QJsonObject body;
        body.insert(u"workspace_id"_s, workspaceId.toString(QUuid::WithoutBraces).toLower());
        const QString name = u"stripe-connect-onboarding"_s;
        const QJsonObject answer = co_await postEdgeFunction(name, body);
        const QUrl url(answer.value(u"url"_s).toString(), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative() || url.host().isEmpty())
            throw StripeError(StripeError::Kind::InvalidUrl);
        if (self)
            setLoading(false);
        co_return url;
    } catch (const StripeError &error) {
        if (self) {
            setLastError(error.message());
            setLoading(false);
        }
        throw;
    }
}

QCoro::Task<QJsonObject> StripeService::postEdgeFunction(QString name, QJsonObject body)
{
    try {
        co_await m_client.auth().session();
    } catch (const SupabaseError &) {
        throw StripeError(StripeError::Kind::NotAuthenticated);
    }
    FunctionInvokeOptions options;
    options.body = body;
    options.timeout = std::chrono::seconds(60);
    options.errorStatusThrows = false;
    FunctionResponse response;
    try {
        response = co_await m_client.functions().invoke(name, std::move(options));
    } catch (const SupabaseError &error) {
        // A transport failure reads as the transport describes it.
        throw StripeError(StripeError::Kind::RequestFailed, error.message());
    }
    const int status = response.status;
    if (status == 200 || status == 201) {
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        if (!document.isObject())
            throw StripeError(StripeError::Kind::NetworkError, u"Failed to parse response"_s);
        co_return document.object();
    }
    if (status == 401)
        throw StripeError(StripeError::Kind::NotAuthenticated);
    const std::optional<QString> message = stripeServerMessage(response.body);
    if (status >= 400 && status <= 499)
        throw StripeError(StripeError::Kind::RequestFailed, message.value_or(u"Request failed"_s));
    if (status >= 500 && status <= 599)
        throw StripeError(StripeError::Kind::ServerError, message.value_or(u"Server error"_s));
    throw StripeError(StripeError::Kind::NetworkError, u"Unexpected status: "_s + QString::number(status));
}
