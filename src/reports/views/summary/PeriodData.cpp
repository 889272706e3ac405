#include "reports/views/summary/PeriodData.h"

#include "models/BillingStatus.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "reports/views/summary/RevenueSum.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool summaryEntryInScope(const TimeEntry &entry, const PeriodScope &scope)
{
    return scope.isManager ? entry.belongsToWorkspace(scope.workspaceId)
                           : entry.isInScope(scope.workspaceId, scope.userId);
}

void summaryAddBilling(SummaryBillingTotals &totals, BillingStatus status, bool billable, double seconds)
{
    // An absent or unknown status reads as unbilled.
    switch (status) {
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
        (billable ? totals.unbilled : totals.nonBillable) += seconds;
        return;
    }
}

/// What the totals read of a period entry besides its facts.
struct BillingFacts {
    std::optional<Decimal> rate; ///< none when not billable
    BillingStatus status = BillingStatus::Unbilled;
    bool billable = false;
};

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
    // Each entry is read in one visit, in the store's order: the cheap period test first (most of
    // the store lies outside the period), then the scope and all the load reads of it, while it is
    // in the cache. Only the facts are then put in start order (stable, so equal starts keep the
    // store's order): a year holds tens of thousands of entries, and each read of one again in
    // another order waits for memory.
    std::vector<SummaryEntryFacts> visited;
    std::vector<BillingFacts> billing;
    std::vector<std::pair<qint64, qsizetype>> byStart;
    for (TimeEntry *entry : entries) {
        const qint64 started = entry->startedAt().toMSecsSinceEpoch();
        if (started < start || started >= end || !summaryEntryInScope(*entry, inputs.scope))
            continue;
        const bool billable = entry->isBillable();
        const bool own
            = !inputs.scope.isManager || entry->isInScope(inputs.scope.workspaceId, inputs.scope.userId);
        byStart.emplace_back(started, qsizetype(visited.size()));
        visited.push_back(
            {entry, entry->task(), started, entry->effectiveDuration(inputs.now), entry->isRunning(), own});
        billing.push_back({billable ? entry->effectiveHourlyRate(inputs.defaultRate) : std::nullopt,
            entry->billingStatus(), billable});
    }
    // Entries are mostly made in the order they start.
    const auto earlier = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!std::is_sorted(byStart.begin(), byStart.end(), earlier))
        std::stable_sort(byStart.begin(), byStart.end(), earlier);

    QHash<const TaskItem *, double> hoursByTask;
    RevenueSum revenue;
    std::vector<SummaryEntryFacts> filteredFacts;
    std::vector<std::optional<Decimal>> rates;
    std::vector<std::optional<Decimal>> filteredRates;
    data.periodEntries.reserve(byStart.size());
    data.periodFacts.reserve(byStart.size());
    rates.reserve(byStart.size());
    if (!inputs.filterTaskId)
        data.filteredEntries.reserve(byStart.size());
    for (const auto &[started, index] : byStart) {
        const SummaryEntryFacts &fact = visited[size_t(index)];
        const BillingFacts &bill = billing[size_t(index)];
        const double hours = fact.seconds / 3600;
        revenue.add(bill.rate, fact.seconds);
        if (fact.task)
            hoursByTask[fact.task] += hours;
        summaryAddBilling(data.billingTotals, bill.status, bill.billable, fact.seconds);
        data.totalHours += hours;
        if (fact.own && fact.running)
            data.ownRunning.push_back(fact.entry);
        else if (fact.own && std::isfinite(fact.seconds) && fact.seconds > 0)
            data.ownFinishedSeconds += fact.seconds;
        data.periodEntries.push_back(fact.entry);
        data.periodFacts.push_back(fact);
        rates.push_back(bill.rate);
        if (!inputs.filterTaskId) {
            data.filteredEntries.push_back(fact.entry);
        } else if (fact.task && fact.task->id() == *inputs.filterTaskId) {
            data.filteredEntries.push_back(fact.entry);
            filteredFacts.push_back(fact);
            filteredRates.push_back(bill.rate);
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
    data.ledger = inputs.filterTaskId ? buildLedgerInStartOrder(filteredFacts, filteredRates, inputs.zone)
                                      : buildLedgerInStartOrder(data.periodFacts, rates, inputs.zone);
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

SummaryLedger buildLedgerInStartOrder(const std::vector<SummaryEntryFacts> &facts,
    const std::vector<std::optional<Decimal>> &billableRates, const QTimeZone &zone)
{
    Q_ASSERT(billableRates.size() == facts.size());
    SummaryLedger ledger;
    qint64 dayStart = 0;
    RevenueSum dayRevenue;
    const auto closeDay = [&] {
        if (!ledger.groups.empty())
            ledger.dayTotals.back().revenue = std::exchange(dayRevenue, RevenueSum()).total();
    };
    // Newest first: walk back through runs of equal starts, each run kept in list order, so the
    // days and their entries come as grouping by day would give them, without sorting again.
    qsizetype end = qsizetype(facts.size());
    while (end > 0) {
        qsizetype begin = end - 1;
        while (begin > 0 && facts[size_t(begin - 1)].startedMsecs == facts[size_t(end - 1)].startedMsecs)
            --begin;
        for (qsizetype i = begin; i < end; ++i) {
            const SummaryEntryFacts &fact = facts[size_t(i)];
            if (fact.running)
                continue;
            if (ledger.groups.empty() || fact.startedMsecs < dayStart) {
                closeDay();
                const QDate date = QDateTime::fromMSecsSinceEpoch(fact.startedMsecs, zone).date();
                const QDateTime start = date.startOfDay(zone);
                dayStart = start.toMSecsSinceEpoch();
                ledger.groups.push_back({start, {}});
                ledger.dayTotals.emplace_back();
            }
            ledger.groups.back().entries.push_back(fact.entry);
            ledger.dayTotals.back().seconds += fact.seconds;
            dayRevenue.add(billableRates[size_t(i)], fact.seconds);
        }
        end = begin;
    }
    closeDay();
    for (const SummaryEntryFacts &fact : facts) {
        if (fact.running)
            ledger.running.push_back(fact.entry);
    }
    return ledger;
}

} // namespace SummaryPeriodData
