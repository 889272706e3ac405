#include "app/StoreLocation.h"

#include "platform/store/ModelContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace StoreLocation {

QString defaultStorePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"default.store"_s);
}

QStringList storeFilePaths(const QString &storePath)
{
    return ModelContainer::filePaths(storePath);
}

QString recoveryCopyPath(const QString &storePath, const QDateTime &localTime)
{
    const QString name = u"recovery-backup-"_s + localTime.toString(u"yyyyMMdd-HHmmss"_s) + u".store"_s;
    return QFileInfo(storePath).dir().filePath(name);
}

} // namespace StoreLocation
