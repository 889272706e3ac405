#include "timer/StageCategorySnapshot.h"

#include "models/EstimateCategory.h"

using namespace Qt::StringLiterals;

namespace StageCategorySnapshot {

TimeEntryCategorySnapshot forStage(const QString &stageName)
{
    TimeEntryCategorySnapshot snapshot {std::nullopt, stageName, estimateColorHex(EstimateCategory::Other),
        rawValue(estimateWorkType(EstimateCategory::Other)), 0.6, u"legacy_task_stage"_s};
    if (const std::optional<EstimateCategory> category = estimateCategoryFromText(stageName)) {
        snapshot.colorHex = estimateColorHex(*category);
        snapshot.systemKeyRaw = rawValue(estimateWorkType(*category));
    }
    return snapshot;
}

} // namespace StageCategorySnapshot
