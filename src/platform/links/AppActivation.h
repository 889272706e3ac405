#pragma once

#include <QObject>

/// Tells when the person comes back to the application (it becomes the active one), for flows that
/// wait for a return from the browser. Tests call notifyActive(); the system one follows Qt.
class AppActivation : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void notifyActive() { Q_EMIT becameActive(); }

Q_SIGNALS:
    void becameActive();
};

/// The application's state as the windowing system reports it.
class SystemAppActivation final : public AppActivation {
    Q_OBJECT

public:
    explicit SystemAppActivation(QObject *parent = nullptr);
};
