#include "ui/tracking/sheets/ProjectStage.h"

namespace ProjectStages {

std::vector<EstimateCategory> options(
    const std::vector<ProjectEstimateBudget> &newestFirst, const QUuid &projectId)
{
    const auto estimate = std::find_if(newestFirst.begin(), newestFirst.end(),
        [&](const ProjectEstimateBudget &e) { return e.projectId == projectId; });
    std::vector<EstimateCategory> result;
    if (estimate == newestFirst.end())
        return result;
    for (const EstimateCategory category : allEstimateCategories) {
        if (estimate->budgetedHours.value(category, 0) > 0 || estimate->budgetedAmount.contains(category))
            result.push_back(category);
    }
    return result;
}

} // namespace ProjectStages
