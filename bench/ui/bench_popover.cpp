// The popover over 5 000 tasks (with projects and clients) and 50 000 finished entries: each
// keystroke of a search, from the text to the updated list model, and the stopped-total refresh
// on opening. Budgets: 8 ms per keystroke, 50 ms per refresh. Usage: bench_popover [rounds]
#include "app/shell/menubar/PopoverModel.h"
#include "app/shell/menubar/PopoverStateBridge.h"
#include "bench/support/LargeTaskStore.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.info=false"_s);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC));
    NotificationCenter notifications;
    auto container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    ModelContext &context = container->mainContext();
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    LargeTaskStore::fill(context, clock.now(), user, workspace);

    TimerEnvironment environment;
    environment.settings = &settings;
    environment.clock = &clock;
    environment.notifications = &notifications;
    TimerEngine engine(context, environment);
    engine.setCurrentUserId(user);
    engine.setCurrentWorkspaceId(workspace);
    PopoverStateBridge popoverState;
    PopoverModel popover(&engine, &popoverState);

    const QString typed = u"client 12 design"_s;
    std::vector<double> keystrokes;
    std::vector<double> refreshes;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int length = 1; length <= typed.size(); ++length) {
            timer.start();
            popover.setSearchText(typed.left(length));
            keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (std::getenv("BENCH_VERBOSE"))
                std::printf("%d %.2f\n", length, keystrokes.back());
        }
        for (int length = int(typed.size()) - 1; length >= 0; --length) {
            timer.start();
            popover.setSearchText(typed.left(length));
            keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        popoverState.setOpen(false);
        notifications.post(u"timeEntriesChanged"_s);
        timer.start();
        popoverState.setOpen(true);
        refreshes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double worstKey = *std::max_element(keystrokes.begin(), keystrokes.end());
    const double worstRefresh = *std::max_element(refreshes.begin(), refreshes.end());
    std::printf("keystroke: median %.2f ms, worst %.2f ms (budget 8 ms)\n", median(keystrokes), worstKey);
    std::printf("stopped-total refresh: median %.2f ms, worst %.2f ms (budget 50 ms)\n", median(refreshes),
        worstRefresh);
    return median(keystrokes) < 8 && median(refreshes) < 50 ? 0 : 1;
}
