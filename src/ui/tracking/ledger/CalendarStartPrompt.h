#pragma once

#include "calendar/CalendarEventSnapshot.h"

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
    TaskItem *suggestedTask = nullptr;
    Project *suggestedProject = nullptr;
    QString note;
};

/// How a tracking sheet was opened: by a meeting start, or by the person from a proposal row.
enum class CalendarPromptSource { Automatic, Manual };

/// An entry waiting for the person to confirm its deletion.
struct LedgerEntryDeletionRequest {
    QUuid id;
    /// The entry's task name, "Untitled" without a task.
    QString taskName;
};
