#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <vector>

class Settings;
class TimeEntry;

enum class SummaryTrend { Up, Down, Flat };

/// Today's, this week's and this month's tracked time, billable amount and change against the same
/// stretch one week (today, week) or one month (month) earlier.
struct SummaryFigures {
    double todayTotal = 0;
    double weekTotal = 0;
    double monthTotal = 0;
    Decimal todayAmount;
    Decimal weekAmount;
    Decimal monthAmount;
    double todayDelta = 0;
    SummaryTrend todayTrend = SummaryTrend::Flat;
    double weekDelta = 0;
    SummaryTrend weekTrend = SummaryTrend::Flat;
    double monthDelta = 0;
    SummaryTrend monthTrend = SummaryTrend::Flat;
};

/// What the summary reads from the session and the timer engine at one evaluation.
struct SummaryInputs {
    /// 1 starts weeks on Monday, anything else on Sunday.
    qint64 weekStartDay = 1;
    std::optional<QUuid> workspaceId;
    /// The signed-in user; absent otherwise.
    std::optional<QUuid> userId;
    /// Owner or admin: counts every member's entries, sees amounts and the server totals.
    bool isManager = false;
    const TimeEntry *currentEntry = nullptr;
    bool isRunning = false;
    double elapsed = 0;
    double serverTodayTotal = 0;
    double serverWeekTotal = 0;
    double serverMonthTotal = 0;
    QDateTime serverTotalsRefreshedAt;
    /// For the entries' rate fallback to the default hourly rate.
    const Settings *settings = nullptr;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

namespace SummaryAggregation {

/// Entries the user may count in the workspace: a manager's every entry of it, a member's own.
std::vector<const TimeEntry *> scopedEntries(
    const std::vector<TimeEntry *> &entries, const SummaryInputs &inputs);

/// The figures at `now`. Finished entries count in full in every period and window holding their
/// start; the running entry adds its elapsed time to local totals; a manager's positive server total
/// replaces the period's local one.
SummaryFigures aggregate(
    const std::vector<TimeEntry *> &entries, const SummaryInputs &inputs, const QDateTime &now);

/// How long the running entry has run since the server totals were last refreshed; 0 while none runs.
double liveSecondsSinceTotalsRefresh(const SummaryInputs &inputs, const QDateTime &now);

/// Up beyond +60 s, down beyond -60 s, flat in between (both bounds included).
SummaryTrend trendOf(double delta);

} // namespace SummaryAggregation
