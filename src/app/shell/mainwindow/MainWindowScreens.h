#pragma once

#include "backend/UserRole.h"
#include "navigation/SidebarItem.h"
#include "navigation/WorkspaceSection.h"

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
    /// Empty while the action's screen is built; otherwise why the action cannot be used.
    QString unavailableReason;

    /// The fields a view reads: title, shortcut, help, icon, key (portable text), notification,
    /// available and unavailableReason.
    QVariantMap toMap() const;
};

/// What the window says about each section: its title, its description (also given to the
/// assistant), its header action, and the labels of the assistant's screen context. No
/// selection counts as Tracking throughout.
namespace MainWindowScreens {

QString screenTitle(std::optional<SidebarItem> selection);
QString screenDescription(std::optional<SidebarItem> selection);
/// Whether the section's screen is in this version; the window shows its content component
/// (MainWindowDetailArea's `sectionContents`) in place of the "not available" slot.
bool isBuilt(std::optional<SidebarItem> selection);
/// What a section not built says in place of its screen, and as the reason on its actions.
QString unavailableText(std::optional<SidebarItem> selection);
/// The assistant's button says this while the assistant is not built.
QString assistantUnavailableText();
/// None where the screen has no action: Rules, Summary, External Work, Estimates; Clients
/// unless the role is owner or admin; Workspace outside its Members section.
std::optional<WorkspaceHeaderAction> headerAction(
    std::optional<SidebarItem> selection, std::optional<UserRole> role, WorkspaceSection section);
/// The context of the screen behind the assistant: screenTitle, sidebarItem, workspaceSection
/// (only on the Workspace screen), detail.
QVariantMap assistantContext(std::optional<SidebarItem> selection, WorkspaceSection section);

} // namespace MainWindowScreens
