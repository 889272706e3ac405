#pragma once

#include <QUuid>
#include <QVariantList>

#include <functional>
#include <optional>

class ModelContext;
class Project;

/// The rows of the editors' client and project pickers: maps of "id" (upper-case text), "name"
/// and, for projects, "colorHex".
namespace EditorPickerRows {

/// The clients not archived of the workspace, by name; none without a workspace.
QVariantList clients(const ModelContext &context, const std::optional<QUuid> &workspaceId);
/// The projects not archived of the workspace that pass `keep`, by name; none without a workspace.
QVariantList projects(const ModelContext &context, const std::optional<QUuid> &workspaceId,
    const std::function<bool(const Project &)> &keep);
/// The row index of the record of that id, or -1.
int indexOf(const QVariantList &rows, const std::optional<QUuid> &id);

} // namespace EditorPickerRows
