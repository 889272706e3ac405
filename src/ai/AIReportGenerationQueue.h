#pragma once

#include "ai/AIReportGenerationRequest.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

/// A request the rate limit turned away, with the earliest time it may run again.
struct QueuedReportRequest {
    QUuid id;
    AIReportGenerationRequest request;
    QDateTime enqueuedAt;
    QDateTime executeAfter;
};

/// Rate-limited requests waiting for their turn, earliest first. Kept in memory only.
class AIReportGenerationQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY pendingRequestsChanged)
    Q_PROPERTY(bool isProcessingQueue READ isProcessingQueue NOTIFY isProcessingQueueChanged)

public:
    using QObject::QObject;

    /// Adds a copy behind every item due at the same time or earlier; returns its new id.
    QUuid enqueue(
        const AIReportGenerationRequest &request, const QDateTime &executeAfter, const QDateTime &now);
    /// Takes the item out (it ran, or its user left).
    void remove(const QUuid &id);
    void clear();

    const QList<QueuedReportRequest> &pendingRequests() const { return m_pending; }
    int count() const { return int(m_pending.size()); }
    bool isProcessingQueue() const { return m_processing; }
    void setProcessingQueue(bool processing);

Q_SIGNALS:
    void pendingRequestsChanged();
    void isProcessingQueueChanged();

private:
    QList<QueuedReportRequest> m_pending;
    bool m_processing = false;
};
