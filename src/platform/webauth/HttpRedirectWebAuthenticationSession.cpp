#include "platform/webauth/HttpRedirectWebAuthenticationSession.h"

#include "platform/webauth/WebAuthenticationError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray formEncoded(const WebForm::Fields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

HttpRedirectWebAuthenticationSession::HttpRedirectWebAuthenticationSession(
    QNetworkAccessManager *network, Person person, int maxSteps)
    : m_network(network)
    , m_person(std::move(person))
    , m_maxSteps(maxSteps)
{
}

QCoro::Task<QUrl> HttpRedirectWebAuthenticationSession::authenticate(
    const QUrl &url, const QString &callbackScheme)
{
    QUrl current = url;
    std::optional<QByteArray> form; // a filled form to post to `current`
    for (int step = 0; step <= m_maxSteps; ++step) {
        if (!form && current.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0)
            co_return current;
        QNetworkRequest request(current);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (form)
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            form ? m_network->post(request, *form) : m_network->get(request),
            [](QNetworkReply *r) { r->deleteLater(); });
        form.reset();
        co_await reply.get();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (status >= 300 && status < 400 && !location.isEmpty()) {
            current = current.resolved(QUrl::fromEncoded(location));
            continue;
        }
        if (status == 200 && m_person) {
            const std::optional<WebForm> page = WebForm::parse(reply->readAll(), current);
            const std::optional<WebForm::Fields> fields = page ? m_person(*page) : std::nullopt;
            if (fields) {
                current = page->action;
                form = formEncoded(*fields);
                continue;
            }
        }
        throw WebAuthenticationError(WebAuthenticationError::Kind::NoCallback,
            u"Stopped at status %1: %2"_s.arg(status).arg(reply->errorString()));
    }
    throw WebAuthenticationError(WebAuthenticationError::Kind::NoCallback, u"Too many redirects."_s);
}
