#include "kit/charts/ChartScale.h"

#include "models/CNumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Division leaves 0.2 / 0.1 at 2.0000000000000004; a hair's tolerance keeps it a 2.
constexpr double stepTolerance = 1e-9;

} // namespace

namespace ChartScale {

double niceStep(double rough)
{
    if (!(rough > 0) || !std::isfinite(rough))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / magnitude;
    for (const double nice : {1.0, 2.0, 5.0}) {
        if (fraction <= nice * (1 + stepTolerance))
            return nice * magnitude;
    }
    return 10 * magnitude;
}

Axis axisFor(double largest, int targetMarks)
{
    Axis axis;
    const int steps = std::max(1, targetMarks);
    if (!(largest > 0) || !std::isfinite(largest))
        largest = 0;
    axis.step = largest > 0 ? niceStep(largest / steps) : 1;
    const double count = std::max(1.0, std::ceil(largest / axis.step * (1 - stepTolerance)));
    axis.max = count * axis.step;
    for (int i = 0; i <= int(count); ++i)
        axis.marks.append(i * axis.step);
    return axis;
}

QString markText(double value, double step)
{
    const int places = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - stepTolerance));
    return CNumberFormat::fixed(value, places);
}

} // namespace ChartScale
