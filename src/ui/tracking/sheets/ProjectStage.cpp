#include "ui/tracking/sheets/ProjectStage.h"

using namespace Qt::StringLiterals;

namespace EstimateCategories {

QString rawValue(EstimateCategory category)
{
    switch (category) {
    case EstimateCategory::Development:
        return u"Development"_s;
    case EstimateCategory::Design:
        return u"Design"_s;
    case EstimateCategory::QA:
        return u"QA"_s;
    case EstimateCategory::ProjectManagement:
        return u"Project Management"_s;
    case EstimateCategory::Research:
        return u"Research"_s;
    case EstimateCategory::Other:
        return u"Other"_s;
    }
    return {};
}

std::optional<EstimateCategory> fromRawValue(const QString &raw)
{
    for (const EstimateCategory category : all) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

} // namespace EstimateCategories

namespace ProjectStages {

std::vector<EstimateCategory> options(
    const std::vector<ProjectEstimateBudget> &newestFirst, const QUuid &projectId)
{
    const auto estimate = std::find_if(newestFirst.begin(), newestFirst.end(),
        [&](const ProjectEstimateBudget &e) { return e.projectId == projectId; });
    std::vector<EstimateCategory> result;
    if (estimate == newestFirst.end())
        return result;
    for (const EstimateCategory category : EstimateCategories::all) {
        if (estimate->budgetedHours.value(category, 0) > 0 || estimate->budgetedAmount.contains(category))
            result.push_back(category);
    }
    return result;
}

} // namespace ProjectStages
