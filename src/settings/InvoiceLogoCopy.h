#pragma once

#include <QString>
#include <QUuid>

#include <variant>

/// The copy of a chosen invoice logo that the workspace's settings point at: one file per
/// workspace ("invoice-logo-<workspace id>.<extension>") in the folder the invoice PDF reads logos
/// from, so choosing another workspace's logo never replaces this one.
namespace InvoiceLogoCopy {

/// The copy's absolute path, or the reason it failed.
using Result = std::variant<QString, QString>;

/// Where the copy of a file with this extension goes for the workspace.
QString destination(const QString &folder, const QUuid &workspaceId, const QString &extension);
/// Replaces the workspace's copy of that extension with `source`. The first alternative of the
/// result (index 0) is the path; the second (index 1) the error's description.
Result copy(const QString &source, const QString &folder, const QUuid &workspaceId);

} // namespace InvoiceLogoCopy
