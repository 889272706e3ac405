#include "tracking/views/palette/CommandPaletteLists.h"

#include "calendar/CalendarService.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/palette/CommandPaletteActionLists.h"
#include "tracking/views/palette/CommandPaletteExternalWork.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CommandPaletteLists {

namespace {

QString counted(const QString &title, qsizetype count)
{
    return title + u" ("_s + QString::number(count) + u')';
}

QStringList words(const QString &text)
{
    return text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

} // namespace

CommandPaletteEntries entries(const CommandPaletteListInputs &in)
{
    if (in.drillDown == CommandPaletteDrillDown::Actions)
        return CommandPaletteActionLists::actionEntries(in);
    if (in.drillDown == CommandPaletteDrillDown::ExternalWork)
        return CommandPaletteExternalWork::externalWorkEntries(in.allExternalWork, in.searchText);
    if (!in.searchText.isEmpty())
        return searchEntries(in);
    return defaultEntries(in);
}

CommandPaletteEntries defaultEntries(const CommandPaletteListInputs &in)
{
    CommandPaletteEntries list;
    if (in.runningTask) {
        list.append(CommandPaletteEntry::section(u"Now Tracking"_s));
        list.append(CommandPaletteEntry::runningTask(*in.runningTask, in.runningStartedAt));
    }
    if (!in.upcomingEvents.isEmpty()) {
        list.append(CommandPaletteEntry::section(u"Upcoming Calendar Events"_s));
        for (const CalendarEventSnapshot &event : in.upcomingEvents)
            list.append(CommandPaletteEntry::calendarEvent(event));
    }
    if (!in.recentTasks.empty()) {
        list.append(CommandPaletteEntry::section(u"Recent Tasks"_s));
        for (TaskItem *task : in.recentTasks)
            list.append(CommandPaletteEntry::recentTask(*task));
    }
    list.append(CommandPaletteEntry::section(u"Navigation"_s));
    for (SidebarItem item : in.visibleItems)
        list.append(CommandPaletteEntry::navigation(item));
    list.append(CommandPaletteEntry::aiChat());
    return list;
}

CommandPaletteEntries searchEntries(const CommandPaletteListInputs &in)
{
    CommandPaletteEntries list;
    const QList<SidebarItem> navigation = matchingNavigationItems(in.visibleItems, in.searchText);
    if (!navigation.isEmpty()) {
        list.append(CommandPaletteEntry::section(u"Navigation"_s));
        for (SidebarItem item : navigation)
            list.append(CommandPaletteEntry::navigation(item));
    }
    list.append(CommandPaletteEntry::aiChat());
    if (!in.results)
        return list;

    // A deleted object leaves the list here, and the count follows.
    CommandPaletteEntries rows;
    for (const ModelRef<TaskItem> &ref : in.results->tasks) {
        if (TaskItem *task = ref.get())
            rows.append(CommandPaletteEntry::foundTask(*task));
    }
    if (!rows.isEmpty()) {
        list.append(CommandPaletteEntry::section(counted(u"Tasks"_s, rows.size())));
        list.append(rows);
    }
    if (!in.results->externalWork.isEmpty()) {
        list.append(
            CommandPaletteEntry::section(counted(u"External Work"_s, in.results->externalWork.size())));
        for (const CommandPaletteExternalWorkItem &item : in.results->externalWork)
            list.append(CommandPaletteEntry::externalItem(item));
    }
    rows.clear();
    for (const ModelRef<Project> &ref : in.results->projects) {
        if (Project *project = ref.get())
            rows.append(CommandPaletteEntry::foundProject(*project));
    }
    if (!rows.isEmpty()) {
        list.append(CommandPaletteEntry::section(counted(u"Projects"_s, rows.size())));
        list.append(rows);
    }
    rows.clear();
    for (const ModelRef<Client> &ref : in.results->clients) {
        if (Client *client = ref.get())
            rows.append(CommandPaletteEntry::foundClient(*client));
    }
    if (!rows.isEmpty()) {
        list.append(CommandPaletteEntry::section(counted(u"Clients"_s, rows.size())));
        list.append(rows);
    }
    return list;
}

QList<SidebarItem> matchingNavigationItems(const QList<SidebarItem> &visibleItems, const QString &searchText)
{
    const QString q = searchText.trimmed();
    QList<SidebarItem> matched;
    for (SidebarItem item : visibleItems) {
        if (SidebarItems::matches(item, q))
            matched.append(item);
    }
    std::stable_sort(matched.begin(), matched.end(),
        [&](SidebarItem a, SidebarItem b) { return navigationScore(a, q) > navigationScore(b, q); });
    return matched;
}

int navigationScore(SidebarItem item, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return 0;
    const QString name = SidebarItems::rawValue(item).toLower();
    if (name == q)
        return 10000;
    if (name.startsWith(q))
        return 8000;
    if (name.contains(q))
        return 6000;
    const QStringList keywords = SidebarItems::searchKeywords(item);
    QStringList distinct = words(q);
    distinct.removeDuplicates();
    const auto hits = std::count_if(
        distinct.cbegin(), distinct.cend(), [&](const QString &word) { return keywords.contains(word); });
    return int(1000 * hits);
}

std::pair<TaskItem *, QDateTime> runningTask(const TimerEngine &engine)
{
    TimeEntry *entry = engine.currentEntry();
    if (!entry || entry->endedAt())
        return {nullptr, {}};
    return {entry->task(), entry->startedAt()};
}

std::vector<TaskItem *> recentTasks(const ModelContext &context, const std::optional<QUuid> &workspaceId,
    const std::optional<QUuid> &userId, const std::optional<QUuid> &runningTaskId)
{
    // The filters run before the limit: another workspace's recent tasks must not crowd these out.
    FetchDescriptor<TaskItem> descriptor;
    descriptor.predicate = [&](const TaskItem &task) {
        return !task.isArchived() && task.isInScope(workspaceId, userId) && task.id() != runningTaskId;
    };
    descriptor.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)};
    descriptor.limit = recentTaskLimit;
    return context.fetch(descriptor);
}

QList<CalendarEventSnapshot> upcomingCalendarEvents(
    bool enabled, const CalendarService &calendar, const QDateTime &now)
{
    if (!enabled)
        return {};
    if (calendar.authorizationStatus() != CalendarAuthorizationStatus::FullAccess
        && !calendar.optimisticAccessGrant())
        return {};
    QList<CalendarEventSnapshot> events;
    for (const CalendarEventSnapshot &event : calendar.events()) {
        if (event.endDate > now)
            events.append(event);
    }
    std::stable_sort(
        events.begin(), events.end(), [](const CalendarEventSnapshot &a, const CalendarEventSnapshot &b) {
            return a.startDate < b.startDate;
        });
    if (events.size() > upcomingEventLimit)
        events.resize(upcomingEventLimit);
    return events;
}

} // namespace CommandPaletteLists
