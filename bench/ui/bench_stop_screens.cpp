// A stop over 100 000 entries (2 000 tasks) as the screens meet it: the Tracking ledger on screen
// and the popover's timer panel follow the store, and the stop's main-thread work is measured
// against the store's own save of the same stop without them. Budget: a frame (16 ms) per stop.
// Usage: bench_stop_screens [rounds]
#include "calendar/CalendarService.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "ui/shell/menubar/ActiveTimerModel.h"
#include "ui/tracking/ledger/TrackingLedgerModel.h"

#include "support/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 2000;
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

    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(17, 0), Qt::UTC));
    NotificationCenter notifications;
    auto container = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"bench.store"_s)),
        modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
    ModelContext &context = container->mainContext();
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    Client *client = context.insert(Client::make({.workspaceId = workspace, .name = u"Harbor"_s}));
    Project *project
        = context.insert(Project::make({.workspaceId = workspace, .name = u"Website"_s, .client = client}));
    std::vector<TaskItem *> tasks;
    for (int i = 0; i < taskCount; ++i)
        tasks.push_back(context.insert(TaskItem::make(
            {.workspaceId = workspace, .userId = user, .name = u"Task %1"_s.arg(i), .project = project})));
    // About two years of entries, most recent first.
    for (int i = 0; i < entryCount; ++i) {
        TimeEntry::Values values;
        values.startedAt = clock.now().addSecs(-qint64(i) * 630 - 600);
        values.endedAt = values.startedAt.addSecs(500);
        values.durationSeconds = 500;
        values.task = tasks[size_t(i % taskCount)];
        values.userId = user;
        values.workspaceId = workspace;
        context.insert(TimeEntry::make(values));
    }
    context.save(u"bench fixture"_s);

    TimerEnvironment environment;
    environment.settings = &settings;
    environment.clock = &clock;
    environment.notifications = &notifications;
    TimerEngine engine(context, environment);
    engine.setCurrentUserId(user);
    engine.setCurrentWorkspaceId(workspace);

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
