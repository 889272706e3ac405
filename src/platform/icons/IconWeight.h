#pragma once

#include <QString>

#include <optional>

/// The four weights of the icon set the program draws with.
enum class IconWeight { Regular, Duotone, Fill, Bold };

/// "regular", "duotone", "fill" or "bold": the folder of that weight's artwork.
QString iconWeightName(IconWeight weight);
std::optional<IconWeight> iconWeightFromName(QStringView name);
