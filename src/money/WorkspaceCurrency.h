#pragma once

#include <QString>
#include <QUuid>

#include <optional>

class ModelContext;

/// The workspace's currency: the one lookup every rate, revenue and sum in the workspace's money
/// reads. It is the `defaultCurrency` of the workspace's invoice settings, and "USD" while the
/// workspace has none (or no workspace is given).
namespace WorkspaceCurrency {

inline const QString fallbackCode = QStringLiteral("USD");

QString code(const ModelContext &context, const std::optional<QUuid> &workspaceId);

} // namespace WorkspaceCurrency
