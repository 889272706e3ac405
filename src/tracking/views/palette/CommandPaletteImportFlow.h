#pragma once

#include "tracking/views/palette/CommandPaletteExternalWorkItem.h"
#include "tracking/views/palette/CommandPaletteServices.h"

#include "models/Project.h"
#include "navigation/SidebarItem.h"
#include "platform/store/ModelRef.h"

#include <functional>

/// The imports an external work item's actions start. They run after the palette closed and
/// outlive it; every way they can fail shows the External Work section in the main window.
namespace CommandPaletteImportFlow {

struct Request {
    CommandPaletteExternalWorkItem item;
    ModelRef<Project> project;
    /// Shows a section in the main window.
    std::function<void(SidebarItem)> showSection;
    /// Start a timer on the imported task once it is in the local store.
    bool startTimer = false;
};

void start(const CommandPaletteServices &services, Request request);

} // namespace CommandPaletteImportFlow
