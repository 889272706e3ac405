#include "platform/foundation/PrivateFiles.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace PrivateFiles {

void restrictNewFiles()
{
    ::umask(077);
}

namespace {

void restrict(const QString &path, mode_t wanted)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return;
    if ((info.st_mode & 0777) != wanted)
        ::chmod(name.constData(), wanted);
}

} // namespace

void tighten(const QString &folder)
{
    if (folder.isEmpty())
        return;
    restrict(folder, 0700);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        restrict(entry.filePath(), entry.isDir() ? 0700 : 0600);
    }
}

} // namespace PrivateFiles
