#include "estimates/StoreEstimateSource.h"

#include "estimates/EstimateBudgets.h"
#include "models/ProjectEstimate.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

StoreEstimateSource::StoreEstimateSource(ModelContext &context, WorkspaceReader currentWorkspace)
    : m_context(context)
    , m_currentWorkspace(std::move(currentWorkspace))
{
}

std::vector<ProjectEstimate *> StoreEstimateSource::inScopeNewestFirst() const
{
    const std::optional<QUuid> workspace = m_currentWorkspace ? m_currentWorkspace() : std::nullopt;
    if (!workspace)
        return {};
    FetchDescriptor<ProjectEstimate> descriptor;
    descriptor.predicate = [workspace](const ProjectEstimate &e) { return e.workspaceId() == workspace; };
    descriptor.sortBy
        = {SortDescriptor<ProjectEstimate>::by(&ProjectEstimate::updatedAt, SortOrder::Reverse)};
    return m_context.fetch(descriptor);
}

ProjectEstimate *StoreEstimateSource::latestEstimate(const QUuid &projectId) const
{
    for (ProjectEstimate *estimate : inScopeNewestFirst()) {
        if (estimate->projectId() == projectId)
            return estimate;
    }
    return nullptr;
}

bool StoreEstimateSource::hasEstimate(const QUuid &projectId) const
{
    return latestEstimate(projectId) != nullptr;
}

CategoryBudget StoreEstimateSource::budget(const QUuid &projectId, EstimateCategory category) const
{
    const ProjectEstimate *estimate = latestEstimate(projectId);
    if (!estimate)
        return {};
    return {EstimateBudgets::budgetedHours(*estimate, category),
        EstimateBudgets::budgetedAmount(*estimate, category)};
}

std::vector<QUuid> StoreEstimateSource::projectsWithEstimates() const
{
    std::vector<QUuid> projects;
    for (const ProjectEstimate *estimate : inScopeNewestFirst()) {
        if (std::find(projects.begin(), projects.end(), estimate->projectId()) == projects.end())
            projects.push_back(estimate->projectId());
    }
    return projects;
}
