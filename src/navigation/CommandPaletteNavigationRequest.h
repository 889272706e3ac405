#pragma once

#include "navigation/SidebarItem.h"

#include <QMetaType>
#include <QUuid>

#include <optional>

/// A section the command palette asks the window to show, with the client or project to open
/// there when the section is Clients.
struct CommandPaletteNavigationRequest {
    SidebarItem item = SidebarItem::Tracking;
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
};

Q_DECLARE_METATYPE(CommandPaletteNavigationRequest)
