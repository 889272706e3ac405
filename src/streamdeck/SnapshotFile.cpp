#include "streamdeck/SnapshotFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString snapshotFileError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

/// Swaps the two names in one step. On ext4 this starts no disk write, where renaming over the old
/// file starts the new one's writeback at once (it guards files replaced by rename against a crash):
/// written every second while a timer runs, that writeback was the running program's largest cost.
/// False where the file system cannot swap names, or the old file is missing.
bool exchangeSnapshotFiles(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    return false;
#endif
}

/// The whole of @p contents to the new file @p path, with the system's default permissions. Plain
/// system calls: the file is made every second while a timer runs.
bool writeNewSnapshotFile(const QByteArray &path, const QByteArray &contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const char *data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            errno = error;
            return false;
        }
        data += written;
        left -= written;
    }
    return ::close(fd) == 0;
}

} // namespace

QString replaceSnapshotFile(const QString &path, const QByteArray &contents)
{
    const QByteArray partial = QFile::encodeName(path + u".part"_s);
    const QByteArray target = QFile::encodeName(path);
    if (!writeNewSnapshotFile(partial, contents)) {
        const QString error = snapshotFileError();
        ::unlink(partial.constData());
        return error;
    }
    // Not flushed to the disk either: the file is written again every second while a timer runs and
    // at every start, and a flush each second cost more than all the program's drawing.
    if (exchangeSnapshotFiles(partial, target)) {
        // The old contents, now under the partial name; a reader that opened them keeps them.
        ::unlink(partial.constData());
        return {};
    }
    if (::rename(partial.constData(), target.constData()) != 0) {
        const QString error = snapshotFileError();
        ::unlink(partial.constData());
        return error;
    }
    return {};
}
