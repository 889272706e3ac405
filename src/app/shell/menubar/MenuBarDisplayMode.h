#pragma once

#include <QString>

#include <optional>

/// What the menu-bar label shows, stored as its raw text under "menuBarDisplayMode".
enum class MenuBarDisplayMode { CurrentEntry, TodayTotal, IconOnly };

namespace MenuBarDisplayModes {

inline const QString settingsKey = QStringLiteral("menuBarDisplayMode");

/// "currentEntry", "todayTotal", "iconOnly".
QString rawValue(MenuBarDisplayMode mode);
/// The mode of exactly one of the raw texts, else none.
std::optional<MenuBarDisplayMode> fromRawValue(const QString &raw);

} // namespace MenuBarDisplayModes
