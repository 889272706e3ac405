#pragma once

// A palette over a real store and timer engine, signed in against the local backend, with the
// calendar's events set by hand and the hosts' bindings recorded.
#include "AuthTestHarness.h"
#include "ControllableWorkManagementService.h"
#include "TimerFixture.h"
#include "backend/ReleaseFlagService.h"
#include "calendar/CalendarService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "platform/foundation/AppNotificationName.h"
#include "tracking/views/palette/CommandPaletteModel.h"

struct RecordingBindings : CommandPaletteBindings {
    std::optional<SidebarItem> sidebar;
    QString taskSearchText = QStringLiteral("earlier search");
    bool taskCleared = false;
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
    bool aiChat = false;
    QList<SidebarItem> routed;

    void setSelectedSidebarItem(SidebarItem item) override { sidebar = item; }
    void setTaskSearchText(const QString &text) override { taskSearchText = text; }
    void clearSelectedTask() override { taskCleared = true; }
    void setSelectedClientId(const std::optional<QUuid> &id) override { clientId = id; }
    void setSelectedProjectId(const std::optional<QUuid> &id) override { projectId = id; }
    void setShowAIChat(bool show) override { aiChat = show; }
    std::function<void(SidebarItem)> sectionRoute() const override
    {
        auto *self = const_cast<RecordingBindings *>(this);
        return [self](SidebarItem item) { self->routed.append(item); };
    }
};

/// Counts the preloads that reach the service.
class CountingWorkManagementService : public ControllableWorkManagementService {
public:
    QList<bool> refreshes;
    QCoro::Task<> refreshExternalWorkIfNeeded(std::optional<QUuid>, bool, bool, bool force) override
    {
        refreshes.append(force);
        co_return;
    }
};

struct PaletteFixture : TimerFixture {
    static inline const QList<SidebarItem> allItems {SidebarItem::Tracking, SidebarItem::CategoryReview,
        SidebarItem::Summary, SidebarItem::ExternalWork, SidebarItem::AiReports, SidebarItem::Clients,
        SidebarItem::Invoices, SidebarItem::Team};

    AuthTestHarness auth;
    QUuid userId;
    QUuid workspaceId;
    ReleaseFlagService flags {&auth.client(), &clock};
    InMemoryEventStore *eventStore = new InMemoryEventStore;
    CalendarService calendar {eventStore, &settings, &clock};
    CountingWorkManagementService work;
    RecordingBindings bindings;
    QStringList posted;
    std::vector<NotificationObservation> observations;
    std::unique_ptr<CommandPaletteModel> palette;

    /// Signs in and opens the store and engine for that user and workspace.
    void signIn()
    {
        const QString owner = auth.createUser(QStringLiteral("owner@velto.test"));
        auth.createWorkspace(owner, QStringLiteral("Studio"));
        auth.signIn(QStringLiteral("owner@velto.test"));
        userId = *auth.controller().authState().userId();
        workspaceId = *auth.controller().workspaceId();
        TimerEngine &e = makeEngine();
        e.setCurrentUserId(userId);
        e.setCurrentWorkspaceId(workspaceId);
        eventStore->setAuthorizationStatus(CalendarAuthorizationStatus::FullAccess);
        for (const QString &name :
            {AppNotificationName::clearTaskFilters, AppNotificationName::commandPalette})
            observations.push_back(notifications.observe(
                name, &notifications, [this](const AppNotification &n) { posted.append(n.name); }));
    }

    /// A workspace rule on the local backend for `key`, then the flags fetched again.
    void setFlag(const QString &key, bool enabled)
    {
        auth.backend().database().query(
            QStringLiteral("DELETE FROM release_flag_rules WHERE feature_key = ?"), {key});
        auth.backend().database().query(
            QStringLiteral(
                "INSERT INTO release_flag_rules (feature_key, workspace_id, enabled) VALUES (?, ?, ?)"),
            {key, workspaceId.toString(QUuid::WithoutBraces), enabled});
        QCoro::waitFor(flags.refresh(workspaceId, userId));
    }

    CommandPaletteServices services()
    {
        CommandPaletteServices s;
        s.context = &context();
        s.auth = &auth.controller();
        s.timer = engine.get();
        s.releaseFlags = &flags;
        s.workManagement = &work;
        s.calendar = &calendar;
        s.center = &notifications;
        s.settings = &settings;
        s.clock = &clock;
        return s;
    }

    /// A shown palette, as a host makes it.
    CommandPaletteModel &open(const QList<SidebarItem> &visible = allItems)
    {
        palette = std::make_unique<CommandPaletteModel>(services(), &bindings, visible);
        palette->setPresented(true);
        palette->appear();
        return *palette;
    }

    /// Shown again, as a host shows a fresh view.
    void reopen()
    {
        palette->setPresented(true);
        palette->appear();
    }

    Client *addClient(const QString &name, std::optional<QUuid> workspace = {})
    {
        Client::Values values;
        values.name = name;
        values.workspaceId = workspace.value_or(workspaceId);
        Client *client = context().insert(Client::make(values));
        context().save(QStringLiteral("test client"));
        return client;
    }

    Project *addProject(const QString &name, Client *client = nullptr)
    {
        Project::Values values;
        values.name = name;
        values.client = client;
        values.workspaceId = workspaceId;
        Project *project = context().insert(Project::make(values));
        context().save(QStringLiteral("test project"));
        return project;
    }

    struct NewTask {
        QString name;
        Project *project = nullptr;
        qint64 usedMinutesAgo = 60;
        std::optional<QUuid> workspace;
        bool archived = false;
        std::optional<QString> note;
    };

    TaskItem *addTask(const NewTask &wanted)
    {
        TaskItem::Values values;
        values.name = wanted.name;
        values.project = wanted.project;
        values.userId = userId;
        values.workspaceId = wanted.workspace.value_or(workspaceId);
        values.isArchived = wanted.archived;
        values.note = wanted.note;
        values.lastUsedAt = clock.now().addSecs(-60 * wanted.usedMinutesAgo);
        TaskItem *task = context().insert(TaskItem::make(values));
        context().save(QStringLiteral("test task"));
        return task;
    }

    CalendarEventSnapshot event(
        const QString &id, int startMinutes, int endMinutes, const QString &title = {})
    {
        CalendarEventSnapshot e;
        e.id = id;
        e.title = title.isEmpty() ? id : title;
        e.startDate = clock.now().addSecs(60 * startMinutes);
        e.endDate = clock.now().addSecs(60 * endMinutes);
        return e;
    }

    /// The identities of the listed entries.
    QStringList ids() const
    {
        QStringList result;
        for (const CommandPaletteEntry &entry : palette->entries())
            result.append(entry.id);
        return result;
    }

    /// Types `text` and lets the search run.
    void search(const QString &text)
    {
        palette->setSearchText(text);
        clock.advance(CommandPaletteModel::searchDelayMs);
        QCoreApplication::processEvents();
    }

    static QString uuid(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
};
