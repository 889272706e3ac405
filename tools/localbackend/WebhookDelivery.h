#pragma once

#include "localbackend/ChangeEvent.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>

namespace localbackend {

class Database;

/// Sends a workspace's events to its active webhooks once the change that made them is committed:
/// "time_entry.started" when an entry appears without an end, "time_entry.stopped" when its end is
/// set (or it arrives ended), "invoice.paid" when an invoice's status becomes "paid". Each attempt
/// is a row of webhook_delivery_logs: "pending", then "sent" on a 2xx answer or "failed" with the
/// status code or the error. Any http(s) host is a target here, loopback too.
class WebhookDelivery : public QObject {
    Q_OBJECT
public:
    explicit WebhookDelivery(Database &db, QObject *parent = nullptr);

    void deliver(const ChangeList &changes);
    /// How long an endpoint may take to answer (tests shorten it).
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    /// Attempts still pending after the time limit become failed with "Timed out"; attempts older
    /// than the retention go.
    static void settleStale(Database &db, int timeoutMs = defaultTimeoutMs);

    static constexpr int defaultTimeoutMs = 10000;
    static constexpr int retentionDays = 30;

Q_SIGNALS:
    /// An attempt got its outcome (tests wait on it).
    void attemptFinished(const QString &logId);

private:
    struct WebhookEvent {
        QString name;
        QString workspaceId;
        QJsonObject row;
    };
    static QList<WebhookEvent> eventsOf(const ChangeList &changes);
    void sendAll(const QList<WebhookEvent> &events);
    void send(const QString &hookId, const QString &url, const WebhookEvent &event);
    void finish(const QString &logId, const QString &status, const QVariant &code, const QVariant &error);

    Database &m_db;
    QNetworkAccessManager m_network;
    int m_timeoutMs = defaultTimeoutMs;
};

} // namespace localbackend
