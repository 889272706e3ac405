#pragma once

#include "navigation/SidebarItem.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

/// Where the palette's choices go: the main window's own state, or the floating panel's host,
/// which reports them when the palette closes.
class CommandPaletteBindings {
public:
    virtual ~CommandPaletteBindings() = default;
    virtual void setSelectedSidebarItem(SidebarItem item) = 0;
    virtual void setTaskSearchText(const QString &text) = 0;
    virtual void clearSelectedTask() = 0;
    virtual void setSelectedClientId(const std::optional<QUuid> &id) = 0;
    virtual void setSelectedProjectId(const std::optional<QUuid> &id) = 0;
    virtual void setShowAIChat(bool show) = 0;
    /// Shows a section in the main window for work that ends after the palette closed.
    virtual std::function<void(SidebarItem)> sectionRoute() const = 0;
};
