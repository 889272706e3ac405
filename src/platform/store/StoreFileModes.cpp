#include "platform/store/StoreFileModes.h"

#include <QFile>

#include <sys/stat.h>

namespace StoreFileModes {

void restrictToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::stat(name.constData(), &info) != 0)
        return;
    const mode_t mode = info.st_mode & 07777;
    if ((mode & 077) != 0)
        ::chmod(name.constData(), mode & ~mode_t(077));
}

} // namespace StoreFileModes
