#include "platform/webauth/HttpRedirectWebAuthenticationSession.h"

#include "platform/webauth/WebAuthenticationError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

HttpRedirectWebAuthenticationSession::HttpRedirectWebAuthenticationSession(
    QNetworkAccessManager *network, int maxRedirects)
    : m_network(network)
    , m_maxRedirects(maxRedirects)
{
}

QCoro::Task<QUrl> HttpRedirectWebAuthenticationSession::authenticate(
    const QUrl &url, const QString &callbackScheme)
{
    QUrl current = url;
    for (int hop = 0; hop <= m_maxRedirects; ++hop) {
        if (current.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0)
            co_return current;
        QNetworkRequest request(current);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            m_network->get(request), [](QNetworkReply *r) { r->deleteLater(); });
        co_await reply.get();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (status < 300 || status >= 400 || location.isEmpty())
            throw WebAuthenticationError(WebAuthenticationError::Kind::NoCallback,
                u"Stopped at status %1: %2"_s.arg(status).arg(reply->errorString()));
        current = current.resolved(QUrl::fromEncoded(location));
    }
    throw WebAuthenticationError(WebAuthenticationError::Kind::NoCallback, u"Too many redirects."_s);
}
