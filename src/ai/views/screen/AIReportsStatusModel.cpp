#include "ai/views/screen/AIReportsStatusModel.h"

#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportService.h"
#include "ai/views/screen/ReportScreenTexts.h"
#include "platform/foundation/Clock.h"
#include "sync/aireports/AIReportSyncService.h"

AIReportsStatusModel::AIReportsStatusModel(AIReportService *reports, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_reports(reports)
    , m_clock(clock)
{
    if (!reports)
        return;
    connect(reports, &AIReportService::rateLimitInfoChanged, this, [this] {
        m_countdown = computeCountdown();
        Q_EMIT rateLimitChanged();
    });
    connect(reports->generationQueue(), &AIReportGenerationQueue::pendingRequestsChanged, this,
        &AIReportsStatusModel::rateLimitChanged);
    connect(reports, &AIReportService::monthlyUsageChanged, this, &AIReportsStatusModel::monthlyChanged);
    connect(reports, &AIReportService::progressStageChanged, this, &AIReportsStatusModel::progressChanged);
    connect(
        reports, &AIReportService::retryAttemptCountChanged, this, &AIReportsStatusModel::progressChanged);
    m_countdown = computeCountdown();
}

void AIReportsStatusModel::setSyncService(AIReportSyncService *sync)
{
    if (m_sync == sync)
        return;
    if (m_sync)
        disconnect(m_sync, nullptr, this, nullptr);
    m_sync = sync;
    if (sync)
        connect(
            sync, &AIReportSyncService::pendingSyncCountChanged, this, &AIReportsStatusModel::pendingChanged);
    Q_EMIT pendingChanged();
}

std::optional<QString> AIReportsStatusModel::computeCountdown() const
{
    if (!m_reports)
        return std::nullopt;
    const RateLimitInfo &info = m_reports->rateLimitInfo();
    return ReportScreenTexts::countdown(info.isRateLimited, info.resetAt, m_clock->now());
}

void AIReportsStatusModel::tick()
{
    std::optional<QString> countdown = computeCountdown();
    if (countdown == m_countdown)
        return;
    m_countdown = std::move(countdown);
    Q_EMIT rateLimitChanged();
}

bool AIReportsStatusModel::isRateLimited() const
{
    return m_reports && m_reports->rateLimitInfo().isRateLimited;
}

QString AIReportsStatusModel::rateLimitStatus() const
{
    if (!m_reports)
        return {};
    return ReportScreenTexts::rateLimitStatus(m_countdown, m_reports->rateLimitInfo().retryAfterSeconds)
        .value_or(QString());
}

int AIReportsStatusModel::queuedCount() const
{
    return m_reports ? m_reports->generationQueue()->count() : 0;
}

int AIReportsStatusModel::monthlyCount() const
{
    return m_reports ? m_reports->monthlyReportCount() : 0;
}

QString AIReportsStatusModel::monthlyText() const
{
    return ReportScreenTexts::monthlyUsageText(monthlyCount());
}

QString AIReportsStatusModel::monthlyAccessibleName() const
{
    return ReportScreenTexts::monthlyUsageAccessibleName(monthlyCount());
}

bool AIReportsStatusModel::showProgress() const
{
    return m_reports && m_reports->isStageActive();
}

QString AIReportsStatusModel::progressText() const
{
    return m_reports ? m_reports->progressText() : QString();
}

double AIReportsStatusModel::progressValue() const
{
    return m_reports ? ReportScreenTexts::progressValue(m_reports->progressStage()) : 0;
}

QString AIReportsStatusModel::progressPercent() const
{
    return QString::asprintf("%.0f%%", progressValue() * 100);
}

QString AIReportsStatusModel::retryLine() const
{
    return m_reports
        ? ReportScreenTexts::retryLine(m_reports->retryAttemptCount(), AIReportService::maxAttempts)
        : QString();
}

int AIReportsStatusModel::pendingSyncCount() const
{
    return m_sync ? m_sync->pendingSyncCount() : 0;
}

QString AIReportsStatusModel::pendingSyncText() const
{
    return ReportScreenTexts::pendingSyncText(pendingSyncCount());
}
