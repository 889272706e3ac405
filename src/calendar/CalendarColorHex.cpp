#include "calendar/CalendarColorHex.h"

#include <algorithm>
#include <cmath>

QString calendarColorHex(const std::optional<QList<double>> &components)
{
    if (!components || components->isEmpty())
        return QStringLiteral("#3B82F6");
    const QList<double> &c = *components;
    const bool grey = c.size() < 3;
    const auto byte = [](double value) {
        // Extended-range components are held to the displayable range.
        if (!std::isfinite(value))
            return 0;
        return int(std::trunc(std::clamp(value, 0.0, 1.0) * 255.0));
    };
    return QString::asprintf("#%02X%02X%02X", byte(c[0]), byte(grey ? c[0] : c[1]), byte(grey ? c[0] : c[2]));
}
