#pragma once

#include <QDateTime>

#include <memory>
#include <optional>

class AIReport;
struct AIReportGenerationRequest;
struct RemoteAIReport;

/// What the generation answer says about how a report was made, beyond its row.
struct GeneratedReportFacts {
    std::optional<double> qualityScore;
    std::optional<QString> actualModelUsed;
    std::optional<bool> wasModelFallback;
    /// The cost breakdown's total, used when the row has no cost.
    std::optional<double> totalCost;
};

/// Turns a finished `ai_reports` row into a new local report: what the row leaves open comes
/// from the request, the title from kind, scope and days; stored as synced and not archived.
namespace GeneratedReportBuilder {

std::shared_ptr<AIReport> build(const RemoteAIReport &row, const AIReportGenerationRequest &request,
    const GeneratedReportFacts &facts, const QDateTime &now);

} // namespace GeneratedReportBuilder
