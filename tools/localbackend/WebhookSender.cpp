#include "localbackend/WebhookSender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace localbackend {

const WebhookSender::Endpoint &WebhookSender::endpoint(const QString &url)
{
    auto found = m_endpoints.constFind(url);
    if (found != m_endpoints.cend())
        return *found;
    if (m_endpoints.size() >= endpointsKept)
        m_endpoints.clear();
    const QUrl parsed(url);
    const QString host = parsed.scheme() + u"://"_s + parsed.host() + u':' + QString::number(parsed.port(-1));
    return *m_endpoints.insert(url, {parsed, host});
}

void WebhookSender::postAll(
    const QList<Target> &targets, const QByteArray &event, const QByteArray &body, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (const Target &target : targets) {
        const Endpoint &to = endpoint(target.url);
        Attempt attempt {target.logId, to.url, event, body, deadline};
        HostQueue &queue = m_hosts[to.host];
        if (queue.inFlight < inFlightPerHost)
            start(to.host, attempt);
        else
            queue.waiting.push_back(std::move(attempt));
    }
}

void WebhookSender::start(const QString &host, const Attempt &attempt)
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkRequest request {attempt.url};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Velto-Event", attempt.event);
    request.setRawHeader("X-Velto-Delivery", attempt.logId.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // What is left of the attempt's limit (a zero would mean none).
    request.setTransferTimeout(int(std::max<qint64>(1, attempt.deadline.remainingTime())));
    ++m_hosts[host].inFlight;
    QNetworkReply *reply = m_network->post(request, attempt.body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, host, logId = attempt.logId] {
        reply->deleteLater();
        --m_hosts[host].inFlight;
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid()) {
            const bool sent = code.toInt() >= 200 && code.toInt() <= 299;
            Q_EMIT finished(logId, sent ? u"sent"_s : u"failed"_s, code, QVariant());
        } else {
            const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError
                || reply->error() == QNetworkReply::TimeoutError;
            Q_EMIT finished(logId, u"failed"_s, QVariant(), timedOut ? u"Timed out"_s : reply->errorString());
        }
        startWaiting(host);
    });
}

void WebhookSender::startWaiting(const QString &host)
{
    QStringList expiredIds;
    while (true) {
        HostQueue &queue = m_hosts[host];
        if (queue.waiting.empty() || queue.inFlight >= inFlightPerHost)
            break;
        const Attempt attempt = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        if (attempt.deadline.hasExpired())
            expiredIds.append(attempt.logId);
        else
            start(host, attempt);
    }
    if (m_hosts[host].waiting.empty() && m_hosts[host].inFlight == 0)
        m_hosts.remove(host);
    // One report for the lot: a silent endpoint's backlog settles in one write.
    if (!expiredIds.isEmpty())
        Q_EMIT expired(expiredIds);
}

} // namespace localbackend
