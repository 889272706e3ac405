#include "calendar/CalendarStartPrompt.h"

#include "models/Project.h"
#include "models/TaskItem.h"

TaskItem *CalendarStartPrompt::suggestedTask() const
{
    return m_suggestedTask.get();
}

Project *CalendarStartPrompt::suggestedProject() const
{
    return m_suggestedProject.get();
}

void CalendarStartPrompt::setSuggestedTask(TaskItem *task)
{
    m_suggestedTask = ModelRef<TaskItem>(task);
}

void CalendarStartPrompt::setSuggestedProject(Project *project)
{
    m_suggestedProject = ModelRef<Project>(project);
}
