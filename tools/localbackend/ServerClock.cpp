#include "localbackend/ServerClock.h"

#include <QLocale>

#include <atomic>

namespace localbackend::ServerClock {

namespace {
std::atomic<qint64> serverClockOffset {0};
}

QDateTime now()
{
    return QDateTime::currentDateTimeUtc().addMSecs(serverClockOffset.load());
}

void setOffsetMs(qint64 offsetMs)
{
    serverClockOffset.store(offsetMs);
}

qint64 offsetMs()
{
    return serverClockOffset.load();
}

QByteArray httpDate()
{
    // Always English names, whatever the process locale.
    return QLocale::c().toString(now(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

} // namespace localbackend::ServerClock
