#pragma once

#include "models/TimeEntry.h"
#include "platform/foundation/Decimal.h"
#include "reports/views/summary/SummaryOrderings.h"
#include "reports/views/summary/SummaryPeriods.h"
#include "tracking/grouping/LedgerGrouping.h"

#include <QUuid>

#include <optional>
#include <vector>

class TaskItem;

/// Seconds per billing state.
struct SummaryBillingTotals {
    double paid = 0;
    double billed = 0;
    double unbilled = 0;
    double nonBillable = 0;

    bool operator==(const SummaryBillingTotals &) const = default;
};

/// A ledger day's finished entries summed: their seconds, and the billable ones' rate × hours.
struct SummaryDayTotals {
    double seconds = 0;
    Decimal revenue;
};

/// The entries of the period's ledger: every running one (each with its own elapsed time) and the
/// finished ones by day, newest day first.
struct SummaryLedger {
    std::vector<TimeEntry *> running;
    std::vector<LedgerGrouping::DayGroup<TimeEntry *>> groups;
    /// Each group's totals, in the same order, when the load summed them; empty otherwise.
    std::vector<SummaryDayTotals> dayTotals;
};

/// What the chart and the ledger read of a period entry, read once per load.
struct SummaryEntryFacts {
    TimeEntry *entry = nullptr;
    const TaskItem *task = nullptr;
    qint64 startedMsecs = 0;
    double seconds = 0;
    bool running = false;
    /// The viewer's own (a manager's period also holds the team's).
    bool own = true;
};

/// Everything the summary shows of one period but its chart; replaced whole on every load.
struct PeriodData {
    /// Every entry the viewer may see that started in the period, in start order.
    std::vector<TimeEntry *> periodEntries;
    /// The same entries' facts, in the same order.
    std::vector<SummaryEntryFacts> periodFacts;
    /// `periodEntries` narrowed by the task filter.
    std::vector<TimeEntry *> filteredEntries;
    /// Hours per task over all period entries, most first.
    std::vector<TaskTotal> taskTotals;
    SummaryBillingTotals billingTotals;
    /// Hours over all period entries, whatever the filter.
    double totalHours = 0;
    /// The billable entries' rate × hours, not rounded.
    Decimal totalRevenue;
    /// Of `filteredEntries`.
    SummaryLedger ledger;
    /// The viewer's own time in the period, whatever the role and the filter: the finished entries'
    /// seconds, and the running entries, which count up to the moment they are read.
    double ownFinishedSeconds = 0;
    std::vector<TimeEntry *> ownRunning;
};

/// Whose entries a viewer sees: a manager (owner or admin) every entry of the workspace, a member
/// only their own.
struct PeriodScope {
    std::optional<QUuid> workspaceId;
    /// The signed-in user; absent otherwise.
    std::optional<QUuid> userId;
    bool isManager = false;

    bool operator==(const PeriodScope &) const = default;
};

struct PeriodDataInputs {
    PeriodScope scope;
    PeriodInterval interval;
    std::optional<QUuid> filterTaskId;
    /// The "defaultHourlyRate" setting, read once per load.
    std::optional<Decimal> defaultRate;
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

namespace SummaryPeriodData {

/// One pass over `entries` (in any order): the period test, then, in start order, the scope test,
/// the totals and the filter. `tasks` in name order give the task totals' order among equal hours. No
/// workspace: the empty data.
PeriodData load(const std::vector<TimeEntry *> &entries, const std::vector<TaskItem *> &tasks,
    const PeriodDataInputs &inputs);
/// The running entries in list order, and the finished ones grouped by day of `zone`.
SummaryLedger buildLedger(const std::vector<TimeEntry *> &entries, const QTimeZone &zone);
/// The same from facts already in start order (equal starts in list order), in one pass, each day
/// summed with the rate of each fact (the same order; null for an entry that is not billable or has
/// no rate).
SummaryLedger buildLedgerInStartOrder(const std::vector<SummaryEntryFacts> &facts,
    const std::vector<const Decimal *> &billableRates, const QTimeZone &zone);

} // namespace SummaryPeriodData
