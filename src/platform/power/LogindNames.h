#pragma once

#include <QString>

/// Where systemd-logind answers on the system bus.
namespace LogindNames {
inline const QString service = QStringLiteral("org.freedesktop.login1");
inline const QString path = QStringLiteral("/org/freedesktop/login1");
inline const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
/// The "who" of our inhibitor locks, as `systemd-inhibit --list` shows them.
inline const QString who = QStringLiteral("Velto");
} // namespace LogindNames
