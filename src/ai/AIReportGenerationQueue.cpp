#include "ai/AIReportGenerationQueue.h"

#include <algorithm>

QUuid AIReportGenerationQueue::enqueue(
    const AIReportGenerationRequest &request, const QDateTime &executeAfter, const QDateTime &now)
{
    const QUuid id = QUuid::createUuid();
    m_pending.append({id, request, now, executeAfter});
    std::stable_sort(
        m_pending.begin(), m_pending.end(), [](const QueuedReportRequest &a, const QueuedReportRequest &b) {
            return a.executeAfter < b.executeAfter;
        });
    Q_EMIT pendingRequestsChanged();
    return id;
}

void AIReportGenerationQueue::remove(const QUuid &id)
{
    if (m_pending.removeIf([&id](const QueuedReportRequest &item) { return item.id == id; }) > 0)
        Q_EMIT pendingRequestsChanged();
}

void AIReportGenerationQueue::clear()
{
    if (m_pending.isEmpty())
        return;
    m_pending.clear();
    Q_EMIT pendingRequestsChanged();
}

void AIReportGenerationQueue::setProcessingQueue(bool processing)
{
    if (m_processing == processing)
        return;
    m_processing = processing;
    Q_EMIT isProcessingQueueChanged();
}
