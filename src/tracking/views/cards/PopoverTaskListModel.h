#pragma once

#include "platform/store/ModelRef.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

class TaskItem;
class TimerEngine;

/// The popover's rows, one per task of the snapshot. A new snapshot changes rows in place
/// (and inserts or removes at the end), so the view keeps its delegates and scroll position.
class PopoverTaskListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    /// Roles of a row:
    enum Role {
        TaskIdRole = Qt::UserRole + 1, ///< the task's id as text
        NameRole, ///< the task's name
        SubtitleRole, ///< "client · project", the project alone, or empty without a project
        ColorHexRole, ///< TaskItem::displayColorHex
        SelectedRole, ///< under the keyboard selection
        RunningRole, ///< the engine's running entry belongs to this task
        TimeTextRole, ///< "HH:MM" of the stopped total plus the running time
    };

    explicit PopoverTaskListModel(TimerEngine *engine, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setTasks(const std::vector<TaskItem *> &tasks);
    TaskItem *taskAt(int row) const;
    void setSelectedRow(int row);
    void setStoppedDurations(QHash<QUuid, double> durations);
    double stoppedDuration(const QUuid &taskId) const { return m_stoppedDurations.value(taskId, 0); }
    /// Tells the view the running row's time moved on.
    void refreshRunningTime();
    /// Tells the view every row's running state and time may have changed.
    void refreshTimes();

    /// "client · project", the project name, or empty when the task has no project.
    static QString subtitle(const TaskItem &task);
    /// Whether the engine's running entry belongs to `task`.
    static bool isTaskRunning(const TimerEngine &engine, const TaskItem &task);
    /// A row's own control: starts the task, or stops it while it runs.
    static void toggleTimer(TimerEngine &engine, TaskItem &task);

private:
    QPointer<TimerEngine> m_engine;
    std::vector<ModelRef<TaskItem>> m_rows;
    QHash<QUuid, double> m_stoppedDurations;
    int m_selectedRow = -1;
};
