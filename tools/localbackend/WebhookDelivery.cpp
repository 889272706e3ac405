#include "localbackend/WebhookDelivery.h"

#include "localbackend/Database.h"
#include "localbackend/ServerClock.h"
#include "localbackend/WebhookDeliveryWorker.h"

#include <exception>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

/// Lets the thread that answers requests go first whenever both want a processor: on a busy
/// machine a process's threads share one slice, and delivery can always follow a moment later.
/// The network threads the delivery starts inherit it.
void yieldToAnsweringThread()
{
#if defined(Q_OS_LINUX)
    // Linux ignores Qt's thread priorities under the normal policy; the thread's own nice value
    // weighs it against the process's other threads. 10, not 19: at 19 a busy machine starved the
    // sends past their time limit.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowestPriority);
#endif
}

bool webhookHasValue(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    return !value.isUndefined() && !value.isNull();
}

} // namespace

WebhookDelivery::WebhookDelivery()
    : m_worker(new WebhookDeliveryWorker)
{
    m_thread.setObjectName(u"webhooks"_s); // the thread's name in the system's tools
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    QObject::connect(&m_thread, &QThread::started, &m_thread, yieldToAnsweringThread, Qt::DirectConnection);
    m_thread.start();
}

WebhookDelivery::~WebhookDelivery()
{
    m_thread.quit();
    m_thread.wait();
}

template <typename Step> void WebhookDelivery::runOnDeliveryThread(Step &&step)
{
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            try {
                step(*m_worker);
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void WebhookDelivery::open(Database &answering)
{
    const QString filePath = answering.filePath();
    runOnDeliveryThread(
        [&filePath, &answering](WebhookDeliveryWorker &worker) { worker.open(filePath, &answering); });
    m_answering = &answering;
    // A checkpoint syncs the data file: the answering thread's commit would wait on the disk, and the
    // delivery's attempt rows make the log grow many times faster than the answers' own writes do.
    m_answering->leaveCheckpointsTo([this] { checkpointSoon(); });
}

void WebhookDelivery::close()
{
    if (m_answering) {
        m_answering->leaveCheckpointsTo({});
        m_answering = nullptr;
    }
    runOnDeliveryThread([](WebhookDeliveryWorker &worker) { worker.close(); });
}

void WebhookDelivery::checkpointSoon()
{
    // Every commit past the size asks again until it is done: one request waits at a time.
    if (m_checkpointAsked.exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_checkpointAsked.store(false);
            m_worker->checkpoint();
        },
        Qt::QueuedConnection);
}

void WebhookDelivery::writeAttempts()
{
    runOnDeliveryThread([](WebhookDeliveryWorker &worker) { worker.writeAttempts(); });
}

void WebhookDelivery::setTimeoutMs(int timeoutMs)
{
    m_worker->timeoutMs.store(timeoutMs);
}

QList<WebhookEvent> WebhookDelivery::eventsOf(const ChangeList &changes)
{
    QList<WebhookEvent> events;
    for (const ChangeEvent &change : changes) {
        const QString workspaceId = change.newRow.value(u"workspace_id"_s).toString();
        if (workspaceId.isEmpty())
            continue;
        QString name;
        if (change.table == u"time_entries"_s) {
            const bool ended = webhookHasValue(change.newRow, u"ended_at"_s);
            if (change.type == u"INSERT"_s)
                name = ended ? u"time_entry.stopped"_s : u"time_entry.started"_s;
            else if (change.type == u"UPDATE"_s && ended && !webhookHasValue(change.oldRow, u"ended_at"_s))
                name = u"time_entry.stopped"_s;
        } else if (change.table == u"invoices"_s) {
            const bool paid = change.newRow.value(u"status"_s).toString() == u"paid"_s;
            const bool wasPaid = change.oldRow.value(u"status"_s).toString() == u"paid"_s;
            if ((change.type == u"INSERT"_s || change.type == u"UPDATE"_s) && paid && !wasPaid)
                name = u"invoice.paid"_s;
        }
        if (!name.isEmpty())
            events.append({name, workspaceId, change.newRow, ServerClock::now()});
    }
    return events;
}

void WebhookDelivery::deliver(const ChangeList &changes)
{
    QList<WebhookEvent> events = eventsOf(changes);
    if (events.isEmpty())
        return;
    // After the write's answer, on the delivery's thread: the caller never waits on the hooks.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, events = std::move(events)] { worker->handle(events); },
        Qt::QueuedConnection);
}

void WebhookDelivery::settleStale(Database &db, int timeoutMs)
{
    const QDateTime now = ServerClock::now();
    db.query(
        u"UPDATE webhook_delivery_logs SET status = 'failed', error_message = 'Timed out', completed_at = ?"
        u" WHERE status = 'pending' AND attempted_at < ?"_s,
        {webhookTimestamp(now), webhookTimestamp(now.addMSecs(-timeoutMs))});
    // Every attempt has one of the three statuses: the status index then finds the old ones, and
    // the log needs no index of its own on the time, which each attempt's row would pay for.
    db.query(u"DELETE FROM webhook_delivery_logs WHERE status IN ('pending', 'sent', 'failed')"
             u" AND attempted_at < ?"_s,
        {webhookTimestamp(now.addDays(-retentionDays))});
}

} // namespace localbackend
