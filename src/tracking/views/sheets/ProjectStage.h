#pragma once

#include "models/EstimateCategory.h"
#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

/// What the new-task sheet reads of one project estimate: whose it is, when it changed, and what it
/// budgets per category.
struct ProjectEstimateBudget {
    QUuid projectId;
    QDateTime updatedAt;
    QMap<EstimateCategory, double> budgetedHours;
    QMap<EstimateCategory, Decimal> budgetedAmount;
};

/// The store's estimates, newest first.
using ProjectEstimateSource = std::function<std::vector<ProjectEstimateBudget>()>;

class EstimateSource;

namespace ProjectStages {
/// The categories the project's newest estimate budgets (hours above 0, or any amount), in order.
std::vector<EstimateCategory> options(
    const std::vector<ProjectEstimateBudget> &newestFirst, const QUuid &projectId);
/// Each project's latest estimate of the source, as the sheet reads them.
std::vector<ProjectEstimateBudget> budgets(const EstimateSource &source);
} // namespace ProjectStages
