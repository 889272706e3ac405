#include "localbackend/WebhookDelivery.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/ServerClock.h"

#include <QJsonArray>
#include <QJsonDocument>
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

WebhookDelivery::WebhookDelivery(Database &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_sender(new WebhookSender)
{
    m_sender->moveToThread(&m_networkThread);
    connect(&m_networkThread, &QThread::finished, m_sender, &QObject::deleteLater);
    connect(m_sender, &WebhookSender::finished, this, &WebhookDelivery::finish);
    connect(m_sender, &WebhookSender::expired, this, &WebhookDelivery::expire);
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
    QList<QPair<const WebhookEvent *, SqlRows>> batches;
    try {
        // Every attempt's row in one transaction, one statement an event: this runs between the
        // backend's answers, so it stays small however many hooks listen.
        m_db.begin();
        const QString now = webhookTimestamp(ServerClock::now());
        for (const WebhookEvent &event : events) {
            SqlRows made = m_db.query(
                u"INSERT INTO webhook_delivery_logs (webhook_subscription_id, workspace_id, event, status,"
                u" attempted_at) SELECT id, workspace_id, ?1, 'pending', ?2 FROM webhook_subscriptions"
                u" WHERE workspace_id = ?3 AND is_active"
                u" AND EXISTS (SELECT 1 FROM json_each(events) WHERE value = ?1)"
                u" RETURNING id, (SELECT hook.url FROM webhook_subscriptions hook"
                u" WHERE hook.id = webhook_delivery_logs.webhook_subscription_id)"_s,
                {event.name, now, event.workspaceId});
            if (!made.rows.isEmpty())
                batches.append({&event, std::move(made)});
        }
        // Settling and pruning need not follow every write: the refresh settles before any read.
        if (!m_lastSettled.isValid() || m_lastSettled.hasExpired(settleIntervalMs)) {
            settleStale(m_db, m_timeoutMs);
            m_lastSettled.start();
        }
        m_db.commit();
    } catch (const SqlException &) {
        // The data closed under us (the backend stopping): nothing to deliver to.
        if (m_db.isOpen())
            m_db.rollback();
        return;
    }
    for (const auto &[event, made] : std::as_const(batches))
        send(*event, made);
}

void WebhookDelivery::send(const WebhookEvent &event, const SqlRows &attempts)
{
    const QJsonObject body {{u"event"_s, event.name}, {u"workspace_id"_s, event.workspaceId},
        {u"occurred_at"_s, webhookTimestamp(ServerClock::now())}, {u"data"_s, event.row}};
    QList<WebhookSender::Target> targets;
    targets.reserve(attempts.rows.size());
    for (const QVariantList &attempt : attempts.rows)
        targets.append({attempt.at(0).toString(), QUrl(attempt.at(1).toString())});
    // One hand-over an event: every hook gets the same bytes.
    QMetaObject::invokeMethod(
        m_sender,
        [sender = m_sender, targets, name = event.name.toUtf8(),
            bytes = QJsonDocument(body).toJson(QJsonDocument::Compact),
            timeout = m_timeoutMs] { sender->postAll(targets, name, bytes, timeout); },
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

void WebhookDelivery::expire(const QStringList &logIds)
{
    try {
        if (!m_db.isOpen())
            return;
        const QString now = webhookTimestamp(ServerClock::now());
        inTransaction(m_db, [&] {
            for (const QString &logId : logIds)
                m_db.query(u"UPDATE webhook_delivery_logs SET status = 'failed', error_message = 'Timed out',"
                           u" completed_at = ? WHERE id = ? AND status = 'pending'"_s,
                    {now, logId});
        });
    } catch (const SqlException &) {
        return;
    }
    for (const QString &logId : logIds)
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
