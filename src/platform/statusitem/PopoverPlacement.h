#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

/// Where the popover's top-left corner goes: under the tray icon when the panel is at the
/// top of the screen, above it when at the bottom, always inside the screen's free area.
namespace PopoverPlacement {

constexpr int gap = 4;
constexpr int margin = 8;

/// @p anchor is the icon's rectangle in screen coordinates, or empty when unknown; the
/// popover then sits in the top-right corner of @p available.
QPoint place(const QRect &anchor, const QSize &popoverSize, const QRect &available);

} // namespace PopoverPlacement
