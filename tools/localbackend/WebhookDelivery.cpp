#include "localbackend/WebhookDelivery.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/ServerClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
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

/// A random id whose leading bits are the time (the layout of UUID version 7): new attempts then
/// append to the log's primary index instead of each landing on a page of its own.
QString webhookAttemptId()
{
    QRandomGenerator *random = QRandomGenerator::global();
    const auto ms = quint64(QDateTime::currentMSecsSinceEpoch());
    const quint64 low = random->generate64();
    const QUuid id(uint(ms >> 16), ushort(ms & 0xffff), ushort(0x7000 | (random->generate() & 0x0fff)),
        uchar(0x80 | (low & 0x3f)), uchar(low >> 8), uchar(low >> 16), uchar(low >> 24), uchar(low >> 32),
        uchar(low >> 40), uchar(low >> 48), uchar(low >> 56));
    return id.toString(QUuid::WithoutBraces);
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
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &WebhookDelivery::writeAttempts);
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
    const QString now = webhookTimestamp(ServerClock::now());
    for (const WebhookEvent &event : events) {
        SqlRows hooks;
        try {
            hooks
                = m_db.query(u"SELECT id, url FROM webhook_subscriptions WHERE workspace_id = ? AND is_active"
                             u" AND EXISTS (SELECT 1 FROM json_each(events) WHERE value = ?)"
                             u" ORDER BY created_at"_s,
                    {event.workspaceId, event.name});
        } catch (const SqlException &) {
            // The data closed under us (the backend stopping): nothing to deliver to.
            return;
        }
        QList<WebhookSender::Target> targets;
        for (const QVariantList &hook : std::as_const(hooks.rows)) {
            const QString logId = webhookAttemptId();
            m_unwritten.add({logId, hook.at(0).toString(), event.workspaceId, event.name, now});
            targets.append({logId, hook.at(1).toString()});
        }
        if (!targets.isEmpty())
            send(event, targets);
    }
    // The attempts' rows follow shortly, many events' in one write, so a burst of writes does not
    // pay a disk write per event between the backend's answers.
    if (m_unwritten.size() >= writeBatchLimit)
        writeAttempts();
    else if (!m_unwritten.isEmpty() && !m_writeTimer.isActive())
        m_writeTimer.start();
}

void WebhookDelivery::writeAttempts()
{
    m_writeTimer.stop();
    if (!m_db.isOpen()) {
        m_unwritten = {};
        return;
    }
    QStringList settled;
    const auto write = [&] {
        settled = m_unwritten.write(m_db);
        // Settling and pruning need not follow every write: a refresh settles before any read.
        if (!m_lastSettled.isValid() || m_lastSettled.hasExpired(settleIntervalMs)) {
            settleStale(m_db, m_timeoutMs);
            m_lastSettled.start();
        }
    };
    try {
        if (m_db.inTransaction())
            write();
        else
            inTransaction(m_db, write);
    } catch (const SqlException &) {
        return;
    }
    for (const QString &logId : std::as_const(settled))
        Q_EMIT attemptFinished(logId);
}

void WebhookDelivery::send(const WebhookEvent &event, const QList<WebhookSender::Target> &targets)
{
    const QJsonObject body {{u"event"_s, event.name}, {u"workspace_id"_s, event.workspaceId},
        {u"occurred_at"_s, webhookTimestamp(ServerClock::now())}, {u"data"_s, event.row}};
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
    const QString now = webhookTimestamp(ServerClock::now());
    if (m_unwritten.settle(logId, status, code, error, now))
        return; // written with its attempt, which reports it then
    try {
        if (!m_db.isOpen())
            return;
        // A refresh may have settled it as timed out meanwhile: that outcome stays.
        m_db.query(
            u"UPDATE webhook_delivery_logs SET status = ?, response_status_code = ?, error_message = ?,"
            u" completed_at = ? WHERE id = ? AND status = 'pending'"_s,
            {status, code.isValid() ? code : QVariant(), error.isValid() ? error : QVariant(), now, logId});
    } catch (const SqlException &) {
        return;
    }
    Q_EMIT attemptFinished(logId);
}

void WebhookDelivery::expire(const QStringList &logIds)
{
    const QString now = webhookTimestamp(ServerClock::now());
    QStringList written;
    for (const QString &logId : logIds) {
        if (!m_unwritten.settle(logId, u"failed"_s, QVariant(), u"Timed out"_s, now))
            written.append(logId);
    }
    if (written.isEmpty())
        return;
    try {
        if (!m_db.isOpen())
            return;
        // One statement for the lot: a silent endpoint's backlog can be thousands of attempts.
        m_db.query(u"UPDATE webhook_delivery_logs SET status = 'failed', error_message = 'Timed out',"
                   u" completed_at = ? WHERE id IN (SELECT value FROM json_each(?)) AND status = 'pending'"_s,
            {now,
                QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(written)).toJson(QJsonDocument::Compact))});
    } catch (const SqlException &) {
        return;
    }
    for (const QString &logId : std::as_const(written))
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
