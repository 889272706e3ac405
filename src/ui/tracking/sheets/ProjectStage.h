#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/// The work categories a project estimate budgets, in their fixed order.
enum class EstimateCategory { Development, Design, QA, ProjectManagement, Research, Other };

namespace EstimateCategories {
inline constexpr std::array all {EstimateCategory::Development, EstimateCategory::Design,
    EstimateCategory::QA, EstimateCategory::ProjectManagement, EstimateCategory::Research,
    EstimateCategory::Other};
/// "Development", "Design", "QA", "Project Management", "Research", "Other".
QString rawValue(EstimateCategory category);
std::optional<EstimateCategory> fromRawValue(const QString &raw);
} // namespace EstimateCategories

/// What the new-task sheet reads of one project estimate: whose it is, when it changed, and what it
/// budgets per category.
struct ProjectEstimateBudget {
    QUuid projectId;
    QDateTime updatedAt;
    QMap<EstimateCategory, double> budgetedHours;
    QMap<EstimateCategory, Decimal> budgetedAmount;
};

/// The store's estimates, newest first. Estimates are not kept yet, so the app's source answers none.
using ProjectEstimateSource = std::function<std::vector<ProjectEstimateBudget>()>;

namespace ProjectStages {
/// The categories the project's newest estimate budgets (hours above 0, or any amount), in order.
std::vector<EstimateCategory> options(
    const std::vector<ProjectEstimateBudget> &newestFirst, const QUuid &projectId);
} // namespace ProjectStages
