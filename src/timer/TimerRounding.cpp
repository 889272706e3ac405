#include "timer/TimerRounding.h"

#include <cmath>

namespace TimerRounding {

double finalizedDuration(double rawSeconds, qint64 stepMinutes)
{
    const double duration = rawSeconds > 0 ? rawSeconds : 0.0;
    if (stepMinutes <= 0)
        return duration;
    // In doubles: a step too large for whole seconds in 64 bits still rounds up to one step.
    const double step = double(stepMinutes) * 60.0;
    return std::ceil(duration / step) * step;
}

} // namespace TimerRounding
