#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

/// Resident memory of this process in KB, as the program left it.
inline qint64 residentKbAsLeft()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

/// Resident memory of this process in KB, after the heap gave back what it could.
inline qint64 residentKb()
{
    malloc_trim(0);
    return residentKbAsLeft();
}
