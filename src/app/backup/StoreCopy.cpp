#include "app/backup/StoreCopy.h"

#include "app/StoreLocation.h"
#include "platform/store/ModelContainer.h"

#include <QFile>
#include <QFileInfo>

bool StoreCopy::write(const ModelContainer &container, const QString &storePath, const QString &target)
{
    if (!container.configuration().inMemory) {
        container.backupTo(target);
    } else if (QFileInfo::exists(storePath)) {
        ModelContainer::copyStore(storePath, target);
    } else {
        return false;
    }
    // The copy is one complete file: side files left by an older copy under this name would spoil it.
    const QStringList files = StoreLocation::storeFilePaths(target);
    for (qsizetype i = 1; i < files.size(); ++i)
        QFile::remove(files.at(i));
    return true;
}

bool StoreCopy::removeFiles(const QString &path)
{
    bool removed = true;
    for (const QString &file : StoreLocation::storeFilePaths(path)) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    }
    return removed;
}
