#include "localbackend/WebhookDeliveryWorker.h"

#include "platform/foundation/ExactJson.h"

#include "localbackend/ServerClock.h"
#include "localbackend/WebhookDelivery.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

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

QString webhookTimestamp(const QDateTime &time)
{
    // ColumnCodec::normalizeTimestamp's spelling, written straight: formatting through the locale
    // and parsing it again cost more than the rest of an event's hand-over.
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    char text[40];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(),
        date.day(), clock.hour(), clock.minute(), clock.second());
    if (const int ms = clock.msec(); ms > 0) {
        length += std::snprintf(text + length, sizeof text - size_t(length), ".%03d", ms);
        while (text[length - 1] == '0')
            --length;
    }
    return QString::fromLatin1(text, length) + u"+00:00"_s;
}

WebhookDeliveryWorker::WebhookDeliveryWorker()
    : timeoutMs(WebhookDelivery::defaultTimeoutMs)
    , m_sender(new WebhookSender)
    , m_writeTimer(new QTimer(this))
    , m_gatherTimer(new QTimer(this))
{
    m_sender->setParent(this);
    connect(m_sender, &WebhookSender::finished, this, &WebhookDeliveryWorker::finish);
    connect(m_sender, &WebhookSender::expired, this, &WebhookDeliveryWorker::expire);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(WebhookDelivery::writeDelayMs);
    connect(m_writeTimer, &QTimer::timeout, this, &WebhookDeliveryWorker::writeAttempts);
    m_gatherTimer->setSingleShot(true);
    m_gatherTimer->setInterval(WebhookDelivery::gatherMs);
    connect(m_gatherTimer, &QTimer::timeout, this, &WebhookDeliveryWorker::deliverGathered);
}

void WebhookDeliveryWorker::open(const QString &filePath, const Database *answering)
{
    m_db.open(filePath);
    m_answering = answering;
    // Its only writes are attempt rows, whose hook and workspace it checks itself as it writes
    // them (WebhookAttemptLog): checking each row's keys as well doubled the cost of a row.
    m_db.execScript(u"PRAGMA foreign_keys = OFF"_s);
    m_lastSettled.invalidate();
}

void WebhookDeliveryWorker::close()
{
    writeAttempts();
    m_writeTimer->stop();
    m_unwritten.clear();
    m_db.close();
    m_answering = nullptr;
}

void WebhookDeliveryWorker::checkpoint()
{
    if (!m_db.isOpen())
        return;
    try {
        m_db.checkpoint();
    } catch (const SqlException &) {
        // The next commit past the size asks again.
    }
}

void WebhookDeliveryWorker::handle(const QList<WebhookEvent> &events)
{
    if (!m_db.isOpen())
        return;
    // Gathered a moment: each lookup is a read of its own after the writer's commit, and that read's
    // start costs far more than the lookup itself, so a burst of events shares one.
    m_gathered.append(events);
    if (!m_gatherTimer->isActive())
        m_gatherTimer->start();
}

void WebhookDeliveryWorker::deliverGathered()
{
    m_gatherTimer->stop();
    const QList<WebhookEvent> events = std::exchange(m_gathered, {});
    if (!m_db.isOpen())
        return;
    QHash<QString, SqlRows> hooksOf; // by workspace and event
    for (const WebhookEvent &event : events) {
        const QString key = event.workspaceId + u'\n' + event.name;
        auto found = hooksOf.constFind(key);
        if (found == hooksOf.cend()) {
            try {
                found = hooksOf.insert(key,
                    m_db.query(
                        u"SELECT id, url FROM webhook_subscriptions WHERE workspace_id = ? AND is_active"
                        u" AND EXISTS (SELECT 1 FROM json_each(events) WHERE value = ?)"
                        u" ORDER BY rowid"_s, // the workspace index's own order: nothing to sort
                        {event.workspaceId, event.name}));
            } catch (const SqlException &) {
                continue; // the data went, or stayed locked past the wait: nothing to deliver to
            }
        }
        const QString at = webhookTimestamp(event.occurredAt);
        QList<WebhookSender::Target> targets;
        for (const QVariantList &hook : std::as_const(found->rows)) {
            const QString logId = webhookAttemptId();
            m_unwritten.add({logId, hook.at(0).toString(), event.workspaceId, event.name, at});
            targets.append({logId, hook.at(1).toString()});
        }
        if (!targets.isEmpty())
            send(event, at, targets);
    }
    // The attempts' rows follow shortly, many events' together.
    if (m_unwritten.size() >= WebhookDelivery::writeBatchLimit)
        writeAttempts();
    else if (!m_unwritten.isEmpty() && !m_writeTimer->isActive())
        m_writeTimer->start();
}

bool WebhookDeliveryWorker::answerWaits() const
{
    return m_answering && m_answering->waitingForLock();
}

