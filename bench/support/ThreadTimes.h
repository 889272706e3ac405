#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

/// Each thread's processor time and time spent ready but waiting for a processor, in nanoseconds,
/// summed per thread name, from Linux's /proc/self/task/*/schedstat (empty elsewhere). A benchmark
/// reads it before and after a batch to tell its own work from the work of threads beside it.
struct ThreadTimes {
    struct Times {
        qint64 onCpuNs = 0;
        qint64 waitingNs = 0;
    };
    QHash<QString, Times> byName;

    static ThreadTimes now()
    {
        ThreadTimes times;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
            QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
            if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
                continue;
            const QString name = QString::fromUtf8(comm.readAll().trimmed());
            const QList<QByteArray> fields = stat.readAll().trimmed().split(' ');
            Times &sum = times.byName[name];
            sum.onCpuNs += fields.value(0).toLongLong();
            sum.waitingNs += fields.value(1).toLongLong();
        }
        return times;
    }

    /// What each thread name spent since `earlier`.
    ThreadTimes since(const ThreadTimes &earlier) const
    {
        ThreadTimes spent = *this;
        for (auto it = spent.byName.begin(); it != spent.byName.end(); ++it) {
            const Times before = earlier.byName.value(it.key());
            it->onCpuNs -= before.onCpuNs;
            it->waitingNs -= before.waitingNs;
        }
        return spent;
    }
};
