#include "platform/supabase/HttpTransport.h"

#include "platform/supabase/SupabaseError.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

HttpTransport::HttpTransport(QNetworkAccessManager *network)
    : m_network(network)
{
}

QNetworkReply *HttpTransport::start(const HttpRequest &request)
{
    // An empty address fails inside the manager, without a connection.
    QNetworkRequest networkRequest(m_refusal.isEmpty() ? request.url : QUrl());
    networkRequest.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    if (request.method == "GET" && request.body.isEmpty())
        return m_network->get(networkRequest);
    if (request.method == "DELETE" && request.body.isEmpty())
        return m_network->deleteResource(networkRequest);
    return m_network->sendCustomRequest(networkRequest, request.method, request.body);
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request)
{
    if (!m_refusal.isEmpty())
        throw SupabaseError(SupabaseError::Kind::InvalidRequest, m_refusal, request.url);
    const quint64 id = ++m_nextId;
    // Copied first: the observer may be replaced while this request runs.
    const std::function<void(quint64, Stage)> observer = m_observer;
    if (observer && !request.slowAnswerExpected)
        observer(id, Stage::Sent);
    QPointer<QNetworkReply> reply = start(request);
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

    const QUrl url = request.url;
    if (*timedOut) {
        if (observer)
            observer(id, Stage::Unanswered);
        throw SupabaseError(SupabaseError::Kind::Timeout,
            u"The request timed out after %1 s"_s.arg(request.timeout.count() / 1000.0), url);
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        if (observer)
            observer(id, Stage::Unanswered);
        throw SupabaseError(SupabaseError::Kind::Network, u"Network error: "_s + reply->errorString(), url);
    }
    HttpResponse response;
    response.status = statusAttribute.toInt();
    if (observer)
        observer(id, response.status < 502 || response.status > 504 ? Stage::Answered : Stage::Unanswered);
    response.url = url;
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

QCoro::Task<HttpResponse> HttpTransport::sendChecked(HttpRequest request)
{
    HttpResponse response = co_await send(std::move(request));
    if (response.status >= 400)
        throw SupabaseError::fromHttpResponse(response.status, response.url, response.body);
    co_return response;
}
