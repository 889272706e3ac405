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
/// Its bodies live in TimerFixture.cpp, compiled once for the many tests built on it.
struct TimerFixture {
    static QDateTime startTime();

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
    void openStore(bool onDisk = false);
    /// Opens that file as a launch does: the entries of the last weeks first, the older ones on a
    /// reading thread, taken in on a later turn of the event loop.
    void openStoreAsALaunch();

    ModelContext &context() { return container->mainContext(); }

    TimerEnvironment environment();

    TimerEngine &makeEngine();

    /// Destroys the engine and the store, as quitting does.
    void quit();

    TaskItem *addTask(const QString &name, bool billable = true, Project *project = nullptr);

    /// Lets wall and monotonic time pass and the event loop run what became due.
    void advance(double seconds);

    static void settle();

    std::vector<TimeEntry *> entries();
};
