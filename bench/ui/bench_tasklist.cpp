// The task list's search rebuild over 5 000 tasks (with projects, clients and notes) and 50 000
// finished entries: from the query to the updated rows, for each prefix of a typed query. Each
// rebuild is paired with a plain case-insensitive substring scan of the same four fields of the same
// tasks, the least any search can do, and the median of the ratios is printed. Budget: 8 ms.
#include "bench/support/LargeTaskStore.h"
#include "bench/support/Median.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/TableRow.h"

#include "backend/AuthTestHarness.h"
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
#include "tracking/views/tasklist/TaskListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString typed = u"client 12 design"_s;

std::vector<double> ratios;
std::vector<double> bareMilliseconds;

struct Fixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    ManualClock clock {QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    NotificationCenter notifications;
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    std::unique_ptr<TimerEngine> engine;
    // The list shows the signed-in user's tasks: a session against the local backend.
    AuthTestHarness auth;
    std::unique_ptr<TaskListModel> list;

    Fixture()
    {
        ModelContext &context = container->mainContext();
        const QString ann = auth.createUser(u"ann@example.com"_s);
        const QUuid user = QUuid::fromString(ann);
        const QUuid workspace = QUuid::fromString(auth.createWorkspace(ann, u"Studio"_s));
        auth.signIn(u"ann@example.com"_s);
        LargeTaskStore::fill(context, clock.now(), user, workspace);
        TimerEnvironment environment;
        environment.settings = &settings;
        environment.clock = &clock;
        environment.notifications = &notifications;
        engine = std::make_unique<TimerEngine>(context, environment);
        list = std::make_unique<TaskListModel>(engine.get(), &auth.controller());
    }

    /// The least a search does: a case-insensitive substring test of the same four fields.
    qsizetype bareScan(const QString &query) const
    {
        qsizetype matches = 0;
        for (const TaskItem *task : container->mainContext().fetch<TaskItem>()) {
            const Project *project = task->project();
            const Client *owner = project ? project->client() : nullptr;
            if (task->name().contains(query, Qt::CaseInsensitive)
                || (project && project->name().contains(query, Qt::CaseInsensitive))
                || (owner && owner->name().contains(query, Qt::CaseInsensitive))
                || task->note().value_or(QString()).contains(query, Qt::CaseInsensitive))
                ++matches;
        }
        return matches;
    }
};

void searchRebuild(benchmark::State &state)
{
    Fixture f;
    f.list->appeared();
    QElapsedTimer timer;
    qsizetype sink = 0;
    int length = 0;
    for (auto _ : state) {
        length = length % int(typed.size()) + 1;
        const QString query = typed.left(length);
        timer.start();
        sink += f.bareScan(query);
        const qint64 bare = timer.nsecsElapsed();
        bareMilliseconds.push_back(double(bare) / 1e6);
        timer.restart();
        f.list->setLocalSearchText(query);
        f.list->rebuildDisplayedTasks();
        const qint64 rebuild = timer.nsecsElapsed();
        if (f.list->displayedCount() == 0)
            state.SkipWithError("the list shows no task");
        sink += f.list->displayedCount();
        state.SetIterationTime(double(rebuild) / 1e9);
        ratios.push_back(double(rebuild) / double(std::max<qint64>(bare, 1)));
    }
    benchmark::DoNotOptimize(sink);
}

} // namespace

BENCHMARK(searchRebuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(64);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*.info=false"_s);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::sort(ratios.begin(), ratios.end());
    for (const auto &[name, seconds] : reporter.seconds) {
        std::printf("%s: %.2f ms per rebuild, %.2f x a bare substring scan of the same fields (median of "
                    "pairs; budget 8 ms)\n",
            name.c_str(), seconds * 1000, ratios.empty() ? 0.0 : ratios[ratios.size() / 2]);
        if (!ratios.empty())
            printTableRow("rebuild the task list's search over 5 000 tasks", figure(seconds * 1000, 1, "ms"),
                figure(median(bareMilliseconds), 1, "ms") + " (a bare scan)", times(median(ratios)),
                "under 8 ms");
    }
    benchmark::Shutdown();
    return 0;
}
