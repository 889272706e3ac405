#pragma once

#include "ai/AIReportError.h"
#include "ai/AIReportGenerationRequest.h"
#include "ai/AIReportProgressStage.h"
#include "platform/foundation/CancellationToken.h"
#include "platform/store/ModelRef.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

class AIReport;
class AIReportCacheService;
class AIReportGenerationQueue;
class Clock;
class ModelContext;
class Settings;
class SupabaseClient;
struct AIReportJobStatus;
struct GeneratedReportFacts;
struct RemoteAIReport;

Q_DECLARE_LOGGING_CATEGORY(lcAIReportService)

/// The one way to ask the backend for an AI report: one generation at a time, answered from the
/// cache when it can, checked, tried up to three times with back-off, followed through its job
/// and stored. Keeps the state the screens show: stage, last error, rate limit, this month's use.
class AIReportService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressStageChanged)
    Q_PROPERTY(bool isStageActive READ isStageActive NOTIFY progressStageChanged)
    Q_PROPERTY(QString lastErrorText READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(bool isRateLimited READ isRateLimited NOTIFY rateLimitInfoChanged)
    Q_PROPERTY(QDateTime rateLimitResetAt READ rateLimitResetAt NOTIFY rateLimitInfoChanged)
    Q_PROPERTY(double monthlyCostTotal READ monthlyCostTotal NOTIFY monthlyUsageChanged)
    Q_PROPERTY(int monthlyReportCount READ monthlyReportCount NOTIFY monthlyUsageChanged)
    Q_PROPERTY(bool isGenerationInProgress READ isGenerationInProgress NOTIFY isGenerationInProgressChanged)
    Q_PROPERTY(int retryAttemptCount READ retryAttemptCount NOTIFY retryAttemptCountChanged)

public:
    static constexpr int maxAttempts = 3;
    static constexpr int jobPollIntervalMs = 2000;
    static constexpr int jobDeadlineSeconds = 900;

    AIReportService(SupabaseClient *client, const Clock *clock, QObject *parent = nullptr);
    ~AIReportService() override;

    /// One generation: the stored report (inserted in `context` and saved, or from the cache),
    /// else throws AIReportError. A second call while one runs is refused at once.
    QCoro::Task<AIReport *> generate(AIReportGenerationRequest request, ModelContext &context,
        bool allowRetry, bool forceRefresh, CancellationToken token = {});

    /// Sets this month's figures from the reports listed: those created since the first of the
    /// month (local time), every one counted, costs summed.
    void recomputeMonthlyUsage(const std::vector<AIReport *> &reports);
    /// Another person signed in (or nobody is): cached and queued reports were theirs and go,
    /// and a generation still running for the one before stores nothing.
    void setSignedInUser(const std::optional<QUuid> &userId);
    /// Ends the running generation: its waits end with the cancellation error, nothing it fetches
    /// is stored and no report is announced. The stage shows the cancellation at once. A job the
    /// backend already took may still finish there; its report comes with a later pull.
    void cancelCurrentGeneration();

    const AIReportProgressStage &progressStage() const { return m_progressStage; }
    QString progressText() const { return m_progressStage.displayText(); }
    bool isStageActive() const { return m_progressStage.isActive(); }
    AIReport *lastGeneratedReport() const;
    const std::optional<AIReportError> &lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError ? m_lastError->description() : QString(); }
    const RateLimitInfo &rateLimitInfo() const { return m_rateLimitInfo; }
    bool isRateLimited() const { return m_rateLimitInfo.isRateLimited; }
    QDateTime rateLimitResetAt() const { return m_rateLimitInfo.resetAt.value_or(QDateTime()); }
    double monthlyCostTotal() const { return m_monthlyCostTotal; }
    int monthlyReportCount() const { return m_monthlyReportCount; }
    bool isGenerationInProgress() const { return m_isGenerationInProgress; }
    int retryAttemptCount() const { return m_retryAttemptCount; }
    const std::optional<NeloReportPreset> &pendingPreset() const { return m_pendingPreset; }
    void setPendingPreset(const std::optional<NeloReportPreset> &preset);
    AIReportCacheService *cacheService() const { return m_cache; }
    AIReportGenerationQueue *generationQueue() const { return m_queue; }
    const Clock *clock() const { return m_clock; }
    /// Where the person's default hourly rate is read, sent with each generation so the backend
    /// bills their entries at the rates the program does.
    void setSettings(const Settings *settings) { m_settings = settings; }

