#pragma once

#include "localbackend/ChangeEvent.h"
#include "localbackend/WebhookAttemptLog.h"
#include "localbackend/WebhookSender.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVariant>

namespace localbackend {

class Database;
struct RpcCall;

/// Sends a workspace's events to its active webhooks once the change that made them is committed:
/// "time_entry.started" when an entry appears without an end, "time_entry.stopped" when its end is
/// set (or it arrives ended), "invoice.paid" when an invoice's status becomes "paid". Each attempt
/// is a row of webhook_delivery_logs: "pending", then "sent" on a 2xx answer or "failed" with the
/// status code or the error. Any http(s) host is a target here, loopback too.
class WebhookDelivery : public QObject {
    Q_OBJECT
public:
    explicit WebhookDelivery(Database &db, QObject *parent = nullptr);
    ~WebhookDelivery() override;

    void deliver(const ChangeList &changes);
    /// How long an endpoint may take to answer (tests shorten it).
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    /// Writes the attempts held back so far (before a refresh reads them, and before the data closes).
    void writeAttempts();

    /// Attempts still pending after the time limit become failed with "Timed out"; attempts older
    /// than the retention go.
    static void settleStale(Database &db, int timeoutMs = defaultTimeoutMs);

    static constexpr int defaultTimeoutMs = 10000;
    static constexpr int retentionDays = 30;
    /// How long new attempts wait to be written together, and how many at most.
    static constexpr int writeDelayMs = 200;
    static constexpr qsizetype writeBatchLimit = 2000;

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
    void send(const WebhookEvent &event, const QList<WebhookSender::Target> &targets);
    void finish(const QString &logId, const QString &status, const QVariant &code, const QVariant &error);
    void expire(const QStringList &logIds);

    Database &m_db;
    // The requests go out on a thread of their own, so no endpoint slows the backend's answers.
    QThread m_networkThread;
    WebhookSender *m_sender = nullptr;
    int m_timeoutMs = defaultTimeoutMs;
    WebhookAttemptLog m_unwritten;
    QTimer m_writeTimer;
    QElapsedTimer m_lastSettled;
    static constexpr int settleIntervalMs = 60000;
};

/// refresh_webhook_delivery_logs(): settles attempts that got no answer in time, after writing
/// the ones `delivery` still holds.
QJsonValue refreshWebhookDeliveryLogs(RpcCall &call, WebhookDelivery *delivery);

} // namespace localbackend
