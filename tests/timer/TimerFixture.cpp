#include "TimerFixture.h"

#include "EventLoopWaits.h"

// The program's own store: every table it opens with.
#include "app/StoreModels.h"

QDateTime TimerFixture::startTime()
{
    return QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());
}

void TimerFixture::openStore(bool onDisk)
{
    container
        = ModelContainer::open(onDisk ? StoreConfiguration::file(dir.filePath(QStringLiteral("store.sqlite")))
                                      : StoreConfiguration::memory(),
            storeModelTypes());
}

void TimerFixture::openStoreAsALaunch()
{
    StoreConfiguration configuration = StoreConfiguration::file(dir.filePath(QStringLiteral("store.sqlite")));
    configuration.phases = launchLoadPhases(clock.now());
    configuration.phases->minimumRows = 0;
    container = ModelContainer::open(configuration, storeModelTypes());
}

TimerEnvironment TimerFixture::environment()
{
    TimerEnvironment env;
    env.settings = &settings;
    env.clock = &clock;
    env.notifications = &notifications;
    env.activityAssertion = &assertion;
    env.idleTimeSource = &idle;
    env.powerEvents = &power;
    env.notificationService = &notificationService;
    return env;
}

TimerEngine &TimerFixture::makeEngine()
{
    if (!container)
        openStore();
    engine = std::make_unique<TimerEngine>(context(), environment());
    QObject::connect(
        engine.get(), &TimerEngine::saved, [this](const QString &reason) { saves.append(reason); });
    return *engine;
}

void TimerFixture::quit()
{
    engine.reset();
    container.reset();
    QCoreApplication::processEvents();
}

TaskItem *TimerFixture::addTask(const QString &name, bool billable, Project *project)
{
    TaskItem::Values values;
    values.name = name;
    values.isBillable = billable;
    values.project = project;
    values.supabaseId = QUuid::createUuid();
    values.createdAt = clock.now();
    values.lastUsedAt = clock.now().addDays(-1);
    TaskItem *task = context().insert(TaskItem::make(values));
    context().save(QStringLiteral("test task"));
    return task;
}

void TimerFixture::advance(double seconds)
{
    clock.advance(qint64(seconds * 1000.0));
    settle();
}

void TimerFixture::settle()
{
    EventLoopWaits::runDueEvents(5);
}

std::vector<TimeEntry *> TimerFixture::entries()
{
    return context().fetch<TimeEntry>();
}
