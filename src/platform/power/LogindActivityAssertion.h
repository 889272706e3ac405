#pragma once

#include "platform/power/ActivityAssertion.h"

#include <QDBusConnection>
#include <QObject>

/// Holds a systemd-logind "idle" inhibitor lock for each activity. Asking logind does not
/// block the caller: the lock arrives a moment later, and one that arrives after its token
/// ended is closed at once.
class LogindActivityAssertion : public QObject, public ActivityAssertion {
    Q_OBJECT

public:
    explicit LogindActivityAssertion(QObject *parent = nullptr);
    /// Asks logind on `bus` (tests pass a private bus with a stand-in logind).
    explicit LogindActivityAssertion(const QDBusConnection &bus, QObject *parent = nullptr);

    std::unique_ptr<ActivityToken> begin(const QString &reason) override;

private:
    QDBusConnection m_bus;
};
