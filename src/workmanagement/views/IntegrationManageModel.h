#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class ExternalWorkEnvironment;
class Project;

Q_MOC_INCLUDE("workmanagement/views/ExternalWorkEnvironment.h")

/// The integration manage sheet of one provider: its connection (connect in the browser,
/// disconnect, refresh), the project map between the workspace's projects and the provider's,
/// and a preview of the provider's tasks in one scope. Everything goes through the
/// work-management service; a new sheet starts afresh.
class IntegrationManageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExternalWorkEnvironment *environment READ environment WRITE setEnvironment NOTIFY changed)
    Q_PROPERTY(QString provider READ providerRawValue WRITE setProviderRawValue NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QString availabilityMessage READ availabilityMessageText NOTIFY changed)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool isDisconnecting READ isDisconnecting NOTIFY changed)
    // Project map
    Q_PROPERTY(QVariantList appProjectOptions READ appProjectOptions NOTIFY changed)
    Q_PROPERTY(QString selectedVeltoProjectId READ selectedVeltoProjectText WRITE setSelectedVeltoProjectText
            NOTIFY changed)
    Q_PROPERTY(QVariantList externalProjectOptions READ externalProjectOptions NOTIFY changed)
    Q_PROPERTY(QString selectedExternalProjectId READ selectedExternalProjectId WRITE
            setSelectedExternalProjectId NOTIFY changed)
    Q_PROPERTY(bool canSaveProjectMap READ canSaveProjectMap NOTIFY changed)
    Q_PROPERTY(bool isSavingProjectLink READ isSavingProjectLink NOTIFY changed)
    /// Per link: id, appName, externalName, externalCaption, removing.
    Q_PROPERTY(QVariantList links READ links NOTIFY changed)
    // Task scope preview
    Q_PROPERTY(QVariantList scopeOptions READ scopeOptions NOTIFY changed)
    Q_PROPERTY(
        QString issueScopeProjectId READ issueScopeProjectId WRITE setIssueScopeProjectId NOTIFY changed)
    Q_PROPERTY(bool isLoadingIssues READ isLoadingIssues NOTIFY changed)
    /// Per issue: id, title, projectName, stateName, openURL.
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)

public:
    explicit IntegrationManageModel(QObject *parent = nullptr);
    IntegrationManageModel(
        ExternalWorkEnvironment *environment, WorkManagementProvider provider, QObject *parent = nullptr);

    ExternalWorkEnvironment *environment() const { return m_environment; }
    void setEnvironment(ExternalWorkEnvironment *environment);
    WorkManagementProvider provider() const { return m_provider; }
    QString providerRawValue() const;
    void setProviderRawValue(const QString &raw);
    QString displayName() const;

    std::optional<WorkManagementProviderState> providerState() const;
    bool isConnected() const;
    QString accountLine() const;
    std::optional<QString> availabilityMessage() const;
    QString availabilityMessageText() const { return availabilityMessage().value_or(QString()); }
    bool canConnect() const;
    bool isRefreshing() const;
    bool isDisconnecting() const;

    /// The workspace's projects that are not archived and are on the backend, by name.
    std::vector<Project *> linkableProjects() const;
    QVariantList appProjectOptions() const;
    const std::optional<QUuid> &selectedVeltoProjectId() const { return m_selectedVeltoProjectId; }
    void setSelectedVeltoProjectId(const std::optional<QUuid> &id);
    QString selectedVeltoProjectText() const;
    void setSelectedVeltoProjectText(const QString &id);
    QVariantList externalProjectOptions() const;
    const QString &selectedExternalProjectId() const { return m_selectedExternalProjectId; }
    void setSelectedExternalProjectId(const QString &id);
    bool canSaveProjectMap() const;
    bool isSavingProjectLink() const;
    QVariantList links() const;

    QVariantList scopeOptions() const;
    const QString &issueScopeProjectId() const { return m_issueScopeProjectId; }
    /// A new scope loads its tasks at once (in the background).
    void setIssueScopeProjectId(const QString &id);
    bool isLoadingIssues() const;
    QVariantList previewRows() const;

    const std::optional<QString> &message() const { return m_message; }
    QString messageText() const { return m_message.value_or(QString()); }
    QString lastError() const;

    /// Each showing: the first linkable project chosen, then everything loaded.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshTasks();
    Q_INVOKABLE void connectProvider();
    Q_INVOKABLE void disconnectProvider();
    Q_INVOKABLE void saveMap();
    Q_INVOKABLE void removeLink(const QString &linkId);
    Q_INVOKABLE bool openLink(const QString &url);

    QCoro::Task<> refreshAll();
    QCoro::Task<> loadScopedIssues();
    QCoro::Task<> connect();
    QCoro::Task<> disconnect();
    QCoro::Task<> saveProjectMap();
    QCoro::Task<> removeProjectLink(QString linkId);

Q_SIGNALS:
    void changed();
    /// A task a button started ended (tests wait on it).
    void actionFinished();

private:
    void attach();
    void setMessage(std::optional<QString> message);
    Project *selectedAppProject() const;
    std::optional<WorkManagementExternalProject> selectedExternalProject() const;
    void startAction(std::function<QCoro::Task<>(IntegrationManageModel *)> body);

    QPointer<ExternalWorkEnvironment> m_environment;
    WorkManagementProvider m_provider = WorkManagementProvider::Linear;
    std::optional<QUuid> m_selectedVeltoProjectId;
    QString m_selectedExternalProjectId;
    QString m_issueScopeProjectId;
    std::optional<QString> m_message;
    QList<QMetaObject::Connection> m_connections;
};
