#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <deque>

class QNetworkAccessManager;

namespace localbackend {

/// Posts webhook attempts on the delivery's network thread and reports each outcome. Like a queue
/// worker, it keeps a few requests in flight per endpoint host and the rest waiting in a plain list:
/// a silent endpoint then costs a list entry per attempt, not a live request and its timer. Every
/// attempt keeps its time limit from the moment it was handed over, waiting included.
class WebhookSender : public QObject {
    Q_OBJECT
public:
    struct Target {
        QString logId;
        QString url; // parsed on the network thread
    };
    void postAll(
        const QList<Target> &targets, const QByteArray &event, const QByteArray &body, int timeoutMs);

    /// Requests in flight to one host at most; the network stack itself opens no more connections.
    static constexpr int inFlightPerHost = 6;

Q_SIGNALS:
    void finished(const QString &logId, const QString &status, const QVariant &code, const QVariant &error);
    /// Attempts whose time ran out while they waited for a free slot: never sent.
    void expired(const QStringList &logIds);

private:
    struct Attempt {
        QString logId;
        QUrl url;
        QByteArray event;
        QByteArray body;
        QDeadlineTimer deadline;
    };
    struct HostQueue {
        int inFlight = 0;
        // A silent host's backlog grows by thousands: a deque grows without copying what it holds.
        std::deque<Attempt> waiting;
    };
    struct Endpoint {
        QUrl url;
        QString host;
    };
    const Endpoint &endpoint(const QString &url);
    void start(const QString &host, const Attempt &attempt);
    void startWaiting(const QString &host);

    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, HostQueue> m_hosts;
    // Each hook's address parsed once: every event posts to the same few.
    QHash<QString, Endpoint> m_endpoints;
    static constexpr qsizetype endpointsKept = 1000;
};

} // namespace localbackend
