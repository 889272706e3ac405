#pragma once

#include "models/TimeEntryCategorySnapshot.h"

#include <QString>

/// The category a stopped entry gets from its task's stage when activity capture has none.
namespace StageCategorySnapshot {
/// Colour and work type by the stage's estimate category; a stage that matches none counts as
/// "Other" but keeps its own name.
TimeEntryCategorySnapshot forStage(const QString &stageName);
} // namespace StageCategorySnapshot
