#include "ai/AIReportQueueRunner.h"

#include "ai/AIReportError.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportService.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"

using namespace Qt::StringLiterals;

namespace {
// The wall clock is read again at least this often: a wait across a sleep ends soon after waking.
constexpr int queueRecheckMs = 1000;
} // namespace

AIReportQueueRunner::AIReportQueueRunner(
    AIReportService *service, std::function<ModelContext *()> context, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_context(std::move(context))
{
    m_due.setSingleShot(true);
    connect(&m_due, &QTimer::timeout, this, &AIReportQueueRunner::considerRunning);
    AIReportGenerationQueue *queue = service->generationQueue();
    connect(queue, &AIReportGenerationQueue::pendingRequestsChanged, this,
        &AIReportQueueRunner::considerRunning, Qt::QueuedConnection);
    connect(service, &AIReportService::isGenerationInProgressChanged, this,
        &AIReportQueueRunner::considerRunning, Qt::QueuedConnection);
    connect(
        service->clock(), &Clock::moved, this, &AIReportQueueRunner::considerRunning, Qt::QueuedConnection);
}

void AIReportQueueRunner::considerRunning()
{
    AIReportGenerationQueue *queue = m_service->generationQueue();
    if (queue->isProcessingQueue() || queue->pendingRequests().isEmpty())
        return;
    if (m_service->isGenerationInProgress() || !m_context())
        return;
    const qint64 wait = m_service->clock()->now().msecsTo(queue->pendingRequests().first().executeAfter);
    if (wait > 0) {
        m_due.start(int(std::min<qint64>(wait, queueRecheckMs)));
        return;
    }
    runFirst();
}

void AIReportQueueRunner::runFirst()
{
    AIReportGenerationQueue *queue = m_service->generationQueue();
    const QueuedReportRequest item = queue->pendingRequests().first();
    queue->setProcessingQueue(true);
    queue->remove(item.id);
    BackgroundTask::start(
        this, [item](QPointer<AIReportQueueRunner> self, CancellationToken token) -> QCoro::Task<> {
            std::optional<AIReportError> failure;
            try {
                co_await self->m_service->generate(item.request, *self->m_context(), true, false, token);
            } catch (const AIReportError &error) {
                failure = error;
            }
            if (!self)
                co_return;
            AIReportGenerationQueue *queue = self->m_service->generationQueue();
            if (failure && failure->kind() == AIReportError::Kind::RateLimited) {
                const QDateTime now = self->m_service->clock()->now();
                queue->enqueue(item.request, now.addSecs(failure->retryAfter()), now);
            }
            queue->setProcessingQueue(false);
            self->considerRunning();
        });
}
