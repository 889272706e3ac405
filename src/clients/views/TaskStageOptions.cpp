#include "clients/views/TaskStageOptions.h"

#include "estimates/EstimateSource.h"

namespace TaskStageOptions {

std::vector<EstimateCategory> options(const EstimateSource &estimates, const std::optional<QUuid> &projectId)
{
    std::vector<EstimateCategory> result;
    if (!projectId || !estimates.hasEstimate(*projectId))
        return result;
    for (EstimateCategory category : allEstimateCategories) {
        const CategoryBudget budget = estimates.budget(*projectId, category);
        if ((budget.hours && *budget.hours > 0) || budget.amount)
            result.push_back(category);
    }
    return result;
}

std::optional<EstimateCategory> defaultStage(
    const EstimateSource &estimates, const std::optional<QUuid> &projectId)
{
    const std::vector<EstimateCategory> all = options(estimates, projectId);
    return all.empty() ? std::nullopt : std::optional(all.front());
}

} // namespace TaskStageOptions
