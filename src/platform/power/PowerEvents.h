#pragma once

#include <QObject>

/// The system going to sleep and waking up, in that order, on the main thread.
class PowerEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void willSleep();
    void didWake();
};

/// Sleep and wake that tests announce.
class ManualPowerEvents : public PowerEvents {
    Q_OBJECT

public:
    using PowerEvents::PowerEvents;

    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }
};
