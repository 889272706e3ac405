#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace WorkspaceSections {
Q_NAMESPACE

/// The tab of the workspace (team) screen.
enum class WorkspaceSection { Members, Integrations, ExternalWork };
Q_ENUM_NS(WorkspaceSection)

/// "Members", "Integrations", "External Work".
QString title(WorkspaceSection section);
/// "members", "integrations", "externalWork".
QString rawValue(WorkspaceSection section);
std::optional<WorkspaceSection> fromRawValue(const QString &text);

} // namespace WorkspaceSections

using WorkspaceSection = WorkspaceSections::WorkspaceSection;
