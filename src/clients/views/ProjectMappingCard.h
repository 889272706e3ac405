#pragma once

#include "platform/store/ModelRef.h"
#include "workmanagement/WorkManagementProvider.h"
#include "workmanagement/WorkManagementValues.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthController;
class Project;
class ReleaseFlagService;
class WorkManagementService;

/// One provider's mapping card on a project's page: whether the project is mapped to an Asana or
/// Linear project, the picker of the provider's projects, and saving or removing the link
/// through the work-management service. Made with the page, so a new project starts unchosen.
class ProjectMappingCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the project page")
    Q_PROPERTY(QString providerName READ providerName CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString logoLetter READ logoLetter CONSTANT)
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(bool isMapped READ isMapped NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    /// Each {value, label}; the first has the empty value.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    Q_PROPERTY(QString removeDisabledReason READ removeDisabledReason NOTIFY changed)
    Q_PROPERTY(QString mappedCaption READ mappedCaption NOTIFY changed)
    Q_PROPERTY(QString connectHint READ connectHint CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    struct Services {
        AuthController *auth = nullptr;
        ReleaseFlagService *flags = nullptr;
        WorkManagementService *service = nullptr;
    };

    ProjectMappingCard(
        WorkManagementProvider provider, Project &project, Services services, QObject *parent = nullptr);

    /// "Linear project" label of an external project: its first team's or its state after " · ".
    static QString externalProjectLabel(const WorkManagementExternalProject &project);
    /// The service's error for this card: one naming the other provider only goes there.
    static std::optional<QString> providerErrorMessage(
        const std::optional<QString> &error, WorkManagementProvider provider);

    WorkManagementProvider provider() const { return m_provider; }
    QString providerName() const;
    QString title() const;
    QString description() const;
    QString logoLetter() const { return providerName().left(1); }
    bool isShown() const;
    std::optional<WorkManagementProjectLink> projectLink() const;
    bool isMapped() const { return projectLink().has_value(); }
    bool isConnected() const;
    QVariantList options() const;
    const QString &selectedId() const { return m_selectedId; }
    void setSelectedId(const QString &id);
    int selectedIndex() const;
    bool isSaving() const { return m_saving; }
    QString saveLabel() const;
    bool canSave() const;
    bool canRemove() const;
    QString removeDisabledReason() const;
    QString mappedCaption() const;
    QString connectHint() const;
    QString errorText() const;

    /// The card came into view: state, links and (when connected) projects, then the mapped
    /// project is chosen.
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void changed();

private:
    void followLink();
    bool isOwnerOrAdmin() const;

    WorkManagementProvider m_provider;
    ModelRef<Project> m_project;
    Services m_services;
    QString m_selectedId;
    bool m_saving = false;
    std::optional<QString> m_lastLinkedId;
};
