#pragma once

#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "notifications/NotificationService.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/idle/ManualIdleTimeSource.h"
#include "platform/notifications/ManualUserNotificationCenter.h"
#include "platform/power/PowerEvents.h"
#include "platform/power/RecordingActivityAssertion.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// A timer engine over a real store (in memory, or a file that survives a "restart"), with the
/// controllable clock, idle source, sleep and wake, activity hold and notification centre.
struct TimerFixture {
    static QDateTime startTime() { return QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()); }

    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    ManualClock clock {startTime()};
    NotificationCenter notifications;
    RecordingActivityAssertion assertion;
    ManualIdleTimeSource idle;
    ManualPowerEvents power;
    ManualUserNotificationCenter userNotifications {&clock};
    NotificationService notificationService {&userNotifications, &clock};
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<TimerEngine> engine;
    QStringList saves;

    /// Opens the store: in memory, or the file "store.sqlite" in the fixture's folder.
    void openStore(bool onDisk = false)
    {
        container = ModelContainer::open(onDisk
                ? StoreConfiguration::file(dir.filePath(QStringLiteral("store.sqlite")))
                : StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
    }

    ModelContext &context() { return container->mainContext(); }

    TimerEnvironment environment()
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

    TimerEngine &makeEngine()
    {
        if (!container)
            openStore();
        engine = std::make_unique<TimerEngine>(context(), environment());
        QObject::connect(
            engine.get(), &TimerEngine::saved, [this](const QString &reason) { saves.append(reason); });
        return *engine;
    }

    /// Destroys the engine and the store, as quitting does.
    void quit()
    {
        engine.reset();
        container.reset();
        QCoreApplication::processEvents();
    }

    TaskItem *addTask(const QString &name, bool billable = true, Project *project = nullptr)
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

    /// Lets wall and monotonic time pass and the event loop run what became due.
    void advance(double seconds)
    {
        clock.advance(qint64(seconds * 1000.0));
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(1);
        }
    }

    std::vector<TimeEntry *> entries() { return context().fetch<TimeEntry>(); }
};
