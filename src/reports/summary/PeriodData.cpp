#include "reports/summary/PeriodData.h"

#include "models/BillingStatus.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "reports/summary/RevenueSum.h"

#include <QHash>

#include <algorithm>

namespace {

bool summaryEntryInScope(const TimeEntry &entry, const PeriodScope &scope)
{
    return scope.isManager ? entry.belongsToWorkspace(scope.workspaceId)
                           : entry.isInScope(scope.workspaceId, scope.userId);
}

void summaryAddBilling(SummaryBillingTotals &totals, const TimeEntry &entry, double seconds)
{
    // An absent or unknown status reads as unbilled.
    switch (entry.billingStatus()) {
    case BillingStatus::Invoiced:
        totals.billed += seconds;
        return;
    case BillingStatus::Paid:
        totals.paid += seconds;
        return;
    case BillingStatus::NonBillable:
        totals.nonBillable += seconds;
        return;
    case BillingStatus::Unbilled:
        (entry.isBillable() ? totals.unbilled : totals.nonBillable) += seconds;
        return;
    }
}

} // namespace

namespace SummaryPeriodData {

PeriodData load(const std::vector<TimeEntry *> &entries, const std::vector<TaskItem *> &tasks,
    const PeriodDataInputs &inputs)
{
    PeriodData data;
    if (!inputs.scope.workspaceId)
        return data;
    const qint64 start = inputs.interval.start.toMSecsSinceEpoch();
    const qint64 end = inputs.interval.end.toMSecsSinceEpoch();
    // The cheap period test first: most of the store lies outside the period. Only the period's
    // entries are then put in start order (stable, so equal starts keep the store's order).
    std::vector<std::pair<qint64, TimeEntry *>> inPeriod;
    for (TimeEntry *entry : entries) {
        const qint64 started = entry->startedAt().toMSecsSinceEpoch();
        if (started >= start && started < end)
            inPeriod.emplace_back(started, entry);
    }
    std::stable_sort(
        inPeriod.begin(), inPeriod.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QHash<const TaskItem *, double> hoursByTask;
    RevenueSum revenue;
    for (const auto &[started, entry] : inPeriod) {
        if (!summaryEntryInScope(*entry, inputs.scope))
            continue;
        data.periodEntries.push_back(entry);
        const double seconds = entry->effectiveDuration(inputs.now);
        const double hours = seconds / 3600;
        if (entry->isBillable())
            revenue.add(entry->effectiveHourlyRate(inputs.defaultRate), seconds);
        const TaskItem *task = entry->task();
        if (task)
            hoursByTask[task] += hours;
        summaryAddBilling(data.billingTotals, *entry, seconds);
        data.totalHours += hours;
        if (!inputs.filterTaskId || (task && task->id() == *inputs.filterTaskId))
            data.filteredEntries.push_back(entry);
    }
    data.totalRevenue = revenue.total();
    if (!hoursByTask.isEmpty()) {
        for (TaskItem *task : tasks) {
            const auto found = hoursByTask.constFind(task);
            if (found != hoursByTask.cend())
                data.taskTotals.push_back({task, found.value()});
        }
        SummaryOrderings::sortTaskTotals(data.taskTotals);
    }
    data.ledger = buildLedger(data.filteredEntries, inputs.zone);
    return data;
}

SummaryLedger buildLedger(const std::vector<TimeEntry *> &entries, const QTimeZone &zone)
{
    SummaryLedger ledger;
    std::vector<TimeEntry *> finished;
    finished.reserve(entries.size());
    for (TimeEntry *entry : entries) {
        if (entry->isRunning())
            ledger.running.push_back(entry);
        else
            finished.push_back(entry);
    }
    ledger.groups = LedgerGrouping::groupByDay(finished, zone);
    return ledger;
}

} // namespace SummaryPeriodData
