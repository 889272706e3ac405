#pragma once

#include "clients/views/ProjectManagementModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AuthController;
class Clock;
class EditTaskModel;
class EstimateSource;
class ModelContext;
class NotificationCenter;
class TaxonomyEditWriter;
class TaxonomySyncService;

/// What the client, project and task editors read from the application: the main context, the
/// session, the taxonomy write-throughs, the app-wide notifications, the clock and the estimates.
/// The application makes one; it outlives every editor, so saves run under it and finish after
/// their editor closed.
class EditorEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *authController = nullptr;
        TaxonomySyncService *syncService = nullptr;
        NotificationCenter *notifications = nullptr;
        const Clock *clock = nullptr;
        const EstimateSource *estimates = nullptr;
    };

    explicit EditorEnvironment(Services services, QObject *parent = nullptr);

    ModelContext &context() const { return *m_services.context; }
    AuthController &authController() const { return *m_services.authController; }
    TaxonomySyncService &syncService() const { return *m_services.syncService; }
    NotificationCenter &notifications() const { return *m_services.notifications; }
    const Clock &clock() const { return *m_services.clock; }
    const EstimateSource &estimates() const { return *m_services.estimates; }
    /// Writes the client and project editors' saves.
    TaxonomyEditWriter &writer() const { return *m_writer; }

    /// Signed in: only then do editors write to the backend.
    bool isSignedIn() const;
    /// The symbol of the current workspace's currency (the money rule's table).
    QString currencySymbol() const;

    /// A sheet's model for the task of that id text, owned by the caller (QML); null when the
    /// task is not in the store.
    Q_INVOKABLE EditTaskModel *makeTaskEditor(const QString &taskId);
    /// The project list sheet's model, owned by `owner`.
    Q_INVOKABLE ProjectManagementModel *makeProjectList(QObject *owner);

private:
    Services m_services;
    TaxonomyEditWriter *m_writer;
};
