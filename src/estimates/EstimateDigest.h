#pragma once

#include "estimates/ExtractedEstimateData.h"
#include "estimates/ProjectEstimateCategoryBudget.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

/// The answer of the backend's "digest-estimate" function and its mapping onto the sheet's
/// work categories.
struct EstimateAIDigest {
    struct Category {
        QString name;
        std::optional<double> hours;
        std::optional<double> amount;
        std::optional<double> confidence;
    };
    struct Task {
        QString name;
        QString category;
        std::optional<double> estimatedHours;
        std::optional<double> amount;
        std::optional<QStringList> keywords;
        std::optional<QString> matchExistingTaskName;
        std::optional<double> confidence;
    };

    std::optional<QString> currency;
    std::vector<Category> categories;
    std::vector<Task> tasks;

    /// The body {"digest": {...}}; nothing when a required member is missing or any member has the
    /// wrong JSON type.
    static std::optional<EstimateAIDigest> fromResponseBody(const QByteArray &body);
};

namespace EstimateDigest {

ExtractedEstimateData extractedData(const EstimateAIDigest &digest, const QString &rawText,
    const std::vector<ProjectEstimateCategoryBudget> &budgets);
ExtractedEstimateData::CategorySuggestion categorySuggestion(
    const EstimateAIDigest::Category &category, const std::vector<ProjectEstimateCategoryBudget> &budgets);
std::optional<ProjectEstimateCategoryBudget> matchingBudget(
    const QString &name, const std::vector<ProjectEstimateCategoryBudget> &budgets);
/// The category a name reads as by keywords; none when no keyword hits.
std::optional<EstimateCategory> keywordCategory(const QString &text);

} // namespace EstimateDigest
