// A stop over 100 000 entries (2 000 tasks) as the screens meet it: the Tracking ledger on screen
// and the popover's timer panel follow the store, and the stop's main-thread work is measured
// against the store's own save of the same stop without them. Budget: a frame (16 ms) per stop.
// Usage: bench_stop_screens [rounds]
#include "app/shell/menubar/ActiveTimerModel.h"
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

namespace {

constexpr int entryCount = 100000;

struct StopTimes {
    std::vector<double> stops;
    double median() const { return ::median(stops); }
    double worst() const { return *std::max_element(stops.begin(), stops.end()); }
};

/// Starts a task and stops it `rounds` times, each stop a minute after its start; times the stops.
StopTimes stopRepeatedly(TimerEngine &engine, ManualClock &clock, TaskItem &task, int rounds)
{
    StopTimes times;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        engine.start(task);
        clock.advance(60000);
        QCoreApplication::processEvents();
        timer.start();
        engine.stop();
        QCoreApplication::processEvents();
        times.stops.push_back(double(timer.nsecsElapsed()) / 1e6);
        clock.advance(5000);
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.info=false"_s);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    LedgerBench bench(2000, entryCount, true);
    TimerEngine &engine = *bench.engine;
    Settings &settings = bench.settings;
    ManualClock &clock = bench.clock;
    const std::vector<TaskItem *> &tasks = bench.tasks;

    // The store alone: the stop's save with nothing on screen.
    const StopTimes alone = stopRepeatedly(engine, clock, *tasks.front(), rounds);

    auto *eventStore = new InMemoryEventStore;
    CalendarService calendar(eventStore, &settings, &clock);
    TrackingLedgerModel ledger(
        {.engine = &engine, .calendar = &calendar, .settings = &settings, .clock = &clock});
    ledger.setSessionPhase(TrackingLedgerModel::SessionPhase::SignedIn);
    ledger.appear();
    ActiveTimerModel panel(&engine);
    const StopTimes screens = stopRepeatedly(engine, clock, *tasks.front(), rounds);

    std::printf("stop over %d entries: with the screens median %.2f ms, worst %.2f ms; the store alone "
                "median %.2f ms, worst %.2f ms; screens add %.2f ms (budget: a stop within 16 ms)\n",
        entryCount, screens.median(), screens.worst(), alone.median(), alone.worst(),
        screens.median() - alone.median());
    return screens.median() < 16 ? 0 : 1;
}
