#include "estimates/EstimateCategoryOptions.h"

#include "models/ActivityCategory.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace EstimateCategoryOptions {

namespace {

ProjectEstimateCategoryBudget optionOf(const ActivityCategory &category)
{
    ProjectEstimateCategoryBudget option;
    option.categoryId = category.id();
    option.categoryName = category.name();
    option.colorHex = category.colorHex();
    if (const std::optional<ActivityWorkType> type = category.workType())
        option.systemKeyRaw = rawValue(*type);
    return option;
}

} // namespace

ProjectEstimateCategoryBudget defaultBudget(EstimateCategory category)
{
    ProjectEstimateCategoryBudget budget;
    budget.categoryName = storedText(category);
    budget.colorHex = estimateColorHex(category);
    budget.systemKeyRaw = rawValue(estimateWorkType(category));
    return budget;
}

std::vector<ProjectEstimateCategoryBudget> defaultBudgets()
{
    std::vector<ProjectEstimateCategoryBudget> budgets;
    for (EstimateCategory category : allEstimateCategories)
        budgets.push_back(defaultBudget(category));
    return budgets;
}

std::vector<ProjectEstimateCategoryBudget> ingestTemplates(
    const std::vector<ActivityCategory *> &categories, const std::optional<QUuid> &projectWorkspaceId)
{
    std::vector<ActivityCategory *> offered;
    std::copy_if(
        categories.begin(), categories.end(), std::back_inserter(offered), [&](const ActivityCategory *c) {
            return !c->isArchived() && (!c->workspaceId() || c->workspaceId() == projectWorkspaceId);
        });
    std::stable_sort(offered.begin(), offered.end(),
        [](const ActivityCategory *a, const ActivityCategory *b) { return a->sortOrder() < b->sortOrder(); });
    std::vector<ProjectEstimateCategoryBudget> templates;
    for (const ActivityCategory *category : offered)
        templates.push_back(optionOf(*category));
    return templates.empty() ? defaultBudgets() : templates;
}

std::vector<ProjectEstimateCategoryBudget> stageOptions(const std::vector<ActivityCategory *> &categories,
    const std::optional<QUuid> &projectWorkspaceId, const std::optional<QUuid> &currentWorkspaceId)
{
    std::vector<ActivityCategory *> offered;
    std::copy_if(
        categories.begin(), categories.end(), std::back_inserter(offered), [&](const ActivityCategory *c) {
            if (c->isArchived())
                return false;
            const std::optional<QUuid> &workspace = c->workspaceId();
            return !workspace || (projectWorkspaceId && workspace == projectWorkspaceId)
                || (currentWorkspaceId && workspace == currentWorkspaceId);
        });
    std::stable_sort(
        offered.begin(), offered.end(), [](const ActivityCategory *a, const ActivityCategory *b) {
            if (a->workspaceId().has_value() != b->workspaceId().has_value())
                return a->workspaceId().has_value();
            return a->sortOrder() < b->sortOrder();
        });
    std::vector<ProjectEstimateCategoryBudget> options;
    QSet<QString> taken;
    for (const ActivityCategory *category : offered) {
        const std::optional<ActivityWorkType> type = category->workType();
        const QString key = type ? rawValue(*type) : category->name().toLower();
        if (taken.contains(key))
            continue;
        taken.insert(key);
        options.push_back(optionOf(*category));
    }
    return options.empty() ? defaultBudgets() : options;
}

ProjectEstimateCategoryBudget fallbackOption(const std::vector<ProjectEstimateCategoryBudget> &options)
{
    if (!options.empty())
        return options.front();
    ProjectEstimateCategoryBudget other;
    other.categoryName = u"Other"_s;
    other.colorHex = u"#8E8E93"_s;
    return other;
}

ProjectEstimateCategoryBudget optionForKey(
    const std::vector<ProjectEstimateCategoryBudget> &options, const QString &key)
{
    const auto found = std::find_if(options.begin(), options.end(),
        [&](const ProjectEstimateCategoryBudget &option) { return option.id() == key; });
    return found == options.end() ? fallbackOption(options) : *found;
}

ProjectEstimateCategoryBudget bestOption(
    EstimateCategory hint, const std::vector<ProjectEstimateCategoryBudget> &options)
{
    if (options.empty())
        return defaultBudget(hint);
    const QString workType = rawValue(estimateWorkType(hint));
    for (const ProjectEstimateCategoryBudget &option : options) {
        if (option.systemKeyRaw == workType)
            return option;
    }
    for (const ProjectEstimateCategoryBudget &option : options) {
        if (option.categoryName.compare(storedText(hint), Qt::CaseInsensitive) == 0)
            return option;
    }
    return options.front();
}

} // namespace EstimateCategoryOptions
