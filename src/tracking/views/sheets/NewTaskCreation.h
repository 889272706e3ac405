#pragma once

#include "platform/store/ModelRef.h"
#include "tracking/views/sheets/NewTaskForm.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

Q_DECLARE_LOGGING_CATEGORY(lcNewTaskSheet)

class Clock;
class ModelContext;
class TaskItem;
class TaxonomySyncService;

/// Turns the described task into a local task and writes it through to the backend. A write that
/// failed leaves its task behind; the next attempt writes that same task again with the form's
/// current values, so a retry never leaves a second local task.
class NewTaskCreation {
public:
    /// The values of the task to write, taken from the form.
    struct Values {
        QString name; ///< already trimmed
        QString note;
        QString colorHex;
        std::optional<EstimateCategory> stage;
        Project *project = nullptr;
        std::optional<QUuid> workspaceId;
        std::optional<QUuid> userId;
    };

    NewTaskCreation(ModelContext &context, const Clock &clock);

    /// The task to write: the failed attempt's, updated to `values`, or a new one inserted into the
    /// context (not saved).
    TaskItem *prepare(const Values &values);
    /// Writes the task; answers the error's message when the write failed. The task is kept
    /// either way. Touches no creation object, so it may outlive the sheet that started it.
    static QCoro::Task<std::optional<QString>> write(
        QPointer<TaxonomySyncService> taxonomy, ModelRef<TaskItem> task);
    /// The outcome of a write: a failed task is the one the next attempt writes again.
    void finished(const ModelRef<TaskItem> &task, bool failed)
    {
        m_failedTask = failed ? task : ModelRef<TaskItem> {};
    }

private:
    ModelContext &m_context;
    const Clock &m_clock;
    ModelRef<TaskItem> m_failedTask;
};
