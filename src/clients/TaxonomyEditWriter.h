#pragma once

#include "models/Client.h"
#include "models/Project.h"
#include "platform/store/ModelRef.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class Clock;
class ModelContext;
class TaxonomySyncService;

/// Writes what the client and project editors decided. Signed in, an edit goes to the backend
/// before the local save and a new record after it; any failure puts the store back as it was.
/// It lives as long as the application, so a save finishes after its editor closed.
class TaxonomyEditWriter : public QObject {
public:
    struct Services {
        ModelContext *context = nullptr;
        TaxonomySyncService *sync = nullptr;
        const Clock *clock = nullptr;
        /// Only signed in are writes sent to the backend.
        std::function<bool()> signedIn;
    };

    /// How a write ended.
    struct Result {
        /// The record (or the writer) went away while the backend answered; nothing more is done.
        bool gone = false;
        std::exception_ptr failure;
        /// The record written, while it is still in the store.
        std::optional<QUuid> id;
    };

    /// What an edit of a client changes; an absent field stays as it is.
    struct ClientEdit {
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> colorHex;
        std::optional<std::optional<Decimal>> defaultRate;
        std::optional<bool> archived;
    };

    /// What an edit of a project changes; an absent field stays as it is.
    struct ProjectEdit {
        std::optional<QString> name;
        std::optional<QString> colorHex;
        std::optional<std::optional<Decimal>> defaultRate;
        std::optional<ProjectDeliveryMode> deliveryMode;
        std::optional<bool> archived;
        std::optional<ModelRef<Client>> client;
    };

    explicit TaxonomyEditWriter(Services services, QObject *parent = nullptr);

    QCoro::Task<Result> updateClient(ModelRef<Client> client, ClientEdit edit);
    /// `values` without dates: the client is made now.
    QCoro::Task<Result> createClient(Client::Values values);
    QCoro::Task<Result> updateProject(ModelRef<Project> project, ProjectEdit edit);
    QCoro::Task<Result> createProject(Project::Values values);

private:
    bool signedIn() const { return m_services.signedIn && m_services.signedIn(); }

    Services m_services;
};
