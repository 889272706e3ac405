#pragma once

#include "models/EstimateCategory.h"
#include "platform/foundation/Decimal.h"

#include <QUuid>

#include <optional>
#include <vector>

/// What one estimate budgets for one category; either may be absent.
struct CategoryBudget {
    std::optional<double> hours;
    std::optional<Decimal> amount;
};

/// Where screens read a project's estimate: its most recently updated one in the current workspace.
class EstimateSource {
public:
    virtual ~EstimateSource() = default;
    /// Whether the project has an estimate at all.
    virtual bool hasEstimate(const QUuid &projectId) const = 0;
    /// The latest estimate's budget for the category; nothing without an estimate.
    virtual CategoryBudget budget(const QUuid &projectId, EstimateCategory category) const = 0;
    /// The projects that have an estimate, the one changed most recently first.
    virtual std::vector<QUuid> projectsWithEstimates() const { return {}; }
};

class NoEstimates final : public EstimateSource {
public:
    bool hasEstimate(const QUuid &) const override { return false; }
    CategoryBudget budget(const QUuid &, EstimateCategory) const override { return {}; }
};
