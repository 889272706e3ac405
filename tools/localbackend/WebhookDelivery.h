#pragma once

#include "localbackend/ChangeEvent.h"

#include <QJsonValue>
#include <QThread>

#include <atomic>

namespace localbackend {

class Database;
class WebhookDeliveryWorker;
struct RpcCall;
struct WebhookEvent;

/// Sends a workspace's events to its active webhooks once the change that made them is committed:
/// "time_entry.started" when an entry appears without an end, "time_entry.stopped" when its end is
/// set (or it arrives ended), "invoice.paid" when an invoice's status becomes "paid". Each attempt
/// is a row of webhook_delivery_logs: "pending", then "sent" on a 2xx answer or "failed" with the
/// status code or the error. Any http(s) host is a target here, loopback too.
///
/// The backend's thread only picks the events out of a commit and hands them over; the hooks'
/// lookup, the requests and the attempts' rows are the delivery thread's, on its own connection.
class WebhookDelivery {
public:
    WebhookDelivery();
    ~WebhookDelivery();
    WebhookDelivery(const WebhookDelivery &) = delete;
    WebhookDelivery &operator=(const WebhookDelivery &) = delete;

    /// Opens the delivery's connection to the data file of the backend's connection `answering`,
    /// and takes that connection's checkpoints over; throws SqlException. The delivery's writes step
    /// aside whenever `answering` waits for them.
    void open(Database &answering);
    /// Writes the attempts it holds, gives the checkpoints back and closes its connection.
    void close();

    void deliver(const ChangeList &changes);
    /// How long an endpoint may take to answer (tests shorten it).
    void setTimeoutMs(int timeoutMs);

    /// Returns once every event handed over so far is sent and has its attempts written. Never call it inside
    /// a write transaction of another connection: the delivery's write would wait on that one.
    void writeAttempts();

    /// Attempts still pending after the time limit become failed with "Timed out"; attempts older
    /// than the retention go.
    static void settleStale(Database &db, int timeoutMs = defaultTimeoutMs);

    static constexpr int defaultTimeoutMs = 10000;
    static constexpr int retentionDays = 30;
    /// How long events wait to go out together.
    static constexpr int gatherMs = 20;
    /// How long new attempts wait to be written together, and how many at most.
    static constexpr int writeDelayMs = 200;
    static constexpr qsizetype writeBatchLimit = 2000;

private:
    static QList<WebhookEvent> eventsOf(const ChangeList &changes);
    template <typename Step> void runOnDeliveryThread(Step &&step);

    void checkpointSoon();

    QThread m_thread;
    WebhookDeliveryWorker *m_worker = nullptr;
    Database *m_answering = nullptr;
    std::atomic<bool> m_checkpointAsked {false};
};

/// refresh_webhook_delivery_logs(): settles attempts that got no answer in time. The delivery's
/// held attempts are written before the call's transaction (see LocalBackend).
QJsonValue refreshWebhookDeliveryLogs(RpcCall &call);

} // namespace localbackend
