#include "models/DurationFormat.h"

#include <cmath>

namespace {

struct ClockParts {
    qint64 hours;
    qint64 minutes;
    qint64 seconds;
};

ClockParts clockParts(double seconds)
{
    // Far beyond any tracked time, but converting a larger double to an integer is undefined.
    constexpr double largest = 9.0e15;
    qint64 whole = 0;
    if (seconds > 0)
        whole = seconds < largest ? qint64(seconds) : qint64(largest);
    return {whole / 3600, whole % 3600 / 60, whole % 60};
}

} // namespace

QString formatDurationHMS(double seconds)
{
    const ClockParts parts = clockParts(seconds);
    return QString::asprintf("%02lld:%02lld:%02lld", parts.hours, parts.minutes, parts.seconds);
}

QString formatDurationHM(double seconds)
{
    const ClockParts parts = clockParts(seconds);
    return QString::asprintf("%02lld:%02lld", parts.hours, parts.minutes);
}

QDateTime timerTickAnchor()
{
    // A function-local static is initialised once, safely across threads.
    static const QDateTime anchor = [] {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        const qint64 flooredSeconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return QDateTime::fromSecsSinceEpoch(flooredSeconds, Qt::UTC);
    }();
    return anchor;
}
