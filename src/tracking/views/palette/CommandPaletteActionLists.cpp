#include "tracking/views/palette/CommandPaletteActionLists.h"

#include "platform/links/WebLink.h"
#include "tracking/views/palette/CommandPaletteExternalWork.h"

using namespace Qt::StringLiterals;
using ActionKind = CommandPaletteActionEntry::Kind;

namespace CommandPaletteActionLists {

namespace {

void appendTaskRows(CommandPaletteEntries &list, TaskItem &task, bool running)
{
    list.append(CommandPaletteEntry::section(u"Actions for "_s + task.name()));
    list.append(CommandPaletteEntry::actionEntry(
        CommandPaletteActionEntry::forTask(running ? ActionKind::StopTimer : ActionKind::StartTask, task)));
    if (const std::optional<ExternalLink> link = importedExternalLink(task)) {
        list.append(CommandPaletteEntry::actionEntry(CommandPaletteActionEntry::taskLink(
            ActionKind::OpenTaskExternal, task, link->provider, link->url)));
        list.append(CommandPaletteEntry::actionEntry(CommandPaletteActionEntry::taskLink(
            ActionKind::CopyTaskExternalURL, task, link->provider, link->url)));
    } else if (!running) {
        list.append(CommandPaletteEntry::actionEntry(
            CommandPaletteActionEntry::forTask(ActionKind::FindExternalWork, task)));
    }
    if (Project *project = task.project())
        list.append(CommandPaletteEntry::actionEntry(CommandPaletteActionEntry::openProject(*project)));
}

void appendItemRows(CommandPaletteEntries &list, const CommandPaletteExternalWorkItem &item,
    const CommandPaletteListInputs &in)
{
    list.append(CommandPaletteEntry::section(u"Actions for "_s + item.displayTitle()));
    Project *local = nullptr;
    if (const std::optional<WorkManagementProjectLink> link
        = CommandPaletteExternalWork::projectLink(item, in.links);
        link && in.localProject) {
        local = in.localProject(link->veltoProjectId);
    }
    if (local) {
        list.append(CommandPaletteEntry::actionEntry(
            CommandPaletteActionEntry::forItem(ActionKind::StartExternalWork, item)));
        list.append(CommandPaletteEntry::actionEntry(
            CommandPaletteActionEntry::forItem(ActionKind::ImportExternalWork, item)));
    } else {
        list.append(CommandPaletteEntry::actionEntry(CommandPaletteActionEntry::link(item, true)));
        list.append(CommandPaletteEntry::actionEntry(CommandPaletteActionEntry::link(item, false)));
    }
    if (item.issue.url) {
        if (const std::optional<QUrl> url = WebLink::fromText(*item.issue.url)) {
            list.append(CommandPaletteEntry::actionEntry(
                CommandPaletteActionEntry::forItem(ActionKind::OpenExternalWork, item, *url)));
            list.append(CommandPaletteEntry::actionEntry(
                CommandPaletteActionEntry::forItem(ActionKind::CopyExternalWorkURL, item, *url)));
        }
    }
    if (local)
        list.append(CommandPaletteEntry::actionEntry(CommandPaletteActionEntry::openProject(*local)));
}

} // namespace

CommandPaletteEntries actionEntries(const CommandPaletteListInputs &in)
{
    CommandPaletteEntries list;
    if (!in.actionContext) {
        list.append(CommandPaletteEntry::section(u"Actions"_s));
        return list;
    }
    const CommandPaletteActionContext &context = *in.actionContext;
    switch (context.kind) {
    case CommandPaletteActionContext::Kind::Task:
    case CommandPaletteActionContext::Kind::RunningTask:
        // A task deleted while its actions show leaves only the header.
        if (TaskItem *task = context.task.get())
            appendTaskRows(list, *task, context.kind == CommandPaletteActionContext::Kind::RunningTask);
        else
            list.append(CommandPaletteEntry::section(u"Actions"_s));
        break;
    case CommandPaletteActionContext::Kind::ExternalWork:
        appendItemRows(list, *context.item, in);
        break;
    }
    return list;
}

std::optional<ExternalLink> importedExternalLink(const TaskItem &task)
{
    const QString note = task.note().value_or(QString());
    if (note.isEmpty())
        return std::nullopt;
    for (WorkManagementProvider provider : {WorkManagementProvider::Asana, WorkManagementProvider::Linear}) {
        const QString marker
            = u"Imported from "_s + CommandPaletteExternalWorkItem::rawValue(provider) + u':';
        const qsizetype at = note.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const QString rest = note.mid(at + marker.size()).trimmed();
        const QString word = rest.section(QRegularExpression(u"\\s"_s), 0, 0);
        if (word.isEmpty())
            continue;
        if (const std::optional<QUrl> url = WebLink::fromText(word))
            return ExternalLink {provider, *url};
    }
    return std::nullopt;
}

} // namespace CommandPaletteActionLists
