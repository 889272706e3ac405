#include "app/backup/PendingRestore.h"

#include "app/StoreLocation.h"
#include "app/StoreModels.h"
#include "platform/foundation/Logging.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/StoreError.h"
#include "timer/RestoredStoreLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRestore, "com.fernlake.Velto.Restore")

namespace PendingRestore {

QString stagedPath(const QString &storePath)
{
    return QFileInfo(storePath).dir().filePath(u"pending-restore.store"_s);
}

void stage(const QString &backupPath, const QString &storePath, const std::vector<const Entity *> &storeTypes)
{
    if (!QFileInfo(backupPath).isFile())
        throw StoreError(StoreError::Kind::CannotOpen, u"The file does not exist."_s);
    // Opening it as this program's store is the check: a foreign or damaged file throws here.
    {
        const auto check = ModelContainer::open(StoreConfiguration::readOnlyFile(backupPath), storeTypes);
        // Every store since the first holds these; another program's database holds none of them.
        for (const Entity *entity : modelTypes<Client, Project, TaskItem, TimeEntry>()) {
            if (!check->storesTable(*entity))
                throw StoreError(StoreError::Kind::IncompatibleSchema, u"The file is not a Velto backup."_s);
        }
    }
    const QString staged = stagedPath(storePath);
    ModelContainer::copyStore(backupPath, staged);
    const QStringList sides = StoreLocation::storeFilePaths(staged);
    for (qsizetype i = 1; i < sides.size(); ++i)
        QFile::remove(sides.at(i));
}

bool apply(const QString &storePath)
{
    const QString staged = stagedPath(storePath);
    if (!QFileInfo::exists(staged))
        return false;
    // Marked first, so a restored store is never left without it: entries deleted elsewhere since
    // the backup are looked up by id once it syncs. A marker left by a failed replacement only
    // costs one extra lookup.
    if (!RestoredStoreLookup::mark(storePath))
        veltoWarning(lcRestore, "VeltoApp") << "Could not mark the restored store for its lookup";
    // One atomic replacement of the main file: when it fails, the store is as it was.
    std::error_code error;
    std::filesystem::rename(staged.toStdString(), storePath.toStdString(), error);
    if (error) {
        veltoWarning(lcRestore, "VeltoApp") << "Restore failed: " << QString::fromStdString(error.message());
        return false;
    }
    // The old store's side files belong to the replaced file.
    const QStringList sides = StoreLocation::storeFilePaths(storePath);
    for (qsizetype i = 1; i < sides.size(); ++i)
        QFile::remove(sides.at(i));
    veltoLog(lcRestore, "VeltoApp") << "Restored the store from a backup";
    return true;
}

} // namespace PendingRestore
