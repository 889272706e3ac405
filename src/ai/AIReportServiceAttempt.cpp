// One attempt of a report generation: the session, the request to the report function, the job
// it may answer with, and the finished report stored.
#include "ai/AIReportCacheService.h"
#include "ai/AIReportExchange.h"
#include "ai/AIReportRequestChecks.h"
#include "ai/AIReportResponses.h"
#include "ai/AIReportService.h"
#include "ai/GeneratedReportBuilder.h"
#include "models/AIReport.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString networkPrefix = u"Network error: "_s;

QString transportText(const SupabaseError &error)
{
    QString text = error.message();
    if (text.startsWith(networkPrefix))
        text.remove(0, networkPrefix.size());
    return text;
}

} // namespace

QCoro::Task<AIReport *> AIReportService::runGenerationAttempt(
    const AIReportGenerationRequest &request, ModelContext &context, CancellationToken token)
{
    QPointer<AIReportService> self(this);
    setProgressStage(AIReportProgressStage::Kind::Authenticating);
    const bool reachable = co_await AIReportRequestChecks::checkBackendReachable(
        m_client->transport(), m_client->url(), m_client->anonKey());
    if (!self || token.isCancelled())
        throw AIReportError::cancelled();
    if (!reachable)
        throw fail(AIReportError::offline());

    AuthSession session;
    try {
        session = co_await m_client->auth().session();
    } catch (const std::exception &error) {
        if (!self || token.isCancelled())
            throw AIReportError::cancelled();
        const auto *supabase = dynamic_cast<const SupabaseError *>(&error);
        veltoWarning(lcAIReportService, "AIReportService")
            << "Failed to get auth session: "
            << (supabase ? supabase->message() : QString::fromUtf8(error.what()));
        throw fail(AIReportError::notAuthenticated());
    }
    if (!self || token.isCancelled())
        throw AIReportError::cancelled();
    const qint64 nowSeconds = m_clock->now().toSecsSinceEpoch();
    if (session.expiresAt < nowSeconds) {
        // Left for the server to refuse: the session operation renews what it can.
        veltoWarning(lcAIReportService, "AIReportService")
            << "Token is EXPIRED! expiresAt=" << session.expiresAt << " now=" << nowSeconds;
    }

    QJsonObject body = AIReportExchange::requestBody(request);
    if (m_settings) {
        if (const std::optional<Decimal> rate = TimeEntry::defaultHourlyRate(*m_settings))
            body.insert(u"default_hourly_rate"_s, rate->toJsonNumber());
    }
    setProgressStage(AIReportProgressStage::Kind::FetchingData);
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    veltoLog(lcAIReportService, "AIReportService")
        << "Calling generate-ai-report Edge Function, payload=" << payload.size() << " bytes";
    const HttpRequest http = AIReportExchange::generationRequest(m_client->url(), m_client->anonKey(),
        session.accessToken, payload, AIReportExchange::generationTimeout(request.timeoutSeconds));
    HttpResponse response;
    try {
        response = co_await m_client->transport().send(http);
    } catch (const SupabaseError &error) {
        if (!self || token.isCancelled())
            throw AIReportError::cancelled();
        if (error.kind() == SupabaseError::Kind::Timeout)
            throw fail(AIReportError::timeout());
        throw fail(AIReportError::networkError(transportText(error)));
    }
    if (!self || token.isCancelled())
        throw AIReportError::cancelled();
    // Status and size only: the body is the report itself.
    veltoLog(lcAIReportService, "AIReportService")
        << "Edge Function response status=" << response.status << ", data size=" << response.body.size();
    if (response.status < 200 || response.status > 202) {
        if (const std::optional<QString> message = AIReportRequestChecks::extractErrorMessage(response.body))
            veltoLog(lcAIReportService, "AIReportService") << "Edge Function error: " << *message;
        throw fail(
            AIReportExchange::errorForStatus(response.status, response.header("Retry-After"), response.body));
    }
    co_return co_await handleGenerationAnswer(request, context, response.body, session.accessToken, token);
}

