#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

/// The tray's picture of the menu-bar chip: a rounded 26 × 18 chip in the chip colour with the
/// play or pause glyph in the readable colour, on a soft highlight while the popover is open.
namespace MenuBarChipIcon {

struct Look {
    QString chipColorHex;
    QString iconName;
    QColor iconColor;
    bool highlighted = false;
    /// The panel's text colour, for the highlight.
    QColor primary;
};

/// A square image of `edge` pixels.
QImage image(const Look &look, int edge);
/// The image at the tray's usual sizes.
QIcon icon(const Look &look);

} // namespace MenuBarChipIcon
