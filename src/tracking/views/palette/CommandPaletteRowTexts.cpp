#include "tracking/views/palette/CommandPaletteRowTexts.h"

#include "tracking/views/palette/CommandPaletteDueDate.h"
#include "tracking/views/palette/CommandPaletteExternalWork.h"

using namespace Qt::StringLiterals;
using Kind = CommandPaletteEntry::Kind;
using Style = CommandPaletteRow::Style;

namespace CommandPaletteRowTexts {

namespace {

QString taskSubtitle(const TaskItem &task)
{
    const Project *project = task.project();
    return project ? CommandPaletteActionEntry::projectPath(*project) : QString();
}

} // namespace

QString navigationIcon(SidebarItem item)
{
    switch (item) {
    case SidebarItem::Tracking:
        return u"play-circle"_s;
    case SidebarItem::CategoryReview:
        return u"tree-structure"_s;
    case SidebarItem::AiReports:
        return u"sparkle"_s;
    case SidebarItem::Summary:
        return u"chart-bar-horizontal"_s;
    case SidebarItem::ExternalWork:
        return u"tray"_s;
    case SidebarItem::Clients:
        return u"buildings"_s;
    case SidebarItem::Estimates:
        return u"calculator"_s;
    case SidebarItem::Invoices:
        return u"file-text"_s;
    case SidebarItem::Team:
        return u"building-office"_s;
    }
    return {};
}

bool isUnderWay(const CalendarEventSnapshot &event, const QDateTime &now)
{
    return event.startDate <= now && event.endDate > now;
}

QString calendarEventSubtitle(const CalendarEventSnapshot &event, const Context &context)
{
    // Hours and minutes: some locales' short style (the C locale's among them) carries seconds.
    QString format = context.locale.timeFormat(QLocale::ShortFormat);
    format.remove(u":ss"_s);
    const auto time = [&](const QDateTime &at) {
        return context.locale.toString(at.toTimeZone(context.zone).time(), format);
    };
    QString text = time(event.startDate) + u" – "_s + time(event.endDate);
    if (isUnderWay(event, context.now))
        text.prepend(u"Now · "_s);
    const QString location = event.location.value_or(QString()).trimmed();
    if (!location.isEmpty())
        text += u" · "_s + location;
    return text;
}

QString externalWorkSubtitle(const CommandPaletteExternalWorkItem &item, const Context &context)
{
    const QString provider = CommandPaletteExternalWorkItem::displayName(item.provider);
    const WorkManagementExternalIssue &issue = item.issue;
    const std::optional<QString> state = issue.state ? issue.state->name : std::nullopt;
    return QStringList {
        provider,
        item.projectName().value_or(u"No "_s + provider + u" project"_s),
        state.value_or(u"Open"_s),
        CommandPaletteDueDate::text(issue.dueDate, context.now, context.zone, context.locale)
            .value_or(u"No due date"_s),
        CommandPaletteExternalWork::projectLink(item, context.links) ? u"Mapped"_s : u"Needs association"_s,
    }
        .join(u" · "_s);
}

CommandPaletteRow row(const CommandPaletteEntry &entry, const Context &context)
{
    CommandPaletteRow row;
    row.id = entry.id;
    row.style = Style::SearchResult;
    switch (entry.kind) {
    case Kind::Section:
        row.style = Style::SectionHeader;
        row.title = entry.sectionTitle;
        break;
    case Kind::Navigation:
        row.style = Style::Navigation;
        row.title = SidebarItems::rawValue(entry.navigationItem);
        row.icon = navigationIcon(entry.navigationItem);
        break;
    case Kind::AiChat:
        row.style = Style::Navigation;
        row.title = u"AI Chat"_s;
        row.icon = u"sparkle"_s;
        break;
    case Kind::CalendarEvent:
        row.title = entry.event.title.isEmpty() ? u"Untitled event"_s : entry.event.title;
        row.subtitle = calendarEventSubtitle(entry.event, context);
        row.icon = u"calendar"_s;
        row.tint = isUnderWay(entry.event, context.now) ? u"orange"_s : u"blue"_s;
        break;
    case Kind::RunningTask:
        row.style = Style::RunningTask;
        if (const TaskItem *task = entry.task.get()) {
            row.title = task->name();
            row.subtitle = taskSubtitle(*task);
            row.tint = task->displayColorHex();
        }
        row.startedAt = entry.startedAt;
        break;
    case Kind::RecentTask:
    case Kind::Task:
        if (const TaskItem *task = entry.task.get()) {
            row.title = task->name();
            row.subtitle = taskSubtitle(*task);
            row.tint = task->displayColorHex();
        }
        row.icon = u"check-circle"_s;
        break;
    case Kind::ExternalWork:
        row.title = entry.externalWork->displayTitle();
        row.subtitle = externalWorkSubtitle(*entry.externalWork, context);
        row.icon = u"link"_s;
        row.tint = CommandPaletteActionEntry::providerTint(entry.externalWork->provider);
        break;
    case Kind::Action:
        row.title = entry.action->title();
        row.subtitle = entry.action->subtitle().value_or(QString());
        row.icon = entry.action->icon();
        row.tint = entry.action->tint();
        break;
    case Kind::Project:
        if (const Project *project = entry.project.get()) {
            row.title = project->name();
            row.subtitle = project->client() ? project->client()->name() : QString();
            row.tint = project->colorHex();
        }
        row.icon = u"folder"_s;
        break;
    case Kind::Client:
        if (const Client *client = entry.client.get())
            row.title = client->name();
        row.icon = u"users"_s;
        row.tint = u"accent"_s;
        break;
    }
    return row;
}

} // namespace CommandPaletteRowTexts
