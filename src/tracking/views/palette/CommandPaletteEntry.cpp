#include "tracking/views/palette/CommandPaletteEntry.h"

using namespace Qt::StringLiterals;

QString CommandPaletteEntry::uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

CommandPaletteEntry CommandPaletteEntry::section(const QString &title)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::Section;
    entry.sectionTitle = title;
    entry.id = u"section-"_s + title;
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::navigation(SidebarItem item)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::Navigation;
    entry.navigationItem = item;
    entry.id = u"navigation-"_s + SidebarItems::rawValue(item);
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::calendarEvent(const CalendarEventSnapshot &event)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::CalendarEvent;
    entry.event = event;
    entry.id = u"calendar-event-"_s + event.id;
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::runningTask(TaskItem &task, const QDateTime &startedAt)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::RunningTask;
    entry.task = ModelRef<TaskItem>(&task);
    entry.startedAt = startedAt;
    entry.id = u"running-task-"_s + uuidText(task.id());
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::recentTask(TaskItem &task)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::RecentTask;
    entry.task = ModelRef<TaskItem>(&task);
    entry.id = u"recent-task-"_s + uuidText(task.id());
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::foundTask(TaskItem &task)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::Task;
    entry.task = ModelRef<TaskItem>(&task);
    entry.id = u"task-"_s + uuidText(task.id());
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::externalItem(const CommandPaletteExternalWorkItem &item)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::ExternalWork;
    entry.externalWork = item;
    entry.id = u"external-"_s + item.id();
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::actionEntry(const CommandPaletteActionEntry &action)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::Action;
    entry.action = action;
    entry.id = u"action-"_s + action.id();
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::foundProject(::Project &project)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::Project;
    entry.project = ModelRef<::Project>(&project);
    entry.id = u"project-"_s + uuidText(project.id());
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::foundClient(::Client &client)
{
    CommandPaletteEntry entry;
    entry.kind = Kind::Client;
    entry.client = ModelRef<::Client>(&client);
    entry.id = u"client-"_s + uuidText(client.id());
    return entry;
}

CommandPaletteEntry CommandPaletteEntry::aiChat()
{
    CommandPaletteEntry entry;
    entry.kind = Kind::AiChat;
    entry.id = u"ai-chat"_s;
    return entry;
}

bool CommandPaletteEntry::isStale() const
{
    switch (kind) {
    case Kind::RunningTask:
    case Kind::RecentTask:
    case Kind::Task:
        return !task;
    case Kind::Project:
        return !project;
    case Kind::Client:
        return !client;
    case Kind::Action:
        if (!action->taskId.isNull() && !action->task)
            return true;
        return !action->projectId.isNull() && !action->project;
    default:
        return false;
    }
}
