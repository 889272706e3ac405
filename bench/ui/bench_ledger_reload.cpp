// The ledger's reload over a year of entries (50 000, with tasks and projects): scope, existence,
// grouping by day, day summaries and the selected day's snapshot, as at every timer start and
// stop. Budget: 50 ms. Usage: bench_ledger_reload [rounds]
#include "calendar/CalendarService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"

#include "support/LedgerBench.h"
#include "support/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.info=false"_s);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    LedgerBench bench(500, 50000, false);
    TimerEngine &engine = *bench.engine;
    Settings &settings = bench.settings;
    ManualClock &clock = bench.clock;
    auto *eventStore = new InMemoryEventStore;
    CalendarService calendar(eventStore, &settings, &clock);
    TrackingLedgerModel ledger(
        {.engine = &engine, .calendar = &calendar, .settings = &settings, .clock = &clock});
    ledger.setSessionPhase(TrackingLedgerModel::SessionPhase::SignedIn);

    std::vector<double> reloads;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        ledger.reloadDisplayedEntries();
        reloads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf(
        "ledger reload of %zu displayed entries, %zu days: median %.2f ms, worst %.2f ms (budget 50 ms)\n",
        ledger.displayedEntries().size(), ledger.snapshot().daySummaries.size(), median(reloads),
        *std::max_element(reloads.begin(), reloads.end()));
    return median(reloads) < 50 ? 0 : 1;
}
