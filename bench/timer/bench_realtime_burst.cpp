// 20 000 time-entry rows arriving live as realtime changes, against the pull merge of the same rows
// into a store of the same shape (2 000 tasks, on disk): time per row for each and the process's
// peak and resting memory after the burst. Usage: bench_realtime_burst [rows]
#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"
#include "timer/TimerEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 2000;
const QDateTime firstStart = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);

/// A line of /proc/self/status in MB ("VmHWM" the peak, "VmRSS" the resident size now).
double memoryMb(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

/// A store on disk with 2 000 tasks known to the server, and an engine signed in to it.
struct Device {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    ManualClock clock {QDateTime(QDate(2026, 3, 4), QTime(17, 0), Qt::UTC)};
    NotificationCenter notifications;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<TimerEngine> engine;
    std::vector<QUuid> taskIds;

    Device(const QUuid &user, const QUuid &workspace)
    {
        container = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"default.store"_s)),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        ModelContext &context = container->mainContext();
        for (int i = 0; i < taskCount; ++i) {
            TaskItem::Values values;
            values.name = u"Task %1"_s.arg(i);
            values.supabaseId = QUuid::createUuid();
            values.userId = user;
            values.workspaceId = workspace;
            taskIds.push_back(*context.insert(TaskItem::make(values))->supabaseId());
        }
        context.save(u"bench tasks"_s);
        TimerEnvironment environment;
        environment.settings = &settings;
        environment.clock = &clock;
        environment.notifications = &notifications;
        engine = std::make_unique<TimerEngine>(context, environment);
        engine->setCurrentUserId(user);
        engine->setCurrentWorkspaceId(workspace);
    }
};

QList<RemoteTimeEntryRow> makeRows(int count, const QUuid &user, const QUuid &workspace, const Device &device)
{
    QList<RemoteTimeEntryRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        RemoteTimeEntryRow row;
        row.id = QUuid::createUuid();
        row.userId = user;
        row.workspaceId = workspace;
        row.taskId = device.taskIds[size_t(i % taskCount)];
        row.startedAt = firstStart.addSecs(qint64(i) * 900);
        row.endedAt = row.startedAt.addSecs(600);
        row.durationSeconds = 600;
        row.roundingMinutes = 0;
        row.note = u"Entry %1"_s.arg(i);
        row.billingStatus = u"unbilled"_s;
        row.createdAt = row.startedAt;
        row.updatedAt = row.startedAt.addSecs(700);
        rows.append(row);
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.info=false"_s);
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();

    double realtimeMs = 0;
    double peakMb = 0;
    double afterMb = 0;
    const double restingMb = memoryMb("VmRSS");
    {
        Device device(user, workspace);
        const QList<RemoteTimeEntryRow> rows = makeRows(count, user, workspace, device);
        QElapsedTimer timer;
        timer.start();
        // As the socket hands them over: each change queued, the event loop running between them.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            device.engine->queueRealtimeChange(
                RemoteTimeEntryChange::upsert(rows[i]), device.engine->sessionScope());
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        while (device.engine->queuedRealtimeChanges() > 0)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        realtimeMs = double(timer.nsecsElapsed()) / 1e6;
        peakMb = memoryMb("VmHWM");
        afterMb = memoryMb("VmRSS");
        if (device.container->mainContext().fetchCount<TimeEntry>() != count)
            std::printf("realtime burst lost rows: %lld of %d stored\n",
                qlonglong(device.container->mainContext().fetchCount<TimeEntry>()), count);
    }

    double pullMs = 0;
    {
        Device device(user, workspace);
        const QList<RemoteTimeEntryRow> rows = makeRows(count, user, workspace, device);
        QElapsedTimer timer;
        timer.start();
        device.engine->applyPulledRows(rows, user);
        pullMs = double(timer.nsecsElapsed()) / 1e6;
    }

    std::printf("%d realtime changes: %.1f ms in all, %.3f ms per row; the pull merge of the same rows "
                "%.3f ms per row (realtime %.1f x the pull); memory at rest %.0f MB, peak %.0f MB, after "
                "the burst %.0f MB\n",
        count, realtimeMs, realtimeMs / count, pullMs / count, realtimeMs / std::max(pullMs, 0.001),
        restingMb, peakMb, afterMb);
    return 0;
}
