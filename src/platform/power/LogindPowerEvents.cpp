#include "platform/power/LogindPowerEvents.h"

#include "platform/foundation/Logging.h"
#include "platform/power/LogindNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPower, "com.fernlake.Velto.Power")

LogindPowerEvents::LogindPowerEvents(QObject *parent)
    : LogindPowerEvents(QDBusConnection::systemBus(), parent)
{
}

LogindPowerEvents::LogindPowerEvents(const QDBusConnection &bus, QObject *parent)
    : PowerEvents(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected()) {
        veltoLog(lcPower, "PowerEvents") << "No system bus; sleep and wake go unnoticed";
        return;
    }
    // Naming logind's service makes the bus deliver the signal from logind only.
    m_bus.connect(LogindNames::service, LogindNames::path, LogindNames::manager, u"PrepareForSleep"_s, this,
        SLOT(onPrepareForSleep(bool)));
    takeSleepDelay();
}

void LogindPowerEvents::onPrepareForSleep(bool start)
{
    if (start) {
        Q_EMIT willSleep();
        // Closing the lock tells logind we are ready for the sleep.
        m_sleepDelay = QDBusUnixFileDescriptor();
        return;
    }
    Q_EMIT didWake();
    takeSleepDelay();
}

void LogindPowerEvents::takeSleepDelay()
{
    if (m_sleepDelay.isValid())
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        LogindNames::service, LogindNames::path, LogindNames::manager, u"Inhibit"_s);
    inhibit << u"sleep"_s << LogindNames::who << u"Note when the computer goes to sleep"_s << u"delay"_s;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isError()) {
            veltoDebug(lcPower, "PowerEvents") << "No sleep delay lock: " << reply.error().message();
            return;
        }
        m_sleepDelay = reply.value();
    });
}
