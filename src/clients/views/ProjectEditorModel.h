#pragma once

#include "platform/store/ModelRef.h"

#include "clients/views/EditorModelBase.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class Client;
class EditorEnvironment;
class Project;

/// The project editor's state, colour rule, save and removal. An edit is written to the backend
/// before the local save, a new project after it; any failure puts the store back as it was. A
/// removal archives the project and keeps its tasks and entries. Saves run under the environment
/// and finish after the editor closed.
class ProjectEditorModel : public EditorModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host for one request")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString selectedColorHex READ selectedColorHex NOTIFY selectedColorHexChanged)
    Q_PROPERTY(
        QString defaultRateText READ defaultRateText WRITE setDefaultRateText NOTIFY defaultRateTextChanged)
    Q_PROPERTY(QString rateError READ rateError NOTIFY defaultRateTextChanged)
    /// The symbol of the workspace's currency, which every rate is in.
    Q_PROPERTY(QString rateSymbol READ rateSymbol CONSTANT)
    Q_PROPERTY(bool isArchived READ isArchived WRITE setArchived NOTIFY isArchivedChanged)
    Q_PROPERTY(
        int deliveryModeIndex READ deliveryModeIndex WRITE setDeliveryModeIndex NOTIFY deliveryModeChanged)
    Q_PROPERTY(QString deliveryExplanation READ deliveryExplanation NOTIFY deliveryModeChanged)
    Q_PROPERTY(QString selectedClientId READ selectedClientIdText NOTIFY selectedClientChanged)
    Q_PROPERTY(int selectedClientIndex READ selectedClientIndex NOTIFY selectedClientChanged)
    Q_PROPERTY(QVariantList availableClients READ availableClients NOTIFY availableClientsChanged)
    Q_PROPERTY(bool hasManualColorOverride READ hasManualColorOverride NOTIFY selectedColorHexChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(bool isSaveDisabled READ isSaveDisabled NOTIFY saveStateChanged)

public:
    /// Edits `project`, or creates a project for the preselected `client` (may be null) when it is null.
    ProjectEditorModel(
        EditorEnvironment *environment, Project *project, Client *client, QObject *parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &selectedColorHex() const { return m_selectedColorHex; }
    const QString &defaultRateText() const { return m_defaultRateText; }
    void setDefaultRateText(const QString &text);
    QString rateSymbol() const;
    QString rateError() const;
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived);
    int deliveryModeIndex() const { return m_fixedScope ? 1 : 0; }
    void setDeliveryModeIndex(int index);
    QString deliveryExplanation() const;
    const std::optional<QUuid> &selectedClientId() const { return m_selectedClientId; }
    QString selectedClientIdText() const;
    /// The row of the selected client in availableClients, or -1 (archived, another workspace, none).
    int selectedClientIndex() const;
    /// The clients not archived of the current workspace, by name: maps of "id" and "name".
    QVariantList availableClients() const;
    bool hasManualColorOverride() const { return m_hasManualColorOverride; }
    bool isDeleting() const { return m_isDeleting; }
    bool isSaveDisabled() const;
    /// The delete alert's text with the project's counts as they are now; empty for a new project.
    Q_INVOKABLE QString deleteConfirmationMessage() const;

    /// The person picked a colour: the client's colour no longer follows.
    Q_INVOKABLE void chooseColor(const QString &hex);
    /// Selects the client of that id text; a new project without a picked colour takes its colour.
    Q_INVOKABLE void selectClient(const QString &clientId);
    Q_INVOKABLE void useClientDefaultColor();

    Q_INVOKABLE void save();
    Q_INVOKABLE void archive();
    QCoro::Task<> saveProject();
    QCoro::Task<> archiveProject();

Q_SIGNALS:
    void nameChanged();
    void selectedColorHexChanged();
    void defaultRateTextChanged();
    void isArchivedChanged();
    void deliveryModeChanged();
    void selectedClientChanged();
    void availableClientsChanged();
    void isDeletingChanged();
    void saved();
    /// The project was archived; the host learns which.
    void deleted(const QUuid &projectId);

private:
    /// The form as it opened, so a save writes only the fields the person changed.
    struct OpenedFields {
        QString name;
        QString colorHex;
        QString rateText;
        bool isArchived = false;
        bool fixedScope = false;
        std::optional<QUuid> clientId;
        bool operator==(const OpenedFields &) const = default;
    };

    void setColor(const QString &hex);
    void setDeleting(bool deleting);
    /// The client's colour when it has a non-empty one, else the default.
    QString clientColor(const std::optional<QUuid> &clientId) const;

    QPointer<EditorEnvironment> m_environment;
    ModelRef<Project> m_project;
    bool m_isEditing = false;
    QString m_name;
    QString m_selectedColorHex;
    QString m_defaultRateText;
    bool m_isArchived = false;
    bool m_fixedScope = false;
    std::optional<QUuid> m_selectedClientId;
    bool m_hasManualColorOverride = false;
    bool m_isDeleting = false;
    OpenedFields m_opened;
};
