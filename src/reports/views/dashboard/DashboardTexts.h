#pragma once

#include <QString>

/// The personal dashboard's texts: clock totals, their spoken form, the comparison sentences and
/// the breakdowns' shares and annotations. Pure; durations are seconds, hours are hours.
namespace DashboardTexts {

/// Where a total stands against its comparison: the ±60 s band, ends included, is "same".
enum class Trend { Up, Down, Same };

Trend trend(double delta);
/// "arrow-circle-up", "arrow-circle-down", "equals".
QString trendIcon(Trend trend);
/// "green", "orange", "secondary": the colour names the views map to the theme.
QString trendColorName(Trend trend);

/// "%d:%02d" of the whole seconds (below 1 counts as 0), minutes truncated: 3599 s gives "0:59".
QString formattedDuration(double seconds);
/// "2 hours, 5 minutes": no singular forms, no zero suppression.
QString spokenDuration(double seconds);
/// "+1m vs last week", "-1h 30m vs last month", "About the same vs last week".
QString comparisonText(const QString &label, double delta);
/// The row's accessible name: title, spoken value and comparison joined by ", ".
QString accessibleRowLabel(const QString &title, double seconds, const QString &label, double delta);

/// The share of the categorised total, rounded half away from zero: "38%".
QString sharePercentText(double seconds, double categoryTotal);
/// "%d:%02d" of hours, both parts truncated: 1.9999 gives "1:59".
QString hoursAnnotationText(double hours);
/// An hours axis mark: "0" at zero, else "%.0fh".
QString hoursAxisLabel(double value);

} // namespace DashboardTexts
