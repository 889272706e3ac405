#include "ai/AIReportService.h"

#include "ai/AIReportCacheService.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportRequestChecks.h"
#include "models/AIReport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Waits.h"
#include "platform/supabase/SupabaseError.h"

#include <QPointer>

Q_LOGGING_CATEGORY(lcAIReportService, "com.fernlake.Velto.AIReportService")

using namespace Qt::StringLiterals;

namespace {

/// The text of an error that is not the service's own, as a person may read it.
QString describeForeignError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &supabase) {
        return supabase.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

} // namespace

AIReportService::AIReportService(SupabaseClient *client, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
    , m_cache(new AIReportCacheService(clock, this))
    , m_queue(new AIReportGenerationQueue(this))
{
}

AIReportService::~AIReportService() = default;

AIReport *AIReportService::lastGeneratedReport() const
{
    return m_lastGeneratedReport.get();
}

QCoro::Task<AIReport *> AIReportService::generate(AIReportGenerationRequest request, ModelContext &context,
    bool allowRetry, bool forceRefresh, CancellationToken token)
{
    if (m_isGenerationInProgress) {
        // The running generation still announces its own end; the refused caller hears of it by the throw.
        const AIReportError refused = AIReportError::concurrentGeneration();
        fail(refused);
        throw refused;
    }
    QPointer<AIReportService> self(this);
    setGenerationInProgress(true);
    // The run stops for the caller's token and for cancelCurrentGeneration() alike.
    const CancellationToken run;
    m_runToken = run;
    const QMetaObject::Connection follow = token.onCancelled(this, [run] { run.cancel(); });
    AIReport *report = nullptr;
    std::exception_ptr failure;
    try {
        report = co_await runGeneration(std::move(request), context, allowRetry, forceRefresh, run);
    } catch (...) {
        failure = std::current_exception();
    }
    QObject::disconnect(follow);
    // The last action of every way out, so a caller resuming finds the service free.
    if (self)
        setGenerationInProgress(false);
    if (failure)
        std::rethrow_exception(failure);
    co_return report;
}

QCoro::Task<AIReport *> AIReportService::runGeneration(AIReportGenerationRequest request,
    ModelContext &context, bool allowRetry, bool forceRefresh, CancellationToken token)
{
    QPointer<AIReportService> self(this);
    setLastError(std::nullopt);
    setRetryAttemptCount(0);

    if (!forceRefresh) {
        if (AIReport *cached = m_cache->cachedReport(request)) {
            setProgressStage(AIReportProgressStage::Kind::Completed);
            // Nothing new was made, so nothing is announced: the caller shows the report it had.
            setLastGeneratedReport(cached);
            co_return cached;
        }
    }
    setProgressStage(AIReportProgressStage::Kind::Validating);
    if (const std::optional<QString> message = AIReportRequestChecks::validationMessage(
            request.dateStart, request.dateEnd, request.workspaceId, m_clock->now())) {
        const AIReportError error = fail(AIReportError::validationError(*message));
        Q_EMIT generationFailed(error.description(), request.workspaceId);
        throw error;
    }

    m_attemptEpoch = m_userEpoch;
    int attempt = 0;
    for (;;) {
        std::exception_ptr failure;
        try {
            AIReport *report = co_await runGenerationAttempt(request, context, token);
            if (!self)
                co_return nullptr;
            recordSuccess(report);
            Q_EMIT reportGenerated(report->id(), report->title());
            co_return report;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return nullptr;
        if (token.isCancelled())
            throw AIReportError::cancelled();
        std::optional<AIReportError> error;
        try {
            std::rethrow_exception(failure);
        } catch (const AIReportError &own) {
            error = own;
        } catch (...) {
            // Not ours: never tried again.
            const AIReportError unknown = fail(AIReportError::unknown(describeForeignError(failure)));
            Q_EMIT generationFailed(unknown.description(), request.workspaceId);
            throw unknown;
        }
        if (error->kind() == AIReportError::Kind::RateLimited) {
            const qint64 wait = error->retryAfter();
            setRateLimitInfo({wait, m_clock->now().addSecs(wait), 0, true});
        }
        if (!allowRetry || !error->isRetryable() || attempt >= maxAttempts - 1) {
            fail(*error);
            Q_EMIT generationFailed(error->description(), request.workspaceId);
            throw *error;
        }
        ++attempt;
        setRetryAttemptCount(attempt);
        const double delay = 2.0 * double(1 << (attempt - 1));
        setProgressStage(AIReportProgressStage::retrying(attempt, maxAttempts, delay));
        // A cancelled wait ends the generation at once.
        const bool waited
            = co_await Waits::sleepFor(m_clock, std::chrono::milliseconds(qint64(delay * 1000)), token);
        if (!self)
            co_return nullptr;
        if (!waited || token.isCancelled())
            throw AIReportError::cancelled();
    }
}

void AIReportService::recordSuccess(AIReport *report)
{
    setRateLimitInfo({std::nullopt, std::nullopt, m_rateLimitInfo.remaining, false});
    const std::optional<double> cost = report->estimatedCost();
    if (cost && !m_monthlyCounted.contains(report->id())) {
        m_monthlyCounted.insert(report->id());
        setMonthlyUsage(m_monthlyCostTotal + *cost, m_monthlyReportCount + 1);
    }
    // A retried attempt may have left its error: the generation succeeded, so none is shown.
    setLastError(std::nullopt);
    setProgressStage(AIReportProgressStage::Kind::Idle);
}

AIReportError AIReportService::fail(const AIReportError &error)
{
    setLastError(error);
    setProgressStage(AIReportProgressStage::failed(error));
    return error;
}

void AIReportService::recomputeMonthlyUsage(const std::vector<AIReport *> &reports)
{
    const QDateTime now = m_clock->now().toLocalTime();
    const QDateTime monthStart = QDate(now.date().year(), now.date().month(), 1).startOfDay();
    const QDateTime from = monthStart.isValid() ? monthStart : now;
    double cost = 0;
    int count = 0;
    m_monthlyCounted.clear();
    for (const AIReport *report : reports) {
        if (report->createdAt() < from)
            continue;
        m_monthlyCounted.insert(report->id());
        ++count;
        cost += report->estimatedCost().value_or(0);
    }
    setMonthlyUsage(cost, count);
}

void AIReportService::setSignedInUser(const std::optional<QUuid> &userId)
{
    if (m_signedInUser == userId)
        return;
    m_signedInUser = userId;
    ++m_userEpoch;
    m_cache->clear();
    m_queue->clear();
}

void AIReportService::cancelCurrentGeneration()
{
    if (!m_progressStage.isActive())
        return;
    m_runToken.cancel();
    const AIReportError cancelled = AIReportError::cancelled();
    setLastError(cancelled);
    setProgressStage(AIReportProgressStage::failed(cancelled));
}

void AIReportService::setPendingPreset(const std::optional<NeloReportPreset> &preset)
{
    if (m_pendingPreset == preset)
        return;
    m_pendingPreset = preset;
    Q_EMIT pendingPresetChanged();
}

void AIReportService::setProgressStage(const AIReportProgressStage &stage)
{
    if (m_progressStage == stage)
        return;
    m_progressStage = stage;
    Q_EMIT progressStageChanged();
}

void AIReportService::setLastError(const std::optional<AIReportError> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void AIReportService::setLastGeneratedReport(AIReport *report)
{
    if (m_lastGeneratedReport.get() == report)
        return;
    m_lastGeneratedReport = ModelRef<AIReport>(report);
    Q_EMIT lastGeneratedReportChanged();
}

void AIReportService::setRateLimitInfo(const RateLimitInfo &info)
{
    if (m_rateLimitInfo == info)
        return;
    m_rateLimitInfo = info;
    Q_EMIT rateLimitInfoChanged();
}

void AIReportService::setMonthlyUsage(double cost, int count)
{
    if (m_monthlyCostTotal == cost && m_monthlyReportCount == count)
        return;
    m_monthlyCostTotal = cost;
    m_monthlyReportCount = count;
    Q_EMIT monthlyUsageChanged();
}

void AIReportService::setGenerationInProgress(bool inProgress)
{
    if (m_isGenerationInProgress == inProgress)
        return;
    m_isGenerationInProgress = inProgress;
    Q_EMIT isGenerationInProgressChanged();
}

void AIReportService::setRetryAttemptCount(int count)
{
    if (m_retryAttemptCount == count)
        return;
    m_retryAttemptCount = count;
    Q_EMIT retryAttemptCountChanged();
}
