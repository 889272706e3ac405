#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "platform/foundation/Decimal.h"

#include <QObject>
#include <QPointer>

#include <optional>

class CalendarMatcher;
class Project;
class TaskItem;
class TaxonomySyncService;
class TimeEntry;
class TimerEngine;

/// What tracking a calendar event writes: the task made from it, the finished entry that covers
/// it, and the check that keeps one event from being tracked twice. Signed in, both reach the
/// backend: the task through the taxonomy sync, then the entry with the task's backend id.
class CalendarEventTracker : public QObject {
    Q_OBJECT

public:
    CalendarEventTracker(TimerEngine &engine, CalendarMatcher &matcher, QObject *parent = nullptr);

    /// Writes of tasks and entries go to the backend only while set and signed in.
    void setTaxonomySync(TaxonomySyncService *taxonomy);
    void setSignedIn(bool signedIn) { m_signedIn = signedIn; }
    void setWorkspaceId(const std::optional<QUuid> &workspaceId) { m_workspaceId = workspaceId; }

    /// "Calendar: <title or Meeting>", then " • <location>" when the trimmed location is not empty.
    static QString calendarDefaultNote(const CalendarEventSnapshot &event);
    /// The project's rate, else its client's, else the "defaultHourlyRate" setting above 0.
    std::optional<Decimal> calendarDefaultRate(const Project *project) const;
    /// Whether an entry of the user started within 300 s of the event and has the task's backend
    /// id or, with a note, exactly this note.
    bool hasTrackedCalendarEvent(
        const CalendarEventSnapshot &event, const TaskItem *task, const QString &note) const;

    /// A new task for the event, saved here only: `writeTaskThrough` or the scheduled entry's
    /// upload writes it to the backend.
    TaskItem *createCalendarTask(
        const CalendarEventSnapshot &event, const QString &taskName, Project *project, const QString &note);
    /// A finished entry over the event's times, its duration rounded up to the rounding step. Posts
    /// "timeEntriesChanged"; signed in, pushes the entry once its task is on the backend. Null when
    /// the event is tracked already.
    TimeEntry *insertScheduledEntry(const CalendarEventSnapshot &event, TaskItem &task, const QString &note);

    /// Signed in, writes a task that has no backend row yet to the backend, then uploads the
    /// running entry again so it carries the task.
    void writeTaskThrough(TaskItem &task);

private:
    /// Starts the task's backend write; the entry's push, when given, follows it.
    void writeThrough(TaskItem &task, TimeEntry *entry);

    TimerEngine &m_engine;
    CalendarMatcher &m_matcher;
    QPointer<TaxonomySyncService> m_taxonomy;
    std::optional<QUuid> m_workspaceId;
    bool m_signedIn = false;
};