QCoro::Task<AIReport *> AIReportService::handleGenerationAnswer(const AIReportGenerationRequest &request,
    ModelContext &context, QByteArray body, QString accessToken, CancellationToken token)
{
    setProgressStage(AIReportProgressStage::Kind::AnalyzingData);
    GenerateAIReportResponse response;
    try {
        response = GenerateAIReportResponse::fromJson(body);
    } catch (const RemoteDecodingError &) {
        throw fail(AIReportExchange::errorForReportlessAnswer(body, true, u"Failed to parse response"_s));
    }
    const GeneratedReportFacts facts {response.qualityScore, response.actualModelUsed,
        response.wasModelFallback, response.costBreakdown ? response.costBreakdown->totalCost : std::nullopt};
    if (response.report)
        co_return storeGeneratedReport(*response.report, request, context, facts);
    if (response.jobId) {
        QPointer<AIReportService> self(this);
        const RemoteAIReport row = co_await waitForReportJob(*response.jobId, accessToken, token);
        if (!self || token.isCancelled())
            throw AIReportError::cancelled();
        co_return storeGeneratedReport(row, request, context, facts);
    }
    throw fail(AIReportExchange::errorForReportlessAnswer(body, false, u"No report returned"_s));
}

QCoro::Task<RemoteAIReport> AIReportService::waitForReportJob(
    QString jobId, QString accessToken, CancellationToken token)
{
    QPointer<AIReportService> self(this);
    setProgressStage(AIReportProgressStage::Kind::GeneratingInsights);
    const qint64 deadline = m_clock->monotonicMs() + qint64(jobDeadlineSeconds) * 1000;
    for (;;) {
        if (m_clock->monotonicMs() >= deadline)
            throw AIReportError::timeout();
        if (token.isCancelled())
            throw AIReportError::cancelled();
        const AIReportJobStatus status = co_await fetchReportJobStatus(jobId, accessToken);
        if (!self || token.isCancelled())
            throw AIReportError::cancelled();
        // Exact texts: "Completed" is a job still running.
        if (status.status == u"completed"_s) {
            if (!status.reportId) {
                throw AIReportError::emptyData(
                    status.errorMessage.value_or(u"No time entries found for the specified date range."_s));
            }
            co_return co_await fetchCompletedReport(*status.reportId, accessToken);
        }
        if (status.status == u"failed"_s || status.status == u"cancelled"_s)
            throw AIReportError::serverError(status.errorMessage.value_or(u"Report generation failed."_s));
        if (!co_await Waits::sleepFor(m_clock, std::chrono::milliseconds(jobPollIntervalMs), token) || !self)
            throw AIReportError::cancelled();
    }
}

QCoro::Task<AIReportJobStatus> AIReportService::fetchReportJobStatus(QString jobId, QString accessToken)
{
    const HttpResponse response = co_await m_client->transport().send(
        AIReportExchange::jobStatusRequest(m_client->url(), m_client->anonKey(), accessToken, jobId));
    if (response.status != 200)
        throw AIReportError::serverError(u"Could not check report job status"_s);
    co_return AIReportJobStatus::fromEnvelope(response.body);
}

QCoro::Task<RemoteAIReport> AIReportService::fetchCompletedReport(QUuid reportId, QString accessToken)
{
    const HttpResponse response
        = co_await m_client->transport().send(AIReportExchange::completedReportRequest(
            m_client->url(), m_client->anonKey(), accessToken, reportId));
    if (response.status != 200)
        throw AIReportError::serverError(u"Could not fetch completed report"_s);
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isArray())
        throw RemoteDecodingError(u"ai_reports answer is not an array"_s);
    const QJsonArray rows = document.array();
    if (rows.isEmpty())
        throw AIReportError::serverError(u"Completed report was not found"_s);
    co_return RemoteAIReport::fromJson(rows.first());
}

AIReport *AIReportService::storeGeneratedReport(const RemoteAIReport &row,
    const AIReportGenerationRequest &request, ModelContext &context, const GeneratedReportFacts &facts)
{
    setProgressStage(AIReportProgressStage::Kind::GeneratingInsights);
    // Made for the person signed in before: it is not this person's to keep.
    if (m_attemptEpoch != m_userEpoch)
        throw AIReportError::cancelled();
    AIReport *report = context.find<AIReport>(row.metadata.id);
    setProgressStage(AIReportProgressStage::Kind::StoringReport);
    if (!report) {
        report = context.insert(GeneratedReportBuilder::build(row, request, facts, m_clock->now()));
        try {
            context.save(u"store generated AI report"_s);
        } catch (...) {
            // Nothing half-stored stays behind for a later save to write.
            context.rollback(std::vector<ModelObject *> {report});
            throw;
        }
    }
    // else: the report pull brought the row in first; it is the same report.
    setProgressStage(AIReportProgressStage::Kind::Completed);
    setLastGeneratedReport(report);
    m_cache->store(report);
    return report;
}
