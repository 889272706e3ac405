#pragma once

#include <QPalette>

/// The palettes of the explicit light and dark appearances.
namespace AppearancePalettes {

QPalette light();
QPalette dark();

} // namespace AppearancePalettes
