#pragma once

#include "platform/power/PowerEvents.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPower)

/// Sleep and wake from systemd-logind's PrepareForSleep signal. A "delay" sleep lock is held
/// between wakes, so willSleep() is handled before the computer actually sleeps. Without
/// logind nothing is ever emitted.
class LogindPowerEvents : public PowerEvents {
    Q_OBJECT

public:
    explicit LogindPowerEvents(QObject *parent = nullptr);
    /// Listens on `bus` (tests pass a private bus with a stand-in logind).
    explicit LogindPowerEvents(const QDBusConnection &bus, QObject *parent = nullptr);

    /// Whether the delay lock is held now.
    bool holdsSleepDelay() const { return m_sleepDelay.isValid(); }

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    void takeSleepDelay();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_sleepDelay;
};
