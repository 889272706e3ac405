#pragma once

#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthController;
class BackendConnection;
class BrowserOpener;
class Clock;
class ModelContext;
class NotificationCenter;
class ReleaseFlagService;
class TimerEngine;
class WorkManagementService;

/// What the External Work screen and the integration manage sheet are made with. Made once by
/// the application; every showing of a screen makes its own model over it.
class ExternalWorkEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    struct Services {
        /// The screens' store context: lists read it and imports land in it.
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        ReleaseFlagService *flags = nullptr;
        WorkManagementService *workManagement = nullptr;
        /// Its own context receives the task a timer starts on.
        TimerEngine *timer = nullptr;
        NotificationCenter *notifications = nullptr;
        /// The system's browser when not given.
        std::shared_ptr<BrowserOpener> browser;
        /// The system clock when not given.
        const Clock *clock = nullptr;
        /// Plain due dates fall due at the start of their day here.
        QTimeZone zone = QTimeZone::systemTimeZone();
        /// Whether the backend answers; may be null.
        BackendConnection *connection = nullptr;
    };

    explicit ExternalWorkEnvironment(Services services, QObject *parent = nullptr);
    ~ExternalWorkEnvironment() override;

    const Services &services() const { return m_services; }
    QDateTime now() const;

private:
    Services m_services;
    std::unique_ptr<Clock> m_systemClock;
};
