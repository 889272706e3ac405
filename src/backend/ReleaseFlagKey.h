#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The features screens ask about; the raw value is the backend's feature key.
namespace ReleaseFlagKeys {
Q_NAMESPACE

enum class ReleaseFlagKey {
    AsanaIntegration,
    LinearIntegration,
    ExternalTaskPicker,
    ExternalProjectLinking,
    BulkDayEditor
};
Q_ENUM_NS(ReleaseFlagKey)

inline constexpr std::array<ReleaseFlagKey, 5> allCases {ReleaseFlagKey::AsanaIntegration,
    ReleaseFlagKey::LinearIntegration, ReleaseFlagKey::ExternalTaskPicker,
    ReleaseFlagKey::ExternalProjectLinking, ReleaseFlagKey::BulkDayEditor};

QString rawValue(ReleaseFlagKey key);
/// Exact match of the raw value only.
std::optional<ReleaseFlagKey> fromRawValue(QStringView text);

} // namespace ReleaseFlagKeys

using ReleaseFlagKey = ReleaseFlagKeys::ReleaseFlagKey;
