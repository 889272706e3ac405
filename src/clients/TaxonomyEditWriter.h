#pragma once

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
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

/// Writes what the client, project and task editors decided. Signed in, a client or project edit
/// goes to the backend before the local save and a new one after it, and any failure puts the
/// store back as it was; a task edit is saved here first and then sent, and only a failure of the
/// local save is undone. It lives as long as the application, so a save finishes after its
/// editor closed.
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

    /// What an edit of a task changes; an absent field stays as it is.
    struct TaskEdit {
        std::optional<QString> name;
        std::optional<std::optional<QString>> colorHex;
        std::optional<ModelRef<Project>> project;
        std::optional<bool> billable;
        std::optional<bool> archived;
        std::optional<std::optional<double>> estimatedHours;
        std::optional<std::optional<QString>> stageName;
    };

    explicit TaxonomyEditWriter(Services services, QObject *parent = nullptr);

    QCoro::Task<Result> updateClient(ModelRef<Client> client, ClientEdit edit);
    /// `values` without dates: the client is made now.
    QCoro::Task<Result> createClient(Client::Values values);
    QCoro::Task<Result> updateProject(ModelRef<Project> project, ProjectEdit edit);
    QCoro::Task<Result> createProject(Project::Values values);
    /// Changes and saves the task here; on a failure, which it returns, the store is put back.
    std::exception_ptr storeTaskEdit(TaskItem &task, const TaskEdit &edit);
    /// Sends the saved task to the backend; a failure leaves the local change in place.
    QCoro::Task<Result> sendTask(ModelRef<TaskItem> task);

private:
    bool signedIn() const { return m_services.signedIn && m_services.signedIn(); }

    Services m_services;
};
