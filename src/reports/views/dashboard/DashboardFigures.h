#pragma once

#include "reports/views/dashboard/DashboardWindows.h"

#include <QString>

#include <array>
#include <optional>

class DashboardScopedEntries;

/// What the headline figures read of the timer engine at one moment.
struct DashboardTimerFacts {
    /// The running entry's start; absent while nothing runs.
    std::optional<QDateTime> runningStart;
    /// Seconds the running entry has run.
    double elapsed = 0;
    double serverToday = 0;
    double serverWeek = 0;
    double serverMonth = 0;
    /// The running seconds the last server totals cannot hold.
    double liveAddition = 0;
};

/// One headline row: a current total beside the same stretch before.
struct DashboardHeadline {
    QString title;
    /// "vs last week", "vs last month".
    QString comparisonLabel;
    double value = 0;
    double comparison = 0;

    double delta() const { return value - comparison; }
};

namespace DashboardFigures {

/// The server's total plus the running addition when the server has one above 0; else the local
/// finished entries of the window plus the running entry when it started inside it (for today,
/// at or after the start, whatever its end).
double currentTotal(double serverTotal, const DashboardWindow &window, bool upperBound,
    const DashboardScopedEntries &entries, const DashboardTimerFacts &timer);

/// "Today", "This Week", "This Month", each against its earlier stretch.
std::array<DashboardHeadline, 3> headlines(
    const DashboardWindows &windows, const DashboardScopedEntries &entries, const DashboardTimerFacts &timer);

} // namespace DashboardFigures
