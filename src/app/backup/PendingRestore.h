#pragma once

#include <QString>

#include <vector>

class Entity;

/// A restore or import never touches the open store: the chosen backup is checked and copied beside the
/// store, and the next launch puts it in place before the store opens.
namespace PendingRestore {

/// "pending-restore.store" beside the store.
QString stagedPath(const QString &storePath);

/// Checks that @p backupPath opens as a store of these model types and stages a consistent copy of it.
/// Throws StoreError (the file is not such a store, or could not be copied); nothing is staged then.
void stage(
    const QString &backupPath, const QString &storePath, const std::vector<const Entity *> &storeTypes);

/// At launch, before the store opens: replaces the store's files with a staged copy. True when one was
/// applied.
bool apply(const QString &storePath);

} // namespace PendingRestore
