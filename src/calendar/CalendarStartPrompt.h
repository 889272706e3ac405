#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "platform/store/ModelRef.h"

#include <QPointer>
#include <QString>
#include <QUuid>

class Project;
class TaskItem;

/// An offer to track one calendar event; prompts for the same event share their `id`.
struct CalendarStartPrompt {
    QString id;
    CalendarEventSnapshot event;
    /// The event's title, "Meeting" when it is empty.
    QString title;
    QString note;

    /// The suggestions stay valid while the prompt waits: one deleted meanwhile reads as none.
    TaskItem *suggestedTask() const;
    Project *suggestedProject() const;
    void setSuggestedTask(TaskItem *task);
    void setSuggestedProject(Project *project);

private:
    ModelRef<TaskItem> m_suggestedTask;
    ModelRef<Project> m_suggestedProject;
};

/// How a tracking sheet was opened: by a meeting start, or by the person from a proposal row.
enum class CalendarPromptSource { Automatic, Manual };

/// An entry waiting for the person to confirm its deletion.
struct LedgerEntryDeletionRequest {
    QUuid id;
    /// The entry's task name, "Untitled" without a task.
    QString taskName;
};
