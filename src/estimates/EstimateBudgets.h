#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"
#include "models/EstimateCategory.h"

#include <optional>
#include <vector>

class ProjectEstimate;

/// Every read and write of an estimate's budgets, milestones and totals. Reads never fail: an
/// unreadable budget list falls back to the fixed columns, unreadable milestones to none. Writes
/// move `updatedAt` to now and do not save the store.
namespace EstimateBudgets {

/// The JSON list when it has entries; otherwise the budgets made from the fixed columns.
std::vector<ProjectEstimateCategoryBudget> categoryBudgets(const ProjectEstimate &estimate);
/// At most six, in category order.
std::vector<ProjectEstimateCategoryBudget> fixedColumnCategoryBudgets(const ProjectEstimate &estimate);
std::optional<ProjectEstimateCategoryBudget> fixedColumnCategoryBudget(
    const ProjectEstimate &estimate, EstimateCategory category);
/// A budget belongs to a category by its exact system key, else by its name ignoring case.
bool belongsTo(const ProjectEstimateCategoryBudget &budget, EstimateCategory category);
/// The first budget of the category decides, absent hours included; the fixed column when none does.
std::optional<double> budgetedHours(const ProjectEstimate &estimate, EstimateCategory category);
std::optional<Decimal> budgetedAmount(const ProjectEstimate &estimate, EstimateCategory category);
/// The budgets' sum when above zero, else the fixed columns' sum.
double totalEstimatedHours(const ProjectEstimate &estimate);
Decimal totalEstimatedAmount(const ProjectEstimate &estimate);

/// Replaces the budgets that are the same one (by line item, else category id, else name) and
/// appends it at the end when it carries figures.
void upsertCategoryBudget(ProjectEstimate &estimate, const ProjectEstimateCategoryBudget &budget);
/// Keeps the budgets that carry figures; an unwritable list leaves the column as it was.
void storeCategoryBudgets(
    ProjectEstimate &estimate, const std::vector<ProjectEstimateCategoryBudget> &budgets);

/// By target date, earliest first; equal dates keep their stored order.
std::vector<ProjectEstimateMilestone> milestones(const ProjectEstimate &estimate);
/// Drops milestones with a blank title; the rest are stored as given.
void storeMilestones(ProjectEstimate &estimate, const std::vector<ProjectEstimateMilestone> &milestones);

} // namespace EstimateBudgets
