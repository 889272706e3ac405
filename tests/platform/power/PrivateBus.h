#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

/// A D-Bus daemon of the test's own, so stand-in system services can be registered without
/// touching the machine's buses. `isRunning()` is false where dbus-daemon is not installed.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    /// A new connection to the bus, named `name` inside this process.
    QDBusConnection connect(const QString &name);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
