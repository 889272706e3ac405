#include "platform/memory/MemoryPressureSource.h"

#include <QDBusConnection>

MemoryPressureEvent MemoryPressureSource::eventForLevel(int level)
{
    if (level >= 255)
        return MemoryPressureEvent::Critical;
    if (level >= 50)
        return MemoryPressureEvent::Warning;
    return MemoryPressureEvent::Normal;
}

LowMemoryMonitorSource::LowMemoryMonitorSource(QObject *parent)
    : MemoryPressureSource(parent)
{
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.LowMemoryMonitor"),
        QStringLiteral("/org/freedesktop/LowMemoryMonitor"),
        QStringLiteral("org.freedesktop.LowMemoryMonitor"), QStringLiteral("LowMemoryWarning"), this,
        SLOT(lowMemoryWarning(uchar)));
}

void LowMemoryMonitorSource::lowMemoryWarning(uchar level)
{
    Q_EMIT pressure(eventForLevel(level));
}
