#pragma once

#include <QList>
#include <QString>

#include <optional>

/// A calendar colour as "#RRGGBB" (upper case) from its components as stored: one or two
/// components are grey (and alpha), three or more are red, green, blue (and alpha), each taken
/// times 255 and truncated. No colour, or one without components, is "#3B82F6".
QString calendarColorHex(const std::optional<QList<double>> &components);
