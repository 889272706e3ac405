#include "estimates/EstimateBudgets.h"

#include "models/ProjectEstimate.h"

#include <algorithm>

namespace EstimateBudgets {

std::vector<ProjectEstimateCategoryBudget> categoryBudgets(const ProjectEstimate &estimate)
{
    if (const std::optional<QString> &json = estimate.categoryBudgetsJSON()) {
        std::optional<std::vector<ProjectEstimateCategoryBudget>> stored
            = ProjectEstimateCategoryBudget::listFromJsonText(*json);
        if (stored && !stored->empty())
            return std::move(*stored);
    }
    return fixedColumnCategoryBudgets(estimate);
}

std::vector<ProjectEstimateCategoryBudget> fixedColumnCategoryBudgets(const ProjectEstimate &estimate)
{
    std::vector<ProjectEstimateCategoryBudget> budgets;
    for (EstimateCategory category : allEstimateCategories) {
        if (std::optional<ProjectEstimateCategoryBudget> budget
            = fixedColumnCategoryBudget(estimate, category))
            budgets.push_back(std::move(*budget));
    }
    return budgets;
}

std::optional<ProjectEstimateCategoryBudget> fixedColumnCategoryBudget(
    const ProjectEstimate &estimate, EstimateCategory category)
{
    const int index = estimateCategoryIndex(category);
    const std::optional<double> hours = estimate.fixedHours(index);
    const std::optional<Decimal> amount = estimate.fixedAmount(index);
    if (!(hours && *hours > 0) && !amount)
        return std::nullopt;
    ProjectEstimateCategoryBudget budget;
    budget.categoryName = storedText(category);
    budget.colorHex = estimateColorHex(category);
    budget.systemKeyRaw = rawValue(estimateWorkType(category));
    budget.hours = hours;
    budget.amount = amount;
    return budget;
}

bool belongsTo(const ProjectEstimateCategoryBudget &budget, EstimateCategory category)
{
    if (budget.systemKeyRaw) {
        const std::optional<ActivityWorkType> type = activityWorkTypeFromRaw(*budget.systemKeyRaw);
        if (type && *type == estimateWorkType(category))
            return true;
    }
    return budget.categoryName.compare(storedText(category), Qt::CaseInsensitive) == 0;
}

std::optional<double> budgetedHours(const ProjectEstimate &estimate, EstimateCategory category)
{
    for (const ProjectEstimateCategoryBudget &budget : categoryBudgets(estimate)) {
        if (belongsTo(budget, category))
            return budget.hours;
    }
    return estimate.fixedHours(estimateCategoryIndex(category));
}

std::optional<Decimal> budgetedAmount(const ProjectEstimate &estimate, EstimateCategory category)
{
    for (const ProjectEstimateCategoryBudget &budget : categoryBudgets(estimate)) {
        if (belongsTo(budget, category))
            return budget.amount;
    }
    return estimate.fixedAmount(estimateCategoryIndex(category));
}

double totalEstimatedHours(const ProjectEstimate &estimate)
{
    double sum = 0;
    for (const ProjectEstimateCategoryBudget &budget : categoryBudgets(estimate))
        sum += budget.hours.value_or(0);
    if (sum > 0)
        return sum;
    double columns = 0;
    for (int index = 0; index < ProjectEstimate::fixedColumnCount; ++index)
        columns += estimate.fixedHours(index).value_or(0);
    return columns;
}

Decimal totalEstimatedAmount(const ProjectEstimate &estimate)
{
    Decimal sum;
    for (const ProjectEstimateCategoryBudget &budget : categoryBudgets(estimate))
        sum += budget.amount.value_or(Decimal());
    if (sum > 0)
        return sum;
    Decimal columns;
    for (int index = 0; index < ProjectEstimate::fixedColumnCount; ++index)
        columns += estimate.fixedAmount(index).value_or(Decimal());
    return columns;
}

namespace {

bool isSameBudget(
    const ProjectEstimateCategoryBudget &existing, const ProjectEstimateCategoryBudget &incoming)
{
    if (existing.lineItemId && incoming.lineItemId)
        return *existing.lineItemId == *incoming.lineItemId;
    if (existing.categoryId && incoming.categoryId)
        return *existing.categoryId == *incoming.categoryId;
    return existing.categoryName.compare(incoming.categoryName, Qt::CaseInsensitive) == 0;
}

} // namespace

void upsertCategoryBudget(ProjectEstimate &estimate, const ProjectEstimateCategoryBudget &budget)
{
    std::vector<ProjectEstimateCategoryBudget> budgets = categoryBudgets(estimate);
    std::erase_if(budgets,
        [&](const ProjectEstimateCategoryBudget &existing) { return isSameBudget(existing, budget); });
    if (budget.carriesFigures())
        budgets.push_back(budget);
    storeCategoryBudgets(estimate, budgets);
}

void storeCategoryBudgets(
    ProjectEstimate &estimate, const std::vector<ProjectEstimateCategoryBudget> &budgets)
{
    estimate.setUpdatedAt(QDateTime::currentDateTimeUtc());
    std::vector<ProjectEstimateCategoryBudget> kept;
    std::copy_if(budgets.begin(), budgets.end(), std::back_inserter(kept),
        [](const ProjectEstimateCategoryBudget &budget) { return budget.carriesFigures(); });
    if (const std::optional<QString> json = ProjectEstimateCategoryBudget::toJsonText(kept))
        estimate.setCategoryBudgetsJSON(*json);
}

std::vector<ProjectEstimateMilestone> milestones(const ProjectEstimate &estimate)
{
    const std::optional<QString> &json = estimate.milestonesJSON();
    if (!json)
        return {};
    std::vector<ProjectEstimateMilestone> list = ProjectEstimateMilestone::listFromJsonText(*json).value_or(
        std::vector<ProjectEstimateMilestone> {});
    std::stable_sort(
        list.begin(), list.end(), [](const ProjectEstimateMilestone &a, const ProjectEstimateMilestone &b) {
            return a.targetDate < b.targetDate;
        });
    return list;
}

void storeMilestones(ProjectEstimate &estimate, const std::vector<ProjectEstimateMilestone> &milestones)
{
    estimate.setUpdatedAt(QDateTime::currentDateTimeUtc());
    std::vector<ProjectEstimateMilestone> kept;
    std::copy_if(milestones.begin(), milestones.end(), std::back_inserter(kept),
        [](const ProjectEstimateMilestone &milestone) { return !milestone.title.trimmed().isEmpty(); });
    if (const std::optional<QString> json = ProjectEstimateMilestone::toJsonText(kept))
        estimate.setMilestonesJSON(*json);
}

} // namespace EstimateBudgets