Q_SIGNALS:
    void progressStageChanged();
    void lastGeneratedReportChanged();
    void lastErrorChanged();
    void rateLimitInfoChanged();
    void monthlyUsageChanged();
    void isGenerationInProgressChanged();
    void retryAttemptCountChanged();
    void pendingPresetChanged();
    /// A generation made a new report (one answered from the cache is not announced).
    void reportGenerated(const QUuid &reportId, const QString &title);
    /// A generation for this workspace ended with this error's text (a second one refused while
    /// one runs is not, nor one cancelled).
    void generationFailed(const QString &errorText, const QUuid &workspaceId);

private:
    QCoro::Task<AIReport *> runGeneration(AIReportGenerationRequest request, ModelContext &context,
        bool allowRetry, bool forceRefresh, CancellationToken token);
    QCoro::Task<AIReport *> runGenerationAttempt(
        const AIReportGenerationRequest &request, ModelContext &context, CancellationToken token);
    QCoro::Task<AIReport *> handleGenerationAnswer(const AIReportGenerationRequest &request,
        ModelContext &context, QByteArray body, QString accessToken, CancellationToken token);
    QCoro::Task<RemoteAIReport> waitForReportJob(QString jobId, QString accessToken, CancellationToken token);
    QCoro::Task<AIReportJobStatus> fetchReportJobStatus(QString jobId, QString accessToken);
    QCoro::Task<RemoteAIReport> fetchCompletedReport(QUuid reportId, QString accessToken);
    AIReport *storeGeneratedReport(const RemoteAIReport &row, const AIReportGenerationRequest &request,
        ModelContext &context, const GeneratedReportFacts &facts);
    /// Records the failure as the last error and the failed stage, and gives it back to throw.
    AIReportError fail(const AIReportError &error);
    void recordSuccess(AIReport *report);

    void setProgressStage(const AIReportProgressStage &stage);
    void setLastError(const std::optional<AIReportError> &error);
    void setLastGeneratedReport(AIReport *report);
    void setRateLimitInfo(const RateLimitInfo &info);
    void setMonthlyUsage(double cost, int count);
    void setGenerationInProgress(bool inProgress);
    void setRetryAttemptCount(int count);

    SupabaseClient *m_client;
    const Clock *m_clock;
    const Settings *m_settings = nullptr;
    AIReportCacheService *m_cache;
    AIReportGenerationQueue *m_queue;
    AIReportProgressStage m_progressStage;
    ModelRef<AIReport> m_lastGeneratedReport;
    std::optional<AIReportError> m_lastError;
    RateLimitInfo m_rateLimitInfo;
    double m_monthlyCostTotal = 0;
    int m_monthlyReportCount = 0;
    /// The reports the month's figures hold, so a report the screen already counted is not added twice.
    QSet<QUuid> m_monthlyCounted;
    bool m_isGenerationInProgress = false;
    int m_retryAttemptCount = 0;
    std::optional<NeloReportPreset> m_pendingPreset;
    std::optional<QUuid> m_signedInUser;
    /// Moves at every change of user: a generation begun before it stores nothing.
    quint64 m_userEpoch = 0;
    quint64 m_attemptEpoch = 0;
    /// Cancelled by cancelCurrentGeneration(); a new one for every generation.
    CancellationToken m_runToken;
};
