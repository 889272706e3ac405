// The ledger's reload over a year of entries (50 000, with tasks and projects): scope, existence,
// grouping by day, day summaries and the selected day's snapshot, as at every timer start and
// stop. Budget: 50 ms. Usage: bench_ledger_reload [rounds]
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
#include "ui/tracking/ledger/TrackingLedgerModel.h"

#include "support/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 500;
constexpr int entryCount = 50000;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.info=false"_s);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(17, 0), Qt::UTC));
    NotificationCenter notifications;
    auto container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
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
    // About 137 entries a day over a year, most of them on working hours.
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
        ledger.snapshot().displayedEntries.size(), ledger.snapshot().daySummaries.size(), median(reloads),
        *std::max_element(reloads.begin(), reloads.end()));
    return median(reloads) < 50 ? 0 : 1;
}
