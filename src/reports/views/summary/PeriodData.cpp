#include "reports/views/summary/PeriodData.h"

#include "models/BillingStatus.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "reports/views/summary/RevenueSum.h"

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
    inPeriod.reserve(entries.size());
    for (TimeEntry *entry : entries) {
        const qint64 started = entry->startedAt().toMSecsSinceEpoch();
        if (started >= start && started < end)
            inPeriod.emplace_back(started, entry);
    }
    std::stable_sort(
        inPeriod.begin(), inPeriod.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QHash<const TaskItem *, double> hoursByTask;
    RevenueSum revenue;
    std::vector<SummaryEntryFacts> filteredFacts;
    data.periodEntries.reserve(inPeriod.size());
    data.periodFacts.reserve(inPeriod.size());
    if (!inputs.filterTaskId)
        data.filteredEntries.reserve(inPeriod.size());
    for (const auto &[started, entry] : inPeriod) {
        if (!summaryEntryInScope(*entry, inputs.scope))
            continue;
        const double seconds = entry->effectiveDuration(inputs.now);
        const double hours = seconds / 3600;
        if (entry->isBillable())
            revenue.add(entry->effectiveHourlyRate(inputs.defaultRate), seconds);
        const TaskItem *task = entry->task();
        if (task)
            hoursByTask[task] += hours;
        summaryAddBilling(data.billingTotals, *entry, seconds);
        data.totalHours += hours;
        data.periodEntries.push_back(entry);
        data.periodFacts.push_back({entry, task, started, seconds});
        if (!inputs.filterTaskId) {
            data.filteredEntries.push_back(entry);
        } else if (task && task->id() == *inputs.filterTaskId) {
            data.filteredEntries.push_back(entry);
            filteredFacts.push_back(data.periodFacts.back());
        }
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
    // Without a filter the ledger lists every period entry.
    data.ledger
        = buildLedgerInStartOrder(inputs.filterTaskId ? filteredFacts : data.periodFacts, inputs.zone);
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

SummaryLedger buildLedgerInStartOrder(const std::vector<SummaryEntryFacts> &facts, const QTimeZone &zone)
{
    SummaryLedger ledger;
    qint64 dayStart = 0;
    // Newest first: walk back through runs of equal starts, each run kept in list order, so the
    // days and their entries come as grouping by day would give them, without sorting again.
    qsizetype end = qsizetype(facts.size());
    while (end > 0) {
        qsizetype begin = end - 1;
        while (begin > 0 && facts[size_t(begin - 1)].startedMsecs == facts[size_t(end - 1)].startedMsecs)
            --begin;
        for (qsizetype i = begin; i < end; ++i) {
            const SummaryEntryFacts &fact = facts[size_t(i)];
            if (fact.entry->isRunning())
                continue;
            if (ledger.groups.empty() || fact.startedMsecs < dayStart) {
                const QDate date = QDateTime::fromMSecsSinceEpoch(fact.startedMsecs, zone).date();
                const QDateTime start = date.startOfDay(zone);
                dayStart = start.toMSecsSinceEpoch();
                ledger.groups.push_back({start, {}});
            }
            ledger.groups.back().entries.push_back(fact.entry);
        }
        end = begin;
    }
    for (const SummaryEntryFacts &fact : facts) {
        if (fact.entry->isRunning())
            ledger.running.push_back(fact.entry);
    }
    return ledger;
}

} // namespace SummaryPeriodData
