#include "reports/views/dashboard/DashboardTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

/// Whole seconds toward zero; anything below 1 (or not a number) is 0.
qint64 dashboardWholeSeconds(double seconds)
{
    if (!(seconds >= 1))
        return 0;
    if (seconds >= double(INT64_MAX))
        return INT64_MAX;
    return qint64(std::trunc(seconds));
}

QString hoursMinutes(qint64 seconds)
{
    return u"%1:%2"_s.arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace DashboardTexts {

Trend trend(double delta)
{
    if (delta > 60)
        return Trend::Up;
    if (delta < -60)
        return Trend::Down;
    return Trend::Same;
}

QString trendIcon(Trend value)
{
    switch (value) {
    case Trend::Up:
        return u"arrow-circle-up"_s;
    case Trend::Down:
        return u"arrow-circle-down"_s;
    case Trend::Same:
        break;
    }
    return u"equals"_s;
}

QString trendColorName(Trend value)
{
    switch (value) {
    case Trend::Up:
        return u"green"_s;
    case Trend::Down:
        return u"orange"_s;
    case Trend::Same:
        break;
    }
    return u"secondary"_s;
}

QString formattedDuration(double seconds)
{
    return hoursMinutes(dashboardWholeSeconds(seconds));
}

QString spokenDuration(double seconds)
{
    const qint64 s = dashboardWholeSeconds(seconds);
    return u"%1 hours, %2 minutes"_s.arg(s / 3600).arg((s % 3600) / 60);
}

QString comparisonText(const QString &label, double delta)
{
    const Trend direction = trend(delta);
    if (direction == Trend::Same)
        return u"About the same "_s + label;
    const qint64 m = dashboardWholeSeconds(std::abs(delta));
    const QString magnitude = m < 3600
        ? u"%1m"_s.arg(m / 60)
        : u"%1h %2m"_s.arg(m / 3600).arg((m % 3600) / 60, 2, 10, QLatin1Char('0'));
    return (direction == Trend::Up ? u"+"_s : u"-"_s) + magnitude + u' ' + label;
}

QString accessibleRowLabel(const QString &title, double seconds, const QString &label, double delta)
{
    return title + u", "_s + spokenDuration(seconds) + u", "_s + comparisonText(label, delta);
}

QString sharePercentText(double seconds, double categoryTotal)
{
    const double share = seconds / std::max(categoryTotal, 1.0) * 100;
    return u"%1%"_s.arg(qint64(std::round(share)));
}

QString hoursAnnotationText(double hours)
{
    if (!std::isfinite(hours) || !(hours > 0))
        return u"0:00"_s;
    const double whole = std::trunc(hours);
    // A hair over the truncation, as the summary's own text: 3 660 s as hours (1.01666…) is 1:01.
    const double minutes = std::min(59.0, std::trunc((hours - whole) * 60 + 1e-9));
    return u"%1:%2"_s.arg(qint64(whole)).arg(qint64(minutes), 2, 10, QLatin1Char('0'));
}

QString hoursAxisLabel(double value)
{
    if (value == 0)
        return u"0"_s;
    return QString::asprintf("%.0fh", value);
}

} // namespace DashboardTexts
