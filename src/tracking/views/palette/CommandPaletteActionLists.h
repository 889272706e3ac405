#pragma once

#include "tracking/views/palette/CommandPaletteState.h"

/// The action list of one subject: a task, the running task or an external item.
namespace CommandPaletteActionLists {

struct ExternalLink {
    WorkManagementProvider provider;
    QUrl url;
};

CommandPaletteEntries actionEntries(const CommandPaletteListInputs &in);
/// The source task a task was imported from, read from its note ("Imported from linear: <url>").
/// Only web addresses count: another scheme gives no link.
std::optional<ExternalLink> importedExternalLink(const TaskItem &task);

} // namespace CommandPaletteActionLists
