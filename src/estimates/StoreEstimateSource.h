#pragma once

#include "estimates/EstimateSource.h"

#include <functional>

class ModelContext;
class ProjectEstimate;

/// The store's estimates as the task sheets read them, limited to the current workspace.
class StoreEstimateSource final : public EstimateSource {
public:
    using WorkspaceReader = std::function<std::optional<QUuid>()>;

    StoreEstimateSource(ModelContext &context, WorkspaceReader currentWorkspace);

    bool hasEstimate(const QUuid &projectId) const override;
    CategoryBudget budget(const QUuid &projectId, EstimateCategory category) const override;
    std::vector<QUuid> projectsWithEstimates() const override;

    /// The project's estimate changed most recently, in the current workspace; none without a workspace.
    ProjectEstimate *latestEstimate(const QUuid &projectId) const;

private:
    std::vector<ProjectEstimate *> inScopeNewestFirst() const;

    ModelContext &m_context;
    WorkspaceReader m_currentWorkspace;
};
