#pragma once

#include "streamdeck/StreamDeckSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class ModelContext;
class TaskItem;
class TimeEntry;
class TimerEngine;

/// What each composition adds to a period's base.
enum class RunningDelta {
    None,
    /// The running entry's seconds the last server totals cannot hold.
    ServerGap,
    /// The running entry's seconds since its start.
    Elapsed,
};

struct PeriodBase {
    double base = 0;
    RunningDelta delta = RunningDelta::None;
    /// Seconds tracked in the previous period up to the same point.
    double previous = 0;
};

/// The slowly changing part of a snapshot: the recent tasks, and per period the tracked time
/// without the live part of the running timer. Rebuilt when its key changes.
struct SnapshotBase {
    QList<TaskSnapshot> tasks;
    std::optional<qsizetype> runningIndex;
    /// The tasks' JSON, all but the running task's seconds: the part of the file that holds still.
    std::optional<SnapshotTasksText> tasksText;
    std::optional<QUuid> runningTaskId;
    PeriodBase today;
    PeriodBase week;
    PeriodBase month;
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
    QDateTime dayStart;
    qint64 weekStartDay = 1;

    /// The five fields under which a base is reused.
    bool hasKey(const std::optional<QUuid> &runningTask, const std::optional<QUuid> &user,
        const std::optional<QUuid> &workspace, const QDateTime &day, qint64 weekStart) const
    {
        return runningTaskId == runningTask && userId == user && workspaceId == workspace && dayStart == day
            && weekStartDay == weekStart;
    }
};

/// What the base reads of the timer engine.
struct SnapshotTimerReading {
    /// The running entry, while one runs.
    const TimeEntry *runningEntry = nullptr;
    double serverTodayTotal = 0;
    double serverWeekTotal = 0;
    double serverMonthTotal = 0;

    static SnapshotTimerReading of(const TimerEngine &timer);
};

struct SnapshotBaseRequest {
    std::optional<QUuid> runningTaskId;
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
    QDateTime now;
    /// 1: weeks start on Monday; any other value: on Sunday.
    qint64 weekStartDay = 1;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

/// Builds a base from two store fetches (recent tasks, entries since the previous month began)
/// and the timer's reading. Never fails: a failed fetch counts as no records.
SnapshotBase buildSnapshotBase(
    const ModelContext &context, const SnapshotTimerReading &timer, const SnapshotBaseRequest &request);

/// One task as the file shows it, without elapsed seconds.
TaskSnapshot makeTaskSnapshot(const TaskItem &task, const std::optional<QUuid> &runningTaskId);
/// "Client · Project", each part only when present and not empty; none when neither is.
std::optional<QString> taskLineage(const TaskItem &task);
