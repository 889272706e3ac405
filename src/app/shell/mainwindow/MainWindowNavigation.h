#pragma once

#include "app/shell/mainwindow/MainWindowScreens.h"
#include "backend/UserRole.h"
#include "navigation/CommandPaletteNavigationRequest.h"
#include "navigation/SidebarItem.h"
#include "navigation/WorkspaceSection.h"

#include <QHash>
#include <QObject>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct AppNotification;
class Clock;
class NotificationCenter;
class Settings;

/// Where the window is: the selected section, the workspace screen's tab, the shared task
/// search, and what follows from them (title, description, header action, the assistant's
/// context, the palette's sections). Sections a member may not open are refused here.
class MainWindowNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window model")
    Q_PROPERTY(int sidebarSelection READ sidebarSelectionValue WRITE setSidebarSelectionValue NOTIFY changed)
    Q_PROPERTY(int workspaceSection READ workspaceSectionValue WRITE setWorkspaceSectionValue NOTIFY changed)
    /// The selected section's raw value ("Tracking", …), "" for none, as the sidebar names it.
    Q_PROPERTY(QString selection READ selectionRawValue NOTIFY changed)
    /// "members", "integrations" or "externalWork".
    Q_PROPERTY(QString workspaceSectionName READ workspaceSectionRawValue NOTIFY changed)
    Q_PROPERTY(bool showsWorkspacePath READ showsWorkspacePath NOTIFY changed)
    Q_PROPERTY(QString taskSearchText READ taskSearchText WRITE setTaskSearchText NOTIFY changed)
    Q_PROPERTY(QString selectedTaskId READ selectedTaskIdText NOTIFY changed)
    Q_PROPERTY(QString screenTitle READ screenTitle NOTIFY changed)
    Q_PROPERTY(QString screenDescription READ screenDescription NOTIFY changed)
    /// False while the selected section's screen is not in this version; then `unavailableText`
    /// stands in its place and its actions are disabled with that reason.
    Q_PROPERTY(bool screenAvailable READ screenAvailable NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    Q_PROPERTY(QString assistantUnavailableText READ assistantUnavailableText CONSTANT)
    Q_PROPERTY(QString sectionIcon READ sectionIcon NOTIFY changed)
    Q_PROPERTY(QString workspaceSectionTitle READ workspaceSectionTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap headerAction READ headerActionMap NOTIFY changed)
    Q_PROPERTY(QVariantMap assistantContext READ assistantContext NOTIFY changed)
    Q_PROPERTY(QString clientsBreadcrumbClient READ clientsBreadcrumbClient NOTIFY changed)
    Q_PROPERTY(QString clientsBreadcrumbProject READ clientsBreadcrumbProject NOTIFY changed)
    Q_PROPERTY(bool showsClientsBreadcrumb READ showsClientsBreadcrumb NOTIFY changed)
    Q_PROPERTY(QVariantList commandPaletteItems READ commandPaletteItemList NOTIFY changed)

public:
    static inline const QString clientsBreadcrumbClientKey = QStringLiteral("clientsBreadcrumbClient");
    static inline const QString clientsBreadcrumbProjectKey = QStringLiteral("clientsBreadcrumbProject");
    static constexpr int clientsTargetDelayMs = 100;

    MainWindowNavigation(
        NotificationCenter *center, Settings *settings, const Clock *clock, QObject *parent = nullptr);

    std::optional<SidebarItem> sidebarSelection() const { return m_selection; }
    void setSidebarSelection(std::optional<SidebarItem> item);
    WorkspaceSection workspaceSection() const { return m_workspaceSection; }
    void setWorkspaceSection(WorkspaceSection section);
    QString taskSearchText() const { return m_taskSearchText; }
    void setTaskSearchText(const QString &text);
    std::optional<QUuid> selectedTaskId() const { return m_selectedTaskId; }
    void setSelectedTaskId(std::optional<QUuid> id);

    void setUserRole(std::optional<UserRole> role);
    void setReleaseFlags(const QHash<QString, bool> &flags);

    QString screenTitle() const;
    QString screenDescription() const;
    QString workspaceSectionTitle() const;
    bool screenAvailable() const { return MainWindowScreens::isBuilt(m_selection); }
    QString unavailableText() const { return MainWindowScreens::unavailableText(m_selection); }
    static QString assistantUnavailableText() { return MainWindowScreens::assistantUnavailableText(); }
    QString sectionIcon() const { return SidebarItems::icon(m_selection.value_or(SidebarItem::Tracking)); }
    std::optional<WorkspaceHeaderAction> headerAction() const;
    QVariantMap assistantContext() const;
    QString clientsBreadcrumbClient() const;
    QString clientsBreadcrumbProject() const;
    bool showsClientsBreadcrumb() const;
    /// The sections the in-window palette offers, in its own order.
    QList<SidebarItem> commandPaletteItems() const;

    /// "navigateToSidebarItem": a palette request or a bare section; anything else is ignored.
    void navigate(const AppNotification &notification);
    /// A palette request: clears the search and filters, selects the section and, for Clients,
    /// opens the project, else the client, else the list 0.1 s later.
    void openFromPalette(const CommandPaletteNavigationRequest &request);
    /// "navigateToWorkspaceSection", for owners and admins only.
    void navigateToWorkspaceSection(const AppNotification &notification);
    /// Local data was replaced: back to Tracking with an empty search and no task.
    void resetForNewData();

    /// The sidebar picked a section (by raw value) or a workspace tab; unknown names are ignored.
    Q_INVOKABLE void select(const QString &rawValue);
    Q_INVOKABLE void selectWorkspaceSection(const QString &rawValue);

    /// Posts the current screen's header action while its screen is built.
    Q_INVOKABLE void runHeaderAction();
    /// The breadcrumb's "Clients" and client name: back to the client list.
    Q_INVOKABLE void returnToClientList();

Q_SIGNALS:
    void changed();

private:
    int sidebarSelectionValue() const { return m_selection ? int(*m_selection) : -1; }
    void setSidebarSelectionValue(int value);
    int workspaceSectionValue() const { return int(m_workspaceSection); }
    void setWorkspaceSectionValue(int value) { setWorkspaceSection(WorkspaceSection(value)); }
    QString selectedTaskIdText() const;
    QString selectionRawValue() const
    {
        return m_selection ? SidebarItems::rawValue(*m_selection) : QString();
    }
    QString workspaceSectionRawValue() const { return WorkspaceSections::rawValue(m_workspaceSection); }
    bool showsWorkspacePath() const { return m_selection == SidebarItem::Team; }
    QVariantMap headerActionMap() const;
    QVariantList commandPaletteItemList() const;
    /// Estimates, Invoices and the workspace screen need an owner or admin (no role: refused).
    bool mayOpen(SidebarItem item) const;
    bool isOwnerOrAdmin() const { return m_role && UserRoles::isOwnerOrAdmin(*m_role); }
    void clearTaskFilters();
    void postClientsTargetLater(const CommandPaletteNavigationRequest &request);

    NotificationCenter *m_center;
    Settings *m_settings;
    const Clock *m_clock;
    std::optional<SidebarItem> m_selection = SidebarItem::Tracking;
    WorkspaceSection m_workspaceSection = WorkspaceSection::Members;
    QString m_taskSearchText;
    std::optional<QUuid> m_selectedTaskId;
    std::optional<UserRole> m_role;
    QHash<QString, bool> m_flags;
};
