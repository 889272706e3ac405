#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// How a project is sold: ongoing pay-as-you-go work, or fixed-scope work whose tracked time is
/// flagged while the project has no estimate. Stored on the project as its raw text.
enum class ProjectDeliveryMode {
    Ongoing,
    FixedScope,
};

/// Every case, in declaration order.
inline constexpr std::array<ProjectDeliveryMode, 2> allProjectDeliveryModes {
    ProjectDeliveryMode::Ongoing, ProjectDeliveryMode::FixedScope};

/// "ongoing", "fixed_scope": also the backend's `delivery_mode` text.
QString rawValue(ProjectDeliveryMode mode);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<ProjectDeliveryMode> projectDeliveryModeFromRaw(QStringView raw);
