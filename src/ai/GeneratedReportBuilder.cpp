#include "ai/GeneratedReportBuilder.h"

#include "ai/AIReportGenerationRequest.h"
#include "models/AIReport.h"
#include "sync/aireports/AIReportRemoteDates.h"
#include "sync/aireports/RemoteAIReport.h"

namespace GeneratedReportBuilder {

std::shared_ptr<AIReport> build(const RemoteAIReport &row, const AIReportGenerationRequest &request,
    const GeneratedReportFacts &facts, const QDateTime &now)
{
    const RemoteAIReportMetadata &meta = row.metadata;
    const AIReportType kind = aiReportTypeFromRaw(meta.reportType).value_or(request.reportType);
    const QDateTime start = AIReportRemoteDates::parse(meta.dateStart).value_or(request.dateStart);
    const QDateTime end = AIReportRemoteDates::parse(meta.dateEnd).value_or(request.dateEnd);
    const std::optional<QString> clientName = meta.clientName ? meta.clientName : request.clientName;
    const std::optional<QString> projectName = meta.projectName ? meta.projectName : request.projectName;
    const int templateVersion = meta.templateVersion ? int(*meta.templateVersion) : request.templateVersion;

    AIReport::Values values;
    values.id = meta.id;
    values.supabaseId = meta.id;
    values.workspaceId = meta.workspaceId;
    values.userId = meta.userId;
    values.reportType = rawValue(kind);
    values.title = AIReport::titleFor(templateVersion, clientName, projectName, start, end);
    values.content = row.content;
    values.summary = row.summary;
    values.dateStart = start;
    values.dateEnd = end;
    values.clientId = meta.clientId ? meta.clientId : request.clientId;
    values.clientName = clientName;
    values.projectId = meta.projectId ? meta.projectId : request.projectId;
    values.projectName = projectName;
    values.modelUsed = meta.modelUsed;
    values.generationMs = meta.generationMs;
    values.inputTokens = meta.inputTokens;
    values.outputTokens = meta.outputTokens;
    values.estimatedCost = meta.estimatedCost ? meta.estimatedCost : facts.totalCost;
    values.isDeepAnalysis = meta.isDeepAnalysis.value_or(request.deepAnalysis);
    values.privacyMode = meta.privacyMode.value_or(request.privacyMode);
    values.templateVersion = templateVersion;
    values.isArchived = false;
    values.createdAt = AIReportRemoteDates::parse(meta.createdAt).value_or(now);
    values.updatedAt = AIReportRemoteDates::parse(meta.updatedAt).value_or(now);
    values.isSyncedToCloud = true;
    values.syncPending = false;
    values.qualityScore = facts.qualityScore;
    values.actualModelUsed = facts.actualModelUsed;
    values.wasModelFallback = facts.wasModelFallback.value_or(false);
    return AIReport::make(std::move(values));
}

} // namespace GeneratedReportBuilder
