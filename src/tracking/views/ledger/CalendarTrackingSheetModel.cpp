#include "tracking/views/ledger/CalendarTrackingSheetModel.h"
#include "tracking/views/ledger/DayCardRules.h"

#include "calendar/CalendarMatcher.h"
#include "calendar/CalendarOrderings.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

CalendarTrackingSheetModel::CalendarTrackingSheetModel(TrackingLedgerModel &ledger, QObject *parent)
    : QObject(parent)
    , m_ledger(ledger)
{
    connect(&m_ledger, &TrackingLedgerModel::promptsChanged, this, &CalendarTrackingSheetModel::sync);
    connect(
        &m_tasks, &TaskOptionsModel::selectedTaskIdChanged, this, &CalendarTrackingSheetModel::formChanged);
}

void CalendarTrackingSheetModel::sync()
{
    const std::optional<CalendarStartPrompt> &automatic = m_ledger.calendarStartPrompt();
    const std::optional<CalendarStartPrompt> &manual = m_ledger.calendarClickPrompt();
    m_prompt = automatic ? automatic : manual;
    m_source = automatic ? CalendarPromptSource::Automatic : CalendarPromptSource::Manual;
    m_taskChoiceIds.clear();
    m_projectIds.clear();
    std::vector<TaskItem *> choices;
    if (m_prompt) {
        choices = m_ledger.matcher().sheetTaskChoices(m_prompt->suggestedTask());
        for (const TaskItem *task : choices)
            m_taskChoiceIds.push_back(task->id());
        for (const Project *project : m_ledger.matcher().calendarProjectChoices())
            m_projectIds.push_back(project->id());
        m_newTaskMode = !m_prompt->suggestedTask();
        m_selectedTaskId = m_prompt->suggestedTask() ? m_prompt->suggestedTask()->id() : QUuid();
        m_selectedProjectId = m_prompt->suggestedProject() ? m_prompt->suggestedProject()->id() : QUuid();
        m_taskName = m_prompt->title;
        m_note = m_prompt->note;
    }
    m_tasks.setTasks(choices);
    m_tasks.setSearch(QString());
    m_tasks.setSelectedTaskId(selectedTask() ? selectedTask()->id() : QUuid());
    Q_EMIT promptChanged();
    Q_EMIT formChanged();
}

QString CalendarTrackingSheetModel::heading() const
{
    return isAutomatic() ? u"Meeting is starting"_s : u"Start from calendar"_s;
}

QString CalendarTrackingSheetModel::headerIcon() const
{
    return isAutomatic() ? u"calendar"_s : u"calendar-blank"_s;
}

QString CalendarTrackingSheetModel::title() const
{
    return m_prompt ? m_prompt->title : QString();
}

QString CalendarTrackingSheetModel::timeRangeText() const
{
    if (!m_prompt)
        return {};
    const QLocale locale;
    const QString format = DayCardRules::hourMinuteFormat(locale);
    const QTimeZone &zone = m_ledger.timeZone();
    return locale.toString(m_prompt->event.startDate.toTimeZone(zone).time(), format) + u" – "_s
        + locale.toString(m_prompt->event.endDate.toTimeZone(zone).time(), format);
}

bool CalendarTrackingSheetModel::isTimerRunning() const
{
    return m_ledger.engine().isRunning();
}

QString CalendarTrackingSheetModel::warningText() const
{
    const TimeEntry *current = m_ledger.engine().currentEntry();
    const TaskItem *task = current ? current->task() : nullptr;
    return u"This will stop the current timer"_s + (task ? u" for \"%1\""_s.arg(task->name()) : QString())
        + u" and switch to this meeting."_s;
}

void CalendarTrackingSheetModel::setNewTaskMode(bool newTask)
{
    if (m_newTaskMode == newTask)
        return;
    m_newTaskMode = newTask;
    Q_EMIT formChanged();
}

void CalendarTrackingSheetModel::setTaskName(const QString &name)
{
    if (m_taskName == name)
        return;
    m_taskName = name;
    Q_EMIT formChanged();
}

void CalendarTrackingSheetModel::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT formChanged();
}

