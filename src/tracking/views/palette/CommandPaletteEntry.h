#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "models/Client.h"
#include "navigation/SidebarItem.h"
#include "tracking/views/palette/CommandPaletteActionEntry.h"

#include <QDateTime>

/// One row of the palette, or a section header. Its identity names it across list changes; store
/// objects are held by reference, so a row whose object was deleted reads as gone.
struct CommandPaletteEntry {
    enum class Kind {
        Section,
        Navigation,
        CalendarEvent,
        RunningTask,
        RecentTask,
        Task,
        ExternalWork,
        Action,
        Project,
        Client,
        AiChat,
    };

    Kind kind = Kind::Section;
    QString id;
    QString sectionTitle;
    SidebarItem navigationItem = SidebarItem::Tracking;
    CalendarEventSnapshot event;
    ModelRef<TaskItem> task;
    QDateTime startedAt;
    ModelRef<::Project> project;
    ModelRef<::Client> client;
    std::optional<CommandPaletteExternalWorkItem> externalWork;
    std::optional<CommandPaletteActionEntry> action;

    static CommandPaletteEntry section(const QString &title);
    static CommandPaletteEntry navigation(SidebarItem item);
    static CommandPaletteEntry calendarEvent(const CalendarEventSnapshot &event);
    static CommandPaletteEntry runningTask(TaskItem &task, const QDateTime &startedAt);
    static CommandPaletteEntry recentTask(TaskItem &task);
    static CommandPaletteEntry foundTask(TaskItem &task);
    static CommandPaletteEntry externalItem(const CommandPaletteExternalWorkItem &item);
    static CommandPaletteEntry actionEntry(const CommandPaletteActionEntry &action);
    static CommandPaletteEntry foundProject(::Project &project);
    static CommandPaletteEntry foundClient(::Client &client);
    static CommandPaletteEntry aiChat();

    bool isSelectable() const { return kind != Kind::Section; }
    bool isTaskKind() const
    {
        return kind == Kind::RunningTask || kind == Kind::RecentTask || kind == Kind::Task;
    }
    /// A row that stands for a store object that has since been deleted.
    bool isStale() const;

    static QString uuidText(const QUuid &id);
};

using CommandPaletteEntries = QList<CommandPaletteEntry>;
