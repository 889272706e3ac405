#pragma once

#include "backend/UserRole.h"
#include "ui/shell/mainwindow/WorkspaceSection.h"
#include "ui/shell/sidebar/SidebarItem.h"

#include <QKeySequence>
#include <QString>
#include <QVariantMap>

#include <optional>

/// The action button a screen shows in the window's header, and the notification it posts.
struct WorkspaceHeaderAction {
    QString title;
    QString shortcut;
    QString help;
    QString icon;
    QKeySequence key;
    QString notification;

    /// The fields a view reads: title, shortcut, help, icon, key (portable text), notification.
    QVariantMap toMap() const;
};

/// What the window says about each section: its title, its description (also given to the
/// assistant), its header action, and the labels of the assistant's screen context. No
/// selection counts as Tracking throughout.
namespace MainWindowScreens {

QString screenTitle(std::optional<SidebarItem> selection);
QString screenDescription(std::optional<SidebarItem> selection);
/// None where the screen has no action: Rules, Summary, External Work, Estimates; Clients
/// unless the role is owner or admin; Workspace outside its Members section.
std::optional<WorkspaceHeaderAction> headerAction(
    std::optional<SidebarItem> selection, std::optional<UserRole> role, WorkspaceSection section);
/// The context of the screen behind the assistant: screenTitle, sidebarItem, workspaceSection
/// (only on the Workspace screen), detail.
QVariantMap assistantContext(std::optional<SidebarItem> selection, WorkspaceSection section);

} // namespace MainWindowScreens
