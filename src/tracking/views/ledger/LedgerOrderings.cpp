#include "tracking/views/ledger/LedgerOrderings.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::StringLiterals;

void LedgerOrderings::sortEntriesLatestFirst(std::vector<TimeEntry *> &entries)
{
    // Keyed once: a year of entries is 50 000 of them, and comparing dates is not free.
    std::vector<std::pair<qint64, TimeEntry *>> keyed;
    keyed.reserve(entries.size());
    for (TimeEntry *entry : entries)
        keyed.emplace_back(entry->startedAt().toMSecsSinceEpoch(), entry);
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].second;
}

void LedgerOrderings::sortEventsLatestFirst(QList<CalendarEventSnapshot> &events)
{
    std::stable_sort(
        events.begin(), events.end(), [](const CalendarEventSnapshot &a, const CalendarEventSnapshot &b) {
            return a.startDate > b.startDate;
        });
}

void LedgerOrderings::sortDays(std::vector<QDateTime> &days)
{
    std::stable_sort(days.begin(), days.end());
}

void LedgerOrderings::sortTasksByLastUsed(std::vector<TaskItem *> &tasks)
{
    std::stable_sort(tasks.begin(), tasks.end(),
        [](const TaskItem *a, const TaskItem *b) { return a->lastUsedAt() > b->lastUsedAt(); });
}

QString LedgerOrderings::projectLabel(const Project &project)
{
    if (const Client *client = project.client())
        return client->name() + u" / "_s + project.name();
    return project.name();
}

void LedgerOrderings::sortProjectsByLabel(std::vector<Project *> &projects)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(projects.begin(), projects.end(), [&collator](const Project *a, const Project *b) {
        return collator.compare(projectLabel(*a), projectLabel(*b)) < 0;
    });
}

void LedgerOrderings::removeEntry(std::vector<TimeEntry *> &entries, const QUuid &id)
{
    std::erase_if(entries, [&id](const TimeEntry *entry) { return entry->id() == id; });
}
