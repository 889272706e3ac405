#include "tracking/views/palette/CommandPaletteActionEntry.h"

#include "models/Client.h"

using namespace Qt::StringLiterals;

namespace {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

CommandPaletteActionEntry CommandPaletteActionEntry::forTask(Kind kind, TaskItem &task)
{
    CommandPaletteActionEntry action;
    action.kind = kind;
    action.task = ModelRef<TaskItem>(&task);
    action.taskId = task.id();
    return action;
}

CommandPaletteActionEntry CommandPaletteActionEntry::taskLink(
    Kind kind, TaskItem &task, WorkManagementProvider provider, const QUrl &url)
{
    CommandPaletteActionEntry action = forTask(kind, task);
    action.provider = provider;
    action.url = url;
    return action;
}

CommandPaletteActionEntry CommandPaletteActionEntry::forItem(
    Kind kind, const CommandPaletteExternalWorkItem &item, const QUrl &url)
{
    CommandPaletteActionEntry action;
    action.kind = kind;
    action.item = item;
    action.provider = item.provider;
    action.url = url;
    return action;
}

CommandPaletteActionEntry CommandPaletteActionEntry::link(
    const CommandPaletteExternalWorkItem &item, bool startTimer)
{
    CommandPaletteActionEntry action = forItem(Kind::LinkExternalProject, item);
    action.startTimer = startTimer;
    return action;
}

CommandPaletteActionEntry CommandPaletteActionEntry::openProject(Project &project)
{
    CommandPaletteActionEntry action;
    action.kind = Kind::OpenVeltoProject;
    action.project = ModelRef<Project>(&project);
    action.projectId = project.id();
    return action;
}

QString CommandPaletteActionEntry::id() const
{
    const QString raw = CommandPaletteExternalWorkItem::rawValue(provider);
    const QString issueId = item ? item->issue.id : QString();
    const QString taskPart = uuidText(taskId);
    switch (kind) {
    case Kind::StartTask:
        return u"start-task-"_s + taskPart;
    case Kind::StopTimer:
        return u"stop-timer-"_s + taskPart;
    case Kind::OpenTaskExternal:
        return u"open-task-external-"_s + raw + u'-' + taskPart;
    case Kind::CopyTaskExternalURL:
        return u"copy-task-external-"_s + raw + u'-' + taskPart;
    case Kind::FindExternalWork:
        return u"find-external-"_s + taskPart;
    case Kind::StartExternalWork:
        return u"start-external-"_s + raw + u'-' + issueId;
    case Kind::ImportExternalWork:
        return u"import-external-"_s + raw + u'-' + issueId;
    case Kind::OpenExternalWork:
        return u"open-external-"_s + raw + u'-' + issueId;
    case Kind::CopyExternalWorkURL:
        return u"copy-external-url-"_s + raw + u'-' + issueId;
    case Kind::LinkExternalProject:
        return u"link-external-project-"_s + (startTimer ? u"start"_s : u"import"_s) + u'-' + raw + u'-'
            + issueId;
    case Kind::OpenVeltoProject:
        return u"open-project-"_s + uuidText(projectId);
    }
    return {};
}

QString CommandPaletteActionEntry::title() const
{
    const QString name = CommandPaletteExternalWorkItem::displayName(provider);
    switch (kind) {
    case Kind::StartTask:
    case Kind::StartExternalWork:
        return u"Start Timer"_s;
    case Kind::StopTimer:
        return u"Stop Timer"_s;
    case Kind::OpenTaskExternal:
    case Kind::OpenExternalWork:
        return u"Open in "_s + name;
    case Kind::CopyTaskExternalURL:
        return u"Copy "_s + name + u" Task URL"_s;
    case Kind::FindExternalWork:
        return u"Find External Work"_s;
    case Kind::ImportExternalWork:
        return u"Import Task"_s;
    case Kind::CopyExternalWorkURL:
        return u"Copy External Task URL"_s;
    case Kind::LinkExternalProject:
        return startTimer ? u"Choose Project & Start Timer"_s : u"Choose Project & Import"_s;
    case Kind::OpenVeltoProject:
        return u"Open Velto Project"_s;
    }
    return {};
}

std::optional<QString> CommandPaletteActionEntry::subtitle() const
{
    const QString name = CommandPaletteExternalWorkItem::displayName(provider);
    const std::optional<QString> itemProject = item ? item->projectName() : std::nullopt;
    switch (kind) {
    case Kind::StartTask:
    case Kind::StopTimer: {
        const TaskItem *t = task.get();
        if (!t || !t->project())
            return std::nullopt;
        return projectPath(*t->project());
    }
    case Kind::OpenTaskExternal:
        return u"Open the linked source task"_s;
    case Kind::CopyTaskExternalURL:
    case Kind::CopyExternalWorkURL:
        return u"Copy the "_s + name + u" task link"_s;
    case Kind::FindExternalWork:
        return u"Search Asana and Linear for a matching source task"_s;
    case Kind::StartExternalWork:
        return u"Import or update the linked Velto task, then start the timer"_s;
    case Kind::ImportExternalWork:
        return u"Import or update the linked Velto task without starting a timer"_s;
    case Kind::OpenExternalWork:
        return itemProject.value_or(name);
    case Kind::LinkExternalProject:
        return itemProject.value_or(u"Map this source project first"_s);
    case Kind::OpenVeltoProject:
        if (const Project *p = project.get())
            return projectPath(*p);
        return std::nullopt;
    }
    return std::nullopt;
}

QString CommandPaletteActionEntry::icon() const
{
    switch (kind) {
    case Kind::StartTask:
    case Kind::StartExternalWork:
        return u"check-circle"_s;
    case Kind::StopTimer:
        return u"pause"_s;
    case Kind::OpenTaskExternal:
    case Kind::FindExternalWork:
    case Kind::OpenExternalWork:
    case Kind::LinkExternalProject:
        return u"link"_s;
    case Kind::CopyTaskExternalURL:
    case Kind::CopyExternalWorkURL:
        return u"copy"_s;
    case Kind::ImportExternalWork:
        return u"tray"_s;
    case Kind::OpenVeltoProject:
        return u"folder"_s;
    }
    return {};
}

QString CommandPaletteActionEntry::tint() const
{
    switch (kind) {
    case Kind::StartTask:
    case Kind::StartExternalWork:
        return u"green"_s;
    case Kind::StopTimer: {
        const TaskItem *t = task.get();
        return t ? t->displayColorHex() : u"#007AFF"_s;
    }
    case Kind::OpenTaskExternal:
    case Kind::CopyTaskExternalURL:
    case Kind::OpenExternalWork:
    case Kind::CopyExternalWorkURL:
    case Kind::LinkExternalProject:
        return providerTint(provider);
    case Kind::FindExternalWork:
    case Kind::ImportExternalWork:
        return u"accent"_s;
    case Kind::OpenVeltoProject:
        return u"blue"_s;
    }
    return u"accent"_s;
}

QString CommandPaletteActionEntry::projectPath(const Project &project)
{
    if (const Client *client = project.client())
        return client->name() + u" · "_s + project.name();
    return project.name();
}

QString CommandPaletteActionEntry::providerTint(WorkManagementProvider provider)
{
    return provider == WorkManagementProvider::Asana ? u"pink"_s : u"purple"_s;
}
