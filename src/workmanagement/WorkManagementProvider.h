#pragma once

#include <QString>

#include <array>
#include <optional>

/// The trackers work items are imported from.
enum class WorkManagementProvider { Asana, Linear };

/// Every provider, in the order they are walked.
inline constexpr std::array allWorkManagementProviders {
    WorkManagementProvider::Asana, WorkManagementProvider::Linear};

/// "asana" or "linear": the provider's name in paths and stored values.
QString workManagementProviderRawValue(WorkManagementProvider provider);
std::optional<WorkManagementProvider> workManagementProviderFromRawValue(const QString &raw);
/// "Asana" or "Linear": the provider's name in every text a person reads.
QString workManagementProviderDisplayName(WorkManagementProvider provider);
