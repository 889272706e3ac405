#pragma once

#include <QString>

#include <optional>

/// The ledger screen's mode: the list of task runs, or the one-day bulk editor.
enum class TrackingDisplayMode { Ledger, Edit };

QString rawValue(TrackingDisplayMode mode);
/// Exactly "ledger" or "edit"; nothing for any other text.
std::optional<TrackingDisplayMode> trackingDisplayModeFromRaw(const QString &raw);
