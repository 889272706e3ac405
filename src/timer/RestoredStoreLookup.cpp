#include "timer/RestoredStoreLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace RestoredStoreLookup {

QString markerPath(const QString &storePath)
{
    return storePath + u"-restored"_s;
}

bool mark(const QString &storePath)
{
    QSaveFile marker(markerPath(storePath));
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.write("restored from a backup\n");
    return marker.commit();
}

bool isPending(const QString &storePath)
{
    return !storePath.isEmpty() && QFileInfo::exists(markerPath(storePath));
}

void finish(const QString &storePath)
{
    if (!storePath.isEmpty())
        QFile::remove(markerPath(storePath));
}

} // namespace RestoredStoreLookup