std::vector<Project *> CalendarTrackingSheetModel::projects() const
{
    std::vector<Project *> projects;
    for (const QUuid &id : m_projectIds) {
        if (Project *project = m_ledger.engine().modelContext().find<Project>(id))
            projects.push_back(project);
    }
    return projects;
}

QStringList CalendarTrackingSheetModel::projectLabels() const
{
    QStringList labels {u"No project"_s};
    for (const Project *project : projects())
        labels.append(CalendarOrderings::projectLabel(*project));
    return labels;
}

int CalendarTrackingSheetModel::projectIndex() const
{
    const std::vector<Project *> all = projects();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->id() == m_selectedProjectId)
            return int(i) + 1;
    }
    return 0;
}

void CalendarTrackingSheetModel::setProjectIndex(int index)
{
    const std::vector<Project *> all = projects();
    const QUuid id = index > 0 && size_t(index) <= all.size() ? all[size_t(index) - 1]->id() : QUuid();
    if (m_selectedProjectId == id)
        return;
    m_selectedProjectId = id;
    Q_EMIT formChanged();
}

QString CalendarTrackingSheetModel::matchedProjectText() const
{
    const Project *project = selectedProject();
    return project ? u"Velto matched this meeting to %1."_s.arg(CalendarOrderings::projectLabel(*project))
                   : QString();
}

TaskItem *CalendarTrackingSheetModel::selectedTask() const
{
    if (!m_prompt)
        return nullptr;
    const ModelContext &context = m_ledger.engine().modelContext();
    if (std::find(m_taskChoiceIds.begin(), m_taskChoiceIds.end(), m_selectedTaskId)
        != m_taskChoiceIds.end()) {
        if (TaskItem *task = context.find<TaskItem>(m_selectedTaskId))
            return task;
    }
    return m_prompt->suggestedTask();
}

Project *CalendarTrackingSheetModel::selectedProject() const
{
    if (!m_prompt || m_selectedProjectId.isNull())
        return nullptr;
    for (Project *project : projects()) {
        if (project->id() == m_selectedProjectId)
            return project;
    }
    return m_prompt->suggestedProject();
}

QString CalendarTrackingSheetModel::effectiveNote() const
{
    const QString trimmed = m_note.trimmed();
    return trimmed.isEmpty() && m_prompt ? m_prompt->note : trimmed;
}

bool CalendarTrackingSheetModel::canSubmit() const
{
    if (!m_prompt)
        return false;
    return m_newTaskMode ? !m_taskName.trimmed().isEmpty() : selectedTask() != nullptr;
}

QString CalendarTrackingSheetModel::primaryButtonTitle() const
{
    if (isTimerRunning())
        return u"Switch timer"_s;
    return m_newTaskMode ? u"Create & start"_s : u"Start timer"_s;
}

void CalendarTrackingSheetModel::chooseTask(const QString &taskId)
{
    m_selectedTaskId = QUuid::fromString(taskId);
    m_tasks.setSelectedTaskId(selectedTask() ? selectedTask()->id() : QUuid());
    Q_EMIT formChanged();
}

void CalendarTrackingSheetModel::submitPrimary()
{
    if (!canSubmit())
        return;
    const CalendarStartPrompt prompt = *m_prompt;
    if (m_newTaskMode)
        m_ledger.createTaskAndStart(prompt, m_taskName.trimmed(), selectedProject(), effectiveNote());
    else if (TaskItem *task = selectedTask())
        m_ledger.startExistingTask(prompt, *task, effectiveNote());
}

void CalendarTrackingSheetModel::addScheduledEntry()
{
    if (!canSubmit())
        return;
    const CalendarStartPrompt prompt = *m_prompt;
    if (m_newTaskMode)
        m_ledger.addScheduledEntry(prompt, nullptr, m_taskName.trimmed(), selectedProject(), effectiveNote());
    else
        m_ledger.addScheduledEntry(prompt, selectedTask(), prompt.title, selectedProject(), effectiveNote());
}

void CalendarTrackingSheetModel::cancel()
{
    m_ledger.cancelCalendarPrompt();
}
