#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

/// One screen as the panel placement sees it: its whole frame and the part free of panels and docks.
struct FloatingPanelScreen {
    QRect frame;
    QRect visibleFrame;
};

namespace FloatingPanelFrame {

/// The area used when there is no screen at all.
inline constexpr QSize fallbackArea {1440, 900};

/// A frame of `size` centred on the visible frame of the first screen that holds `pointer`, else
/// of `primary` (an index into `screens`), else of a 1440 × 900 area at the origin.
QRect centred(QSize size, std::optional<QPoint> pointer, const QList<FloatingPanelScreen> &screens,
    std::optional<qsizetype> primary);

} // namespace FloatingPanelFrame
