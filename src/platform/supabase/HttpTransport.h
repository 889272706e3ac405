#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds timeout {60000};
    /// The service may work a while before it answers (an edge function): a late answer says
    /// nothing about whether it can be reached.
    bool slowAnswerExpected = false;

    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

struct HttpResponse {
    int status = 0;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    bool isSuccess() const { return status >= 200 && status < 300; }
};

/// Sends requests through the one network access manager; turns transport failures and
/// time-outs into SupabaseError and leaves HTTP statuses to the caller.
class HttpTransport {
public:
    explicit HttpTransport(QNetworkAccessManager *network);

    /// Throws SupabaseError (Network, Timeout); never throws for an HTTP status.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    /// As send(), and throws SupabaseError::fromHttpResponse for a status of 400 or more.
    QCoro::Task<HttpResponse> sendChecked(HttpRequest request);

    /// Starts a request whose body the caller reads as it arrives. The reply is owned by
    /// the caller.
    QNetworkReply *start(const HttpRequest &request);

    QNetworkAccessManager *network() const { return m_network; }

    /// What an observer of send() is told: a request went out, or ended with an answer or none
    /// (no connection, a time-out, or a gateway's 502, 503 or 504: the service behind it is down).
    enum class Stage { Sent, Answered, Unanswered };
    /// `id` tells one send() from another; a request whose answer may come late is not told as sent.
    void setObserver(std::function<void(quint64 id, Stage stage)> observer)
    {
        m_observer = std::move(observer);
    }
    /// From now on nothing is sent: send() fails at once with this reason, start() gives a reply
    /// that has failed. For a build that has no backend to talk to.
    void refuseAll(QString reason) { m_refusal = std::move(reason); }

private:
    QNetworkAccessManager *m_network;
    std::function<void(quint64, Stage)> m_observer;
    quint64 m_nextId = 0;
    QString m_refusal;
};
