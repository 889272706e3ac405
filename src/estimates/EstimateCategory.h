#pragma once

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
