#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"
#include "models/EstimateCategory.h"

#include <QHash>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityCategory;

/// The work categories the estimate sheets offer: the user's activity categories when the
/// workspace has any, six built-in ones otherwise. Each is a budget with only its category fields set.
namespace EstimateCategoryOptions {

/// The built-in budget of a category: its name, the estimates' colour and its work type's key.
ProjectEstimateCategoryBudget defaultBudget(EstimateCategory category);
std::vector<ProjectEstimateCategoryBudget> defaultBudgets();

/// The ingest sheet's rows: unarchived categories of no workspace or of the project's, by sort
/// order. `categories` come sorted by `sortOrder`.
std::vector<ProjectEstimateCategoryBudget> ingestTemplates(
    const std::vector<ActivityCategory *> &categories, const std::optional<QUuid> &projectWorkspaceId);

/// The builder's stage options: unarchived categories of no workspace, the linked project's or the
/// current one, those with a workspace first, one per work type (or lower-cased name).
std::vector<ProjectEstimateCategoryBudget> stageOptions(const std::vector<ActivityCategory *> &categories,
    const std::optional<QUuid> &projectWorkspaceId, const std::optional<QUuid> &currentWorkspaceId);
/// The first option; "Other" in grey when there is none.
ProjectEstimateCategoryBudget fallbackOption(const std::vector<ProjectEstimateCategoryBudget> &options);
/// The option with that key, else the fallback.
ProjectEstimateCategoryBudget optionForKey(
    const std::vector<ProjectEstimateCategoryBudget> &options, const QString &key);
/// By the hint's work type, else its name ignoring case, else the first option.
ProjectEstimateCategoryBudget bestOption(
    EstimateCategory hint, const std::vector<ProjectEstimateCategoryBudget> &options);

} // namespace EstimateCategoryOptions
