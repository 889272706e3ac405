#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "calendar/CalendarMatchIndex.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class BackgroundTask;
class CalendarTaskCorrectionStore;
class ModelContext;
class Project;
class TaskItem;

/// Suggests the task and project a calendar event belongs to: a remembered correction first, else
/// the best score against an index of the tasks' and projects' texts. The index is rebuilt off the
/// main thread on copies whenever those texts change; until a build lands the previous one is used.
class CalendarMatcher : public QObject {
    Q_OBJECT

public:
    CalendarMatcher(
        ModelContext &context, CalendarTaskCorrectionStore &corrections, QObject *parent = nullptr);

    void setScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);

    /// Rebuilds the index in the background when a task's or project's texts changed.
    void refreshCalendarMatchIndex();
    /// Stops a build in progress; its result is never stored, so the next refresh builds again.
    void cancelIndexBuild();
    bool isBuildingIndex() const;

    /// Title, notes and location joined with single spaces, folded and lower-cased.
    static QString calendarMatchText(const CalendarEventSnapshot &event);
    TaskItem *correctedTask(const CalendarEventSnapshot &event) const;
    TaskItem *suggestTask(const CalendarEventSnapshot &event) const;
    Project *suggestProject(const CalendarEventSnapshot &event) const;
    /// Unarchived tasks in scope, most recently used first.
    std::vector<TaskItem *> calendarTaskChoices() const;
    /// Unarchived projects of the workspace (or of none), by "client / project" label.
    std::vector<Project *> calendarProjectChoices() const;
    /// The suggested task first, then the other choices.
    std::vector<TaskItem *> sheetTaskChoices(TaskItem *suggested) const;

    static QList<CalendarMatchSource> taskSources(const std::vector<TaskItem *> &tasks);
    static QList<CalendarMatchSource> projectSources(const std::vector<Project *> &projects);
    /// A digest that differs whenever the sources differ: ids, order, texts and weights.
    static QByteArray sourcesDigest(
        const QList<CalendarMatchSource> &tasks, const QList<CalendarMatchSource> &projects);

Q_SIGNALS:
    /// A build landed.
    void indexChanged();

private:
    std::vector<TaskItem *> tasksByLastUsed() const;
    std::vector<Project *> projectsByName() const;
    bool isTaskCandidate(const TaskItem &task) const;
    bool isProjectCandidate(const Project &project) const;
    /// Stops a build in progress without marking the sources stale; answers whether one was.
    bool stopIndexBuild();

    ModelContext &m_context;
    CalendarTaskCorrectionStore &m_corrections;
    std::optional<QUuid> m_workspaceId;
    std::optional<QUuid> m_userId;
    /// What the index held was built from, as a digest: the sources themselves are every task's
    /// texts again, and they are needed only to build.
    QByteArray m_sourcesDigest;
    /// The sources of the build just started, until it takes them.
    QList<CalendarMatchSource> m_buildTaskSources;
    QList<CalendarMatchSource> m_buildProjectSources;
    CalendarMatchIndex m_taskFields;
    CalendarMatchIndex m_projectFields;
    QPointer<BackgroundTask> m_indexBuild;
    /// A task, project or client was saved since the sources were last read: reading them sorts
    /// and copies every task's texts, too much for each save and each showing.
    bool m_sourcesStale = true;
};
