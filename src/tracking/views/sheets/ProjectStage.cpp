#include "tracking/views/sheets/ProjectStage.h"

#include "estimates/EstimateSource.h"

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

std::vector<ProjectEstimateBudget> budgets(const EstimateSource &source)
{
    std::vector<ProjectEstimateBudget> list;
    for (const QUuid &projectId : source.projectsWithEstimates()) {
        ProjectEstimateBudget estimate {projectId, {}, {}, {}};
        for (const EstimateCategory category : allEstimateCategories) {
            const CategoryBudget budget = source.budget(projectId, category);
            if (budget.hours)
                estimate.budgetedHours.insert(category, *budget.hours);
            if (budget.amount)
                estimate.budgetedAmount.insert(category, *budget.amount);
        }
        list.push_back(std::move(estimate));
    }
    return list;
}

} // namespace ProjectStages
