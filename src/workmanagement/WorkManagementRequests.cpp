#include "workmanagement/WorkManagementRequests.h"

#include "platform/foundation/Waits.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseFunctions.h"
#include "workmanagement/WorkManagementBodies.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxAttempts = 3;
constexpr std::chrono::milliseconds attemptTimeout {30000};
constexpr int silenceTimeoutMs = 20000;

QString nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QString();
}

} // namespace

WorkManagementTransportError::WorkManagementTransportError(const QString &message, bool passing)
    : std::runtime_error(message.toStdString())
    , m_passing(passing)
{
}

WorkManagementRequests::WorkManagementRequests(
    SupabaseClient *client, std::optional<QUrl> functionBaseURL, const Clock *clock)
    : m_client(client)
    , m_clock(clock)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_transport(std::make_unique<HttpTransport>(m_network.get()))
{
    m_network->setTransferTimeout(silenceTimeoutMs);
    QUrl base = functionBaseURL ? *functionBaseURL : client ? defaultFunctionBaseURL(client->url()) : QUrl();
    if (!base.isEmpty() && !base.path().endsWith(u'/'))
        base.setPath(base.path() + u'/');
    m_base = base;
}

WorkManagementRequests::~WorkManagementRequests() = default;

QUrl WorkManagementRequests::defaultFunctionBaseURL(const QUrl &backendURL)
{
    // A folder: the function's paths resolve below it.
    QUrl url = SupabaseFunctions::url(backendURL, {u"work-management"_s});
    url.setPath(url.path(QUrl::FullyEncoded) + u'/', QUrl::StrictMode);
    return url;
}

QCoro::Task<HttpRequest> WorkManagementRequests::makeRequest(
    QString path, QByteArray method, std::optional<QJsonObject> body)
{
    if (!m_client)
        throw WorkManagementError::notAuthenticated();
    QPointer<SupabaseClient> client = m_client;
    QString accessToken;
    try {
        accessToken = (co_await client->auth().session()).accessToken;
    } catch (const std::exception &) {
        throw WorkManagementError::notAuthenticated();
    }
    if (!client || accessToken.isEmpty())
        throw WorkManagementError::notAuthenticated();

    HttpRequest request;
    if (path.isEmpty()) {
        request.url = m_base;
    } else {
        const QUrl relative(path, QUrl::StrictMode);
        if (!relative.isValid() || m_base.isEmpty())
            throw WorkManagementError::invalidResponse();
        request.url = m_base.resolved(relative);
    }
    request.method = method;
    request.timeout = attemptTimeout;
    request.setHeader("Accept", "application/json");
    for (const auto &[header, value] : SupabaseFunctions::callerHeaders(
             FunctionCaller::BearerAndTokenHeader, client->anonKey(), accessToken))
        request.setHeader(header, value);
    if (body) {
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.setHeader("Content-Type", "application/json");
    }
    co_return request;
}

QCoro::Task<HttpResponse> WorkManagementRequests::attempt(const HttpRequest &request)
{
    QPointer<QNetworkReply> reply = m_transport->start(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    auto timedOut = std::make_shared<bool>(false);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.data(), [reply, timedOut] {
        *timedOut = true;
        if (reply)
            reply->abort();
    });
    timer.start(request.timeout);
    co_await reply.data();
    timer.stop();
    if (*timedOut)
        throw WorkManagementTransportError(u"The request timed out."_s, true);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw WorkManagementTransportError(reply->errorString(), isPassing(int(reply->error())));
    HttpResponse response;
    response.status = status.toInt();
    response.url = request.url;
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

QCoro::Task<QJsonValue> WorkManagementRequests::sendForJson(HttpRequest request)
{
    for (int attemptIndex = 0;; ++attemptIndex) {
        HttpResponse response;
        bool failedInTransit = false;
        try {
            response = co_await attempt(request);
        } catch (const WorkManagementTransportError &error) {
            if (attemptIndex + 1 >= maxAttempts || !error.isPassing())
                throw;
            failedInTransit = true;
        }
        if (!failedInTransit) {
            if (response.isSuccess()) {
                QJsonParseError parseError;
                const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
                if (parseError.error != QJsonParseError::NoError)
                    throw WorkManagementError::invalidResponse();
                co_return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
            }
            const WorkManagementError error
                = WorkManagementError::server(errorMessage(response.status, response.body));
            if (response.status < 500 || attemptIndex + 1 >= maxAttempts)
                throw error;
        }
        // Waits of 1 s, then 2 s; a cancelled wait goes on to the next attempt all the same.
        const std::chrono::milliseconds wait(1000 << attemptIndex);
        if (m_clock)
            co_await Waits::sleepFor(m_clock, wait, CancellationToken());
        else
            co_await Waits::sleepFor(wait, CancellationToken());
    }
}

QString WorkManagementRequests::errorMessage(int status, const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        try {
            const WorkManagementRequestError error = WorkManagementRequestError::fromJson(document.object());
            if (const QString text = nonEmpty(error.error); !text.isEmpty())
                return text;
            if (const QString text = nonEmpty(error.message); !text.isEmpty())
                return text;
            if (const QString code = nonEmpty(error.code); !code.isEmpty()) {
                QStringList words = QString(code).replace(u'_', u' ').split(u' ');
                for (QString &word : words) {
                    if (!word.isEmpty())
                        word = word.left(1).toUpper() + word.mid(1).toLower();
                }
                return words.join(u' ');
            }
        } catch (const WorkManagementDecodingError &) {
            // Fields of another type: the status speaks instead.
        }
    }
    return reasonPhrase(status);
}

QString WorkManagementRequests::reasonPhrase(int status)
{
    switch (status) {
    case 400:
        return u"Bad Request"_s;
    case 401:
        return u"Unauthorized"_s;
    case 402:
        return u"Payment Required"_s;
    case 403:
        return u"Forbidden"_s;
    case 404:
        return u"Not Found"_s;
    case 405:
        return u"Method Not Allowed"_s;
    case 408:
        return u"Request Timeout"_s;
    case 409:
        return u"Conflict"_s;
    case 410:
        return u"Gone"_s;
    case 413:
        return u"Payload Too Large"_s;
    case 415:
        return u"Unsupported Media Type"_s;
    case 422:
        return u"Unprocessable Entity"_s;
    case 429:
        return u"Too Many Requests"_s;
    case 500:
        return u"Internal Server Error"_s;
    case 501:
        return u"Not Implemented"_s;
    case 502:
        return u"Bad Gateway"_s;
    case 503:
        return u"Service Unavailable"_s;
    case 504:
        return u"Gateway Timeout"_s;
    default:
        break;
    }
    if (status >= 500)
        return u"Server Error"_s;
    if (status >= 400)
        return u"Client Error"_s;
    if (status >= 300)
        return u"Redirected"_s;
    return u"Informational"_s;
}

bool WorkManagementRequests::isPassing(int networkError)
{
    // The failures that stand for timed out, host not found, cannot connect, connection lost and
    // not connected; the silence limit ends a transfer as a cancellation.
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TooManyRedirectsError:
        return true;
    default:
        return false;
    }
}

QString WorkManagementRequests::encodedQueryValue(const QString &value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}
