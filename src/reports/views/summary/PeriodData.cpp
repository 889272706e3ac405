#include "reports/views/summary/PeriodData.h"

#include "models/BillingStatus.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "reports/views/summary/RevenueSum.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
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

/// All a load reads of a period entry, in one record: the second pass reads them in start order,
/// one place in memory each.
struct PeriodVisit {
    SummaryEntryFacts fact;
    /// Where the rate is held; none when not billable or without a rate.
    const Decimal *rate = nullptr;
    BillingStatus status = BillingStatus::Unbilled;
    bool billable = false;
};

/// The visits in start order, equal starts in the order given, as one stable sort would give them.
/// Out of order they are first spread by start into buckets of equal width (each visit moved once,
/// in order), then each bucket sorted where it lies: far less work than one sort of a year's
/// entries, and the pass after reads the visits in the order they lie in memory.
std::vector<PeriodVisit> inStartOrder(std::vector<PeriodVisit> visits)
{
    const auto earlier = [](const PeriodVisit &a, const PeriodVisit &b) {
        return a.fact.startedMsecs < b.fact.startedMsecs;
    };
    // Entries are mostly made in the order they start.
    if (std::is_sorted(visits.begin(), visits.end(), earlier))
        return visits;
    const auto [lowest, highest] = std::minmax_element(visits.begin(), visits.end(), earlier);
    const quint64 first = quint64(lowest->fact.startedMsecs);
    const quint64 span = quint64(highest->fact.startedMsecs) - first;
    const size_t buckets = std::max<size_t>(1, visits.size() / 32);
    const quint64 width = span / buckets + 1;
    const auto bucketOf = [&](const PeriodVisit &visit) {
        return size_t((quint64(visit.fact.startedMsecs) - first) / width);
    };
    std::vector<size_t> bounds(buckets + 1, 0);
    for (const PeriodVisit &visit : visits)
        ++bounds[bucketOf(visit) + 1];
    std::partial_sum(bounds.begin(), bounds.end(), bounds.begin());
    std::vector<PeriodVisit> ordered(visits.size());
    std::vector<size_t> next(bounds.begin(), bounds.end() - 1);
    for (const PeriodVisit &visit : visits)
        ordered[next[bucketOf(visit)]++] = visit;
    for (size_t b = 0; b < buckets; ++b) {
        std::stable_sort(
            ordered.begin() + qsizetype(bounds[b]), ordered.begin() + qsizetype(bounds[b + 1]), earlier);
    }
    return ordered;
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
    // Each entry is read in one visit, in the store's order: the cheap period test first (most of
    // the store lies outside the period), then the scope and all the load reads of it, while it is
    // in the cache. Only the visits are then put in start order: a year holds tens of thousands of
    // entries, and each read of one again in another order waits for memory.
    std::vector<PeriodVisit> visited;
    for (TimeEntry *entry : entries) {
        const qint64 started = entry->startedAt().toMSecsSinceEpoch();
        if (started < start || started >= end || !summaryEntryInScope(*entry, inputs.scope))
            continue;
        const bool billable = entry->isBillable();
        const bool own
            = !inputs.scope.isManager || entry->isInScope(inputs.scope.workspaceId, inputs.scope.userId);
        const Decimal *rate = nullptr;
        if (const std::optional<Decimal> &held = entry->heldHourlyRate(inputs.defaultRate); billable && held)
            rate = &*held;
        visited.push_back(
            {{entry, entry->task(), started, entry->effectiveDuration(inputs.now), entry->isRunning(), own},
                rate, entry->billingStatus(), billable});
    }
    visited = inStartOrder(std::move(visited));

    QHash<const TaskItem *, double> hoursByTask;
    RevenueSum revenue;
    std::vector<SummaryEntryFacts> filteredFacts;
    std::vector<const Decimal *> rates;
    std::vector<const Decimal *> filteredRates;
    data.periodEntries.reserve(visited.size());
    data.periodFacts.reserve(visited.size());
    rates.reserve(visited.size());
    if (!inputs.filterTaskId)
        data.filteredEntries.reserve(visited.size());
    for (const PeriodVisit &visit : visited) {
        const SummaryEntryFacts &fact = visit.fact;
        const double hours = fact.seconds / 3600;
        if (visit.rate)
            revenue.add(*visit.rate, fact.seconds);
        if (fact.task)
            hoursByTask[fact.task] += hours;
        summaryAddBilling(data.billingTotals, visit.status, visit.billable, fact.seconds);
        data.totalHours += hours;
        if (fact.own && fact.running)
            data.ownRunning.push_back(fact.entry);
        else if (fact.own && std::isfinite(fact.seconds) && fact.seconds > 0)
            data.ownFinishedSeconds += fact.seconds;
        data.periodEntries.push_back(fact.entry);
        data.periodFacts.push_back(fact);
        rates.push_back(visit.rate);
        if (!inputs.filterTaskId) {
            data.filteredEntries.push_back(fact.entry);
        } else if (fact.task && fact.task->id() == *inputs.filterTaskId) {
            data.filteredEntries.push_back(fact.entry);
            filteredFacts.push_back(fact);
            filteredRates.push_back(visit.rate);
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
    const std::vector<const Decimal *> &billableRates, const QTimeZone &zone)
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
            if (const Decimal *rate = billableRates[size_t(i)])
                dayRevenue.add(*rate, fact.seconds);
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
