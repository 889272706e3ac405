#include "calendar/CalendarOrderings.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::StringLiterals;

void CalendarOrderings::sortTasksByLastUsed(std::vector<TaskItem *> &tasks)
{
    std::stable_sort(tasks.begin(), tasks.end(),
        [](const TaskItem *a, const TaskItem *b) { return a->lastUsedAt() > b->lastUsedAt(); });
}

QString CalendarOrderings::projectLabel(const Project &project)
{
    if (const Client *client = project.client())
        return client->name() + u" / "_s + project.name();
    return project.name();
}

void CalendarOrderings::sortProjectsByLabel(std::vector<Project *> &projects)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(projects.begin(), projects.end(), [&collator](const Project *a, const Project *b) {
        return collator.compare(projectLabel(*a), projectLabel(*b)) < 0;
    });
}
