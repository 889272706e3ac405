#pragma once

#include <algorithm>
#include <vector>

/// The middle of the measured times (the upper one of an even count); a slow outlier on a busy
/// machine does not move it.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
