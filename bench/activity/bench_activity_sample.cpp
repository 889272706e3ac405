// One opening sample of activity capture in a large store on disk: 100 000 entries, 2 000 tasks,
// 500 rules and 30 000 captured sessions. The window in front changes before every sample, so each
// one closes a session, opens the next with its kind of work and task suggestion, and saves.
// Budget: 15 ms (a tenth of 1 % of a core at one sample every 15 s).
#include "activity/ActivityContextService.h"
#include "app/StoreModels.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/frontmost/ControllableFrontmostLayer.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.info=false\n*.debug=false"_s);
    QTemporaryDir dir;
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    const QDateTime start(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());
    {
        auto container = ModelContainer::open(
            StoreConfiguration::file(dir.filePath(u"store.sqlite"_s)), storeModelTypes());
        ModelContext &context = container->mainContext();
        std::vector<TaskItem *> tasks;
        for (int i = 0; i < 2000; ++i) {
            tasks.push_back(context.insert(TaskItem::make({.workspaceId = workspace,
                .userId = user,
                .name = u"Task %1 design review api"_s.arg(i),
                .lastUsedAt = start.addSecs(-i * 600)})));
        }
        for (int i = 0; i < 100000; ++i) {
            context.insert(TimeEntry::make({.startedAt = start.addSecs(-qint64(i) * 900),
                .endedAt = start.addSecs(-qint64(i) * 900 + 600),
                .task = tasks[size_t(i % 2000)],
                .userId = user,
                .workspaceId = workspace}));
        }
        for (int i = 0; i < 500; ++i) {
            context.insert(ActivityRule::make({.userId = user,
                .workspaceId = workspace,
                .matchKind = i % 2 ? ActivityRuleMatchKind::Domain : ActivityRuleMatchKind::WindowTitle,
                .pattern = u"pattern-%1"_s.arg(i),
                .learnedWorkType = ActivityWorkType::Writing,
                .task = tasks[size_t(i * 4)]}));
        }
        for (int i = 0; i < 30000; ++i) {
            context.insert(ActivitySession::make({.userId = user,
                .workspaceId = workspace,
                .startedAt = start.addSecs(-qint64(i) * 60),
                .endedAt = start.addSecs(-qint64(i) * 60 + 50),
                .appName = u"App"_s,
                .bundleIdentifier = u"org.app"_s,
                .createdAt = start,
                .updatedAt = start}));
        }
        context.save(u"seed"_s);
    }

    auto container
        = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"store.sqlite"_s)), storeModelTypes());
    ModelContext &context = container->mainContext();
    Settings settings(dir.filePath(u"settings.ini"_s));
    settings.setValue(u"activityContextEnabled"_s, true);
    ManualClock clock(start);
    ControllableFrontmostLayer layer;
    ActivityContextService service(context, &layer, &settings, &clock);
    service.setScope(user, workspace);
    TimeEntry *running = context.insert(TimeEntry::make({.startedAt = start,
        .task = context.fetch<TaskItem>().front(),
        .userId = user,
        .workspaceId = workspace}));
    context.save(u"running"_s);
    layer.setWindow(FrontmostWindow {u"Editor"_s, u"org.editor"_s, u"start"_s, std::nullopt}, false);
    service.start(*running);

    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        clock.advance(16000);
        layer.setWindow(FrontmostWindow {u"Browser"_s, u"org.browser"_s,
                            u"Design review %1 - docs.example.com"_s.arg(i), std::nullopt},
            false);
        QElapsedTimer timer;
        timer.start();
        service.sample(ActivityContextService::SampleReason::Poll);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("VELTO_BENCH_PARTS")) {
            running->setNote(u"touch %1"_s.arg(i));
            timer.restart();
            context.save(u"one row"_s);
            const double saveMs = double(timer.nsecsElapsed()) / 1e6;
            std::printf("sample %.2f ms (saving one changed row alone: %.2f ms)\n", times.back(), saveMs);
        }
    }
    service.stop();
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("opening sample: median %.2f ms, worst %.2f ms (budget 15 ms)\n", median, times.back());
    return median < 15.0 ? 0 : 1;
}
