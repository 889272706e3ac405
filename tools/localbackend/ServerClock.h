#pragma once

#include <QByteArray>
#include <QDateTime>

namespace localbackend::ServerClock {

/// The backend's own time: every stamp it writes (updated_at, deleted_at, change times) and the
/// Date header of its answers. The computer's clock, unless a test set it apart.
QDateTime now();
/// Runs the backend's clock this far from the computer's (tests of devices whose clocks differ).
void setOffsetMs(qint64 offsetMs);
qint64 offsetMs();
/// now() as an HTTP Date header value ("Thu, 17 Dec 2026 02:46:24 GMT").
QByteArray httpDate();

} // namespace localbackend::ServerClock
