#include "localbackend/WebhookDelivery.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/ServerClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

QString webhookTimestamp(const QDateTime &time)
{
    return ColumnCodec::normalizeTimestamp(time.toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s));
}

bool webhookHasValue(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    return !value.isUndefined() && !value.isNull();
}

} // namespace

void WebhookSender::post(
    const QString &logId, const QUrl &url, const QByteArray &event, const QByteArray &body, int timeoutMs)
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkRequest request {url};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Velto-Event", event);
    request.setRawHeader("X-Velto-Delivery", logId.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, logId] {
        reply->deleteLater();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid()) {
            const bool sent = code.toInt() >= 200 && code.toInt() <= 299;
            Q_EMIT finished(logId, sent ? u"sent"_s : u"failed"_s, code, QVariant());
            return;
        }
        const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError
            || reply->error() == QNetworkReply::TimeoutError;
        Q_EMIT finished(logId, u"failed"_s, QVariant(), timedOut ? u"Timed out"_s : reply->errorString());
    });
}

WebhookDelivery::WebhookDelivery(Database &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_sender(new WebhookSender)
{
    m_sender->moveToThread(&m_networkThread);
    connect(&m_networkThread, &QThread::finished, m_sender, &QObject::deleteLater);
    connect(m_sender, &WebhookSender::finished, this, &WebhookDelivery::finish);
    m_networkThread.start();
}

WebhookDelivery::~WebhookDelivery()
{
    m_networkThread.quit();
    m_networkThread.wait();
}

QList<WebhookDelivery::WebhookEvent> WebhookDelivery::eventsOf(const ChangeList &changes)
{
    QList<WebhookEvent> events;
    for (const ChangeEvent &change : changes) {
        const QString workspaceId = change.newRow.value(u"workspace_id"_s).toString();
        if (workspaceId.isEmpty())
            continue;
        if (change.table == u"time_entries"_s) {
            const bool ended = webhookHasValue(change.newRow, u"ended_at"_s);
            if (change.type == u"INSERT"_s)
                events.append(
                    {ended ? u"time_entry.stopped"_s : u"time_entry.started"_s, workspaceId, change.newRow});
            else if (change.type == u"UPDATE"_s && ended && !webhookHasValue(change.oldRow, u"ended_at"_s))
                events.append({u"time_entry.stopped"_s, workspaceId, change.newRow});
        } else if (change.table == u"invoices"_s) {
            const bool paid = change.newRow.value(u"status"_s).toString() == u"paid"_s;
            const bool wasPaid = change.oldRow.value(u"status"_s).toString() == u"paid"_s;
            if ((change.type == u"INSERT"_s || change.type == u"UPDATE"_s) && paid && !wasPaid)
                events.append({u"invoice.paid"_s, workspaceId, change.newRow});
        }
    }
    return events;
}

void WebhookDelivery::deliver(const ChangeList &changes)
{
    const QList<WebhookEvent> events = eventsOf(changes);
    if (events.isEmpty())
        return;
    // After the write's answer: the caller never waits on the workspace's endpoints.
    QMetaObject::invokeMethod(
        this, [this, events] { sendAll(events); }, Qt::QueuedConnection);
}

void WebhookDelivery::sendAll(const QList<WebhookEvent> &events)
{
    if (!m_db.isOpen())
        return;
    struct Attempt {
        QString logId;
        QString url;
        const WebhookEvent *event;
    };
    QList<Attempt> attempts;
    try {
        // Every attempt's row in one transaction: one write to the disk however many hooks listen.
        m_db.begin();
        const QString now = webhookTimestamp(ServerClock::now());
        for (const WebhookEvent &event : events) {
            const SqlRows hooks = m_db.query(u"SELECT id, url, events FROM webhook_subscriptions"
                                             u" WHERE workspace_id = ? AND is_active ORDER BY created_at"_s,
                {event.workspaceId});
            for (const QVariantList &hook : hooks.rows) {
                const QJsonArray listed = QJsonDocument::fromJson(hook.at(2).toByteArray()).array();
                if (!listed.contains(QJsonValue(event.name)))
                    continue;
                const QString logId = QUuid::createUuid().toString(QUuid::WithoutBraces);
                m_db.query(u"INSERT INTO webhook_delivery_logs (id, webhook_subscription_id, workspace_id, "
                           u"event, status, attempted_at) VALUES (?, ?, ?, ?, 'pending', ?)"_s,
                    {logId, hook.at(0), event.workspaceId, event.name, now});
                attempts.append({logId, hook.at(1).toString(), &event});
            }
        }
        settleStale(m_db, m_timeoutMs);
        m_db.commit();
    } catch (const SqlException &) {
        // The data closed under us (the backend stopping): nothing to deliver to.
        if (m_db.isOpen())
            m_db.rollback();
        return;
    }
    for (const Attempt &attempt : std::as_const(attempts))
        send(attempt.logId, attempt.url, *attempt.event);
}

void WebhookDelivery::send(const QString &logId, const QString &url, const WebhookEvent &event)
{
    const QJsonObject body {{u"event"_s, event.name}, {u"workspace_id"_s, event.workspaceId},
        {u"occurred_at"_s, webhookTimestamp(ServerClock::now())}, {u"data"_s, event.row}};
    QMetaObject::invokeMethod(
        m_sender,
        [sender = m_sender, logId, target = QUrl(url), name = event.name.toUtf8(),
            bytes = QJsonDocument(body).toJson(QJsonDocument::Compact),
            timeout = m_timeoutMs] { sender->post(logId, target, name, bytes, timeout); },
        Qt::QueuedConnection);
}

void WebhookDelivery::finish(
    const QString &logId, const QString &status, const QVariant &code, const QVariant &error)
{
    try {
        if (!m_db.isOpen())
            return;
        // A refresh may have settled it as timed out meanwhile: that outcome stays.
        m_db.query(
            u"UPDATE webhook_delivery_logs SET status = ?, response_status_code = ?, error_message = ?,"
            u" completed_at = ? WHERE id = ? AND status = 'pending'"_s,
            {status, code.isValid() ? code : QVariant(), error.isValid() ? error : QVariant(),
                webhookTimestamp(ServerClock::now()), logId});
    } catch (const SqlException &) {
        return;
    }
    Q_EMIT attemptFinished(logId);
}

void WebhookDelivery::settleStale(Database &db, int timeoutMs)
{
    const QDateTime now = ServerClock::now();
    db.query(
        u"UPDATE webhook_delivery_logs SET status = 'failed', error_message = 'Timed out', completed_at = ?"
        u" WHERE status = 'pending' AND attempted_at < ?"_s,
        {webhookTimestamp(now), webhookTimestamp(now.addMSecs(-timeoutMs))});
    db.query(u"DELETE FROM webhook_delivery_logs WHERE attempted_at < ?"_s,
        {webhookTimestamp(now.addDays(-retentionDays))});
}

} // namespace localbackend