void WebhookDeliveryWorker::pauseForOtherWriters()
{
    QThread::usleep(pauseUs);
}

void WebhookDeliveryWorker::writeAttempts()
{
    if (!m_gathered.isEmpty())
        deliverGathered();
    m_writeTimer->stop();
    if (!m_db.isOpen()) {
        m_unwritten.clear();
        return;
    }
    try {
        while (!m_unwritten.isEmpty()) {
            const qsizetype done = inTransaction(m_db,
                [&] { return m_unwritten.writeOldest(m_db, rowsPerStep, [this] { return answerWaits(); }); });
            m_unwritten.dropOldest(done);
            if (!m_unwritten.isEmpty())
                pauseForOtherWriters();
        }
        // Settling and pruning need not follow every write: a refresh settles before any read.
        if (!m_lastSettled.isValid() || m_lastSettled.hasExpired(settleIntervalMs)) {
            settleStaleInSteps();
            m_lastSettled.start();
        }
    } catch (const SqlException &) {
        // Locked past the wait: what is left stays held for the next write.
        if (!m_unwritten.isEmpty())
            m_writeTimer->start();
    }
}

void WebhookDeliveryWorker::settleStaleInSteps()
{
    const QDateTime now = ServerClock::now();
    const QString stale = webhookTimestamp(now.addMSecs(-timeoutMs.load()));
    const QString expired = webhookTimestamp(now.addDays(-WebhookDelivery::retentionDays));
    do {
        pauseForOtherWriters();
        m_db.query(u"UPDATE webhook_delivery_logs SET status = 'failed', error_message = 'Timed out',"
                   u" completed_at = ? WHERE id IN (SELECT id FROM webhook_delivery_logs"
                   u" WHERE status = 'pending' AND attempted_at < ? LIMIT ?)"_s,
            {webhookTimestamp(now), stale, rowsPerStep});
    } while (m_db.changes() == rowsPerStep);
    do {
        pauseForOtherWriters();
        m_db.query(u"DELETE FROM webhook_delivery_logs WHERE id IN (SELECT id FROM webhook_delivery_logs"
                   u" WHERE status IN ('pending', 'sent', 'failed') AND attempted_at < ? LIMIT ?)"_s,
            {expired, rowsPerStep});
    } while (m_db.changes() == rowsPerStep);
}

void WebhookDeliveryWorker::send(
    const WebhookEvent &event, const QString &occurredAt, const QList<WebhookSender::Target> &targets)
{
    const QJsonObject body {{u"event"_s, event.name}, {u"workspace_id"_s, event.workspaceId},
        {u"occurred_at"_s, occurredAt}, {u"data"_s, event.row}};
    // Every hook of the event gets the same bytes; money keeps its exact digits as a JSON number.
    m_sender->postAll(targets, event.name.toUtf8(), ExactJson::serialize(body), timeoutMs.load());
}

void WebhookDeliveryWorker::finish(
    const QString &logId, const QString &status, const QVariant &code, const QVariant &error)
{
    const QString now = webhookTimestamp(ServerClock::now());
    if (m_unwritten.settle(logId, status, code, error, now) || !m_db.isOpen())
        return; // written whole with its attempt
    try {
        // A refresh may have settled it as timed out meanwhile: that outcome stays.
        m_db.query(
            u"UPDATE webhook_delivery_logs SET status = ?, response_status_code = ?, error_message = ?,"
            u" completed_at = ? WHERE id = ? AND status = 'pending'"_s,
            {status, code.isValid() ? code : QVariant(), error.isValid() ? error : QVariant(), now, logId});
    } catch (const SqlException &) {
        // Locked past the wait: a refresh settles it as timed out.
    }
}

void WebhookDeliveryWorker::expire(const QStringList &logIds)
{
    const QString now = webhookTimestamp(ServerClock::now());
    QStringList written;
    for (const QString &logId : logIds) {
        if (!m_unwritten.settle(logId, u"failed"_s, QVariant(), u"Timed out"_s, now))
            written.append(logId);
    }
    if (written.isEmpty() || !m_db.isOpen())
        return;
    try {
        // A silent endpoint's backlog can be thousands of attempts: a step at a time, each ending
        // early, like the attempts' write, once an answer waits.
        for (qsizetype first = 0; first < written.size();) {
            if (first > 0)
                pauseForOtherWriters();
            first = inTransaction(m_db, [&] {
                qsizetype next = first;
                do {
                    m_db.query(
                        u"UPDATE webhook_delivery_logs SET status = 'failed', error_message = 'Timed out',"
                        u" completed_at = ? WHERE id = ? AND status = 'pending'"_s,
                        {now, written.at(next)});
                } while (++next < written.size() && next - first < rowsPerStep && !answerWaits());
                return next;
            });
        }
    } catch (const SqlException &) {
        // Locked past the wait: a refresh settles them.
    }
}

} // namespace localbackend
