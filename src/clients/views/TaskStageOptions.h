#pragma once

#include "models/EstimateCategory.h"

#include <QUuid>

#include <optional>
#include <vector>

class EstimateSource;

/// The project stages a task may map to: the categories its project's latest estimate budgets,
/// by hours above zero or by any amount (zero too), in category order.
namespace TaskStageOptions {

std::vector<EstimateCategory> options(const EstimateSource &estimates, const std::optional<QUuid> &projectId);
/// The first option, or nothing.
std::optional<EstimateCategory> defaultStage(
    const EstimateSource &estimates, const std::optional<QUuid> &projectId);

} // namespace TaskStageOptions
