#include "calendar/CalendarOrderings.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"

#include <QCollator>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

void CalendarOrderings::sortTasksByLastUsed(std::vector<TaskItem *> &tasks)
{
    // Each task's time read once, not at every comparison: comparing two dates costs more than the
    // sort's own work over 10 000 tasks. An invalid date goes last, as QDateTime orders it.
    std::vector<std::pair<qint64, TaskItem *>> keyed;
    keyed.reserve(tasks.size());
    for (TaskItem *task : tasks) {
        const QDateTime &used = task->lastUsedAt();
        keyed.emplace_back(
            used.isValid() ? used.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), task);
    }
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        tasks[i] = keyed[i].second;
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
