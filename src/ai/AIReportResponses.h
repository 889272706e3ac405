#pragma once

#include "sync/aireports/RemoteAIReport.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

/// The costs the report function reports; only the total is used.
struct CostBreakdownResponse {
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<double> inputCost;
    std::optional<double> outputCost;
    std::optional<double> totalCost;
    std::optional<QString> model;
};

/// The answer of "generate-ai-report": the finished row, or a job to follow, and facts about
/// how it was made. Every key optional; a present key of the wrong type spoils the whole answer.
struct GenerateAIReportResponse {
    std::optional<RemoteAIReport> report;
    std::optional<QString> jobId;
    /// Read and not used: the status address is built from the base URL and the job id.
    std::optional<QString> pollingUrl;
    std::optional<double> qualityScore;
    std::optional<bool> wasModelFallback;
    std::optional<QString> actualModelUsed;
    std::optional<CostBreakdownResponse> costBreakdown;

    /// Throws RemoteDecodingError for a body that is not such an object.
    static GenerateAIReportResponse fromJson(const QByteArray &body);
};

/// The state of a report job: "completed", "failed", "cancelled" or (anything else) running.
struct AIReportJobStatus {
    QString status;
    std::optional<qint64> progressPct;
    std::optional<QString> errorMessage;
    std::optional<QUuid> reportId;

    /// Reads the envelope {"status": {...}}; throws RemoteDecodingError otherwise.
    static AIReportJobStatus fromEnvelope(const QByteArray &body);
};
