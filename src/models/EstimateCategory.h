#pragma once

#include "models/ActivityWorkType.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The work categories an estimate budgets, in the order screens list them. A task stores the
/// category's text as its project stage.
enum class EstimateCategory {
    Development,
    Design,
    Qa,
    ProjectManagement,
    Research,
    Other,
};

inline constexpr std::array<EstimateCategory, 6> allEstimateCategories {EstimateCategory::Development,
    EstimateCategory::Design, EstimateCategory::Qa, EstimateCategory::ProjectManagement,
    EstimateCategory::Research, EstimateCategory::Other};

/// "Development", "Design", "QA", "Project Management", "Research", "Other".
QString storedText(EstimateCategory category);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<EstimateCategory> estimateCategoryFromText(QStringView text);

/// The estimates' own colour: "#007AFF", "#AF52DE", "#34C759", "#FF9500", "#5AC8FA", "#8E8E93".
QString estimateColorHex(EstimateCategory category);
/// The work type that stands for the category: QA is `review`, Project Management `admin`.
ActivityWorkType estimateWorkType(EstimateCategory category);
/// The category a work type files under: meetings, communication, productivity, admin and writing
/// are Project Management, review is QA.
EstimateCategory estimateCategory(ActivityWorkType type);
/// Position in `allEstimateCategories`.
int estimateCategoryIndex(EstimateCategory category);
