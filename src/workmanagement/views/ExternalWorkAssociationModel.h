#pragma once

#include "workmanagement/ExternalWorkItem.h"
#include "workmanagement/views/ExternalWorkAssociationServices.h"

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class Client;
class Project;

/// The project association sheet: which of the workspace's projects an Asana or Linear item
/// belongs to. Offers the workspace's clients and their synced projects, preselects a confident
/// name match, and on submit saves the source project's map or imports the item (optionally
/// starting its timer), reporting through `onFinished`. Lists follow the store as it changes.
class ExternalWorkAssociationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its presenter")
    Q_PROPERTY(QString providerName READ providerName CONSTANT)
    Q_PROPERTY(bool isLinear READ isLinear CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString itemLine READ itemLine CONSTANT)
    Q_PROPERTY(QString metaLine READ metaLine CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString primaryButtonTitle READ primaryButtonTitle CONSTANT)
    Q_PROPERTY(QString rememberToggleLabel READ rememberToggleLabel CONSTANT)
    Q_PROPERTY(QStringList clientRows READ clientRows NOTIFY changed)
    Q_PROPERTY(int clientIndex READ clientIndex NOTIFY changed)
    Q_PROPERTY(bool clientPickerEnabled READ clientPickerEnabled NOTIFY changed)
    Q_PROPERTY(QStringList projectRows READ projectRows NOTIFY changed)
    Q_PROPERTY(int projectIndex READ projectIndex NOTIFY changed)
    Q_PROPERTY(bool projectPickerEnabled READ projectPickerEnabled NOTIFY changed)
    Q_PROPERTY(bool showsRememberToggle READ showsRememberToggle NOTIFY changed)
    Q_PROPERTY(bool shouldSaveMap READ shouldSaveMap WRITE setShouldSaveMap NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    using FinishedCallback = std::function<void(const ExternalWorkProjectAssociationResult &)>;

    ExternalWorkAssociationModel(ExternalWorkAssociationServices services, PendingExternalWorkImport pending,
        FinishedCallback onFinished, std::function<void()> onCancelled, QObject *parent = nullptr);
    ~ExternalWorkAssociationModel() override;

    const PendingExternalWorkImport &pending() const { return m_pending; }
    QString providerName() const;
    bool isLinear() const { return m_pending.item.provider == WorkManagementProvider::Linear; }
    QString title() const;
    QString itemLine() const;
    QString metaLine() const;
    QString explanation() const;
    QString primaryButtonTitle() const;
    QString rememberToggleLabel() const;

    // Derived lists and checks
    std::vector<Project *> syncedProjects() const;
    const std::vector<Client *> &availableClients() const { return m_clients; }
    const std::vector<Project *> &projectsForSelectedClient() const { return m_projects; }
    bool canRememberMapping() const;
    std::vector<Project *> inferredProjectCandidates() const;

    // Choices
    const std::optional<QUuid> &clientId() const { return m_clientId; }
    const std::optional<QUuid> &projectId() const { return m_projectId; }
    void setClientId(const std::optional<QUuid> &clientId);
    void setProjectId(const std::optional<QUuid> &projectId);
    /// Row 0 is "Choose client" (no client); the rest follow availableClients().
    Q_INVOKABLE void chooseClientAt(int row);
    /// Row 0 stands for no project; the rest follow projectsForSelectedClient().
    Q_INVOKABLE void chooseProjectAt(int row);
    QStringList clientRows() const;
    int clientIndex() const;
    bool clientPickerEnabled() const { return !m_clients.empty(); }
    QStringList projectRows() const;
    int projectIndex() const;
    bool projectPickerEnabled() const { return m_clientId && !m_projects.empty(); }
    bool showsRememberToggle() const;
    bool shouldSaveMap() const { return m_shouldSaveMap; }
    void setShouldSaveMap(bool save);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool isSubmitting() const { return m_submitting; }
    bool canSubmit() const;

    /// The first showing: the toggle's default and the inferred project, once.
    Q_INVOKABLE void appear();
    /// Checks the choice, then saves the map or imports; in the background.
    Q_INVOKABLE void submit();
    /// submit(), awaited to the end.
    QCoro::Task<> submitNow();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    /// The sheet closes itself: after a success or a cancel.
    void dismissRequested();

private:
    void refreshLists();
    void setErrorMessage(const QString &message);
    void setSubmitting(bool submitting);
    std::optional<QUuid> workspaceId() const;

    ExternalWorkAssociationServices m_services;
    PendingExternalWorkImport m_pending;
    FinishedCallback m_onFinished;
    std::function<void()> m_onCancelled;
    std::vector<Client *> m_clients;
    std::vector<Project *> m_projects;
    std::optional<QUuid> m_clientId;
    std::optional<QUuid> m_projectId;
    bool m_shouldSaveMap = true;
    std::optional<QString> m_errorMessage;
    bool m_submitting = false;
    bool m_appeared = false;
};
