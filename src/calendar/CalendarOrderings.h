#pragma once

#include <QString>

#include <vector>

class Project;
class TaskItem;

/// The orders of the task and project choices offered for a meeting. Every one is a stable sort on
/// a single key, so equal elements keep the order they were handed over in.
namespace CalendarOrderings {

/// By `lastUsedAt`, most recent first.
void sortTasksByLastUsed(std::vector<TaskItem *> &tasks);
/// "<client> / <project>", or the project's name alone without a client.
QString projectLabel(const Project &project);
/// By `projectLabel`, ascending, case-insensitively in the person's locale.
void sortProjectsByLabel(std::vector<Project *> &projects);

} // namespace CalendarOrderings
