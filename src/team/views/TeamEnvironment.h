#pragma once

#include "sync/SessionScope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AppActivation;
class AuthController;
class BackendConnection;
class BrowserOpener;
class NotificationCenter;
class ReleaseFlagService;
class Settings;
class StripeService;
class SupabaseClient;
class TeamModel;
class TeamService;
class WorkManagementService;

Q_MOC_INCLUDE("team/views/TeamModel.h")

/// What the Workspace screen is made with, and where its model is made. Made once by the
/// application.
class TeamEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(TeamModel *model READ model CONSTANT)

public:
    struct Services {
        SupabaseClient *client = nullptr;
        AuthController *auth = nullptr;
        StripeService *stripe = nullptr;
        WorkManagementService *workManagement = nullptr;
        ReleaseFlagService *flags = nullptr;
        NotificationCenter *notifications = nullptr;
        std::function<SessionScope()> scope;
        /// Whether the backend answers; may be null.
        BackendConnection *connection = nullptr;
        /// Keeps the roster last read; may be null.
        Settings *settings = nullptr;
        /// The browser and the return from it; the system's when not given.
        std::shared_ptr<BrowserOpener> browser;
        AppActivation *activation = nullptr;
    };

    explicit TeamEnvironment(Services services, QObject *parent = nullptr);
    ~TeamEnvironment() override;

    TeamModel *model() const { return m_model; }

private:
    Services m_services;
    std::unique_ptr<TeamService> m_service;
    TeamModel *m_model = nullptr;
};
