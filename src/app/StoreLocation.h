#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

/// Where the local store lies and how its files and recovery copies are named.
namespace StoreLocation {

/// "default.store" in the app's data folder.
QString defaultStorePath();

/// The store's files in the order every copy, move and deletion walks them: the store, "-wal", "-shm".
QStringList storeFilePaths(const QString &storePath);

/// "recovery-backup-yyyyMMdd-HHmmss.store" beside the store, stamped with @p localTime.
QString recoveryCopyPath(const QString &storePath, const QDateTime &localTime);

} // namespace StoreLocation
