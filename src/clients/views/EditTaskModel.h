#pragma once

#include "models/EstimateCategory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"

#include "clients/views/EditorModelBase.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class Client;
class EditorEnvironment;
class Project;
class TaskItem;

/// The task sheet's state, picker rules and save. The save writes the task locally first and, while
/// signed in, through to the backend; a failed backend write keeps the local change, a failed local
/// save puts the task back and sends nothing. Stage and estimated hours are for owners and admins.
class EditTaskModel : public EditorModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the presenting screen for one task")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isOwnerOrAdmin READ isOwnerOrAdmin NOTIFY roleChanged)
    Q_PROPERTY(QVariantList availableClients READ availableClients NOTIFY listsChanged)
    Q_PROPERTY(int selectedClientRow READ selectedClientRow NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList availableProjects READ availableProjects NOTIFY listsChanged)
    Q_PROPERTY(int selectedProjectRow READ selectedProjectRow NOTIFY selectionChanged)
    Q_PROPERTY(int projectPickerGeneration READ projectPickerGeneration NOTIFY listsChanged)
    Q_PROPERTY(QStringList stageOptions READ stageOptionTexts NOTIFY selectionChanged)
    Q_PROPERTY(int selectedStageRow READ selectedStageRow NOTIFY selectionChanged)
    Q_PROPERTY(bool showsStageBox READ showsStageBox NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedColorHex READ selectedColorHex NOTIFY selectedColorHexChanged)
    Q_PROPERTY(bool isBillable READ isBillable WRITE setBillable NOTIFY isBillableChanged)
    Q_PROPERTY(bool isArchived READ isArchived WRITE setArchived NOTIFY isArchivedChanged)
    Q_PROPERTY(QString estimatedHoursText READ estimatedHoursText WRITE setEstimatedHoursText NOTIFY
            estimatedHoursTextChanged)
    Q_PROPERTY(QString estimatedHoursError READ estimatedHoursError NOTIFY estimatedHoursTextChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY saveStateChanged)

public:
    EditTaskModel(EditorEnvironment *environment, TaskItem *task, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    bool isOwnerOrAdmin() const;
    /// Clients not archived of the current workspace, by name: maps of "id" and "name".
    QVariantList availableClients() const;
    /// 0 for "All clients", else the client's row + 1; -1 when it is not listed.
    int selectedClientRow() const;
    /// The workspace's projects not archived, by name, narrowed to the selected client: maps of
    /// "id", "name" and "colorHex".
    QVariantList availableProjects() const;
    /// 0 for "None", else the project's row + 1; -1 when the selection is not listed.
    int selectedProjectRow() const;
    int projectPickerGeneration() const { return m_projectPickerGeneration; }
    std::vector<EstimateCategory> stageOptions() const;
    QStringList stageOptionTexts() const;
    /// 0 for "Unmapped", else the stage's row + 1; -1 when the task's stage is not an option.
    int selectedStageRow() const;
    bool showsStageBox() const;
    const QString &selectedColorHex() const { return m_selectedColorHex; }
    bool isBillable() const { return m_isBillable; }
    void setBillable(bool billable);
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived);
    const QString &estimatedHoursText() const { return m_estimatedHoursText; }
    void setEstimatedHoursText(const QString &text);
    const QString &estimatedHoursError() const { return m_estimatedHoursError; }
    bool canSave() const;

    /// Picker rows as the properties above number them; each runs its rule.
    Q_INVOKABLE void selectClientRow(int row);
    Q_INVOKABLE void selectProjectRow(int row);
    Q_INVOKABLE void selectStageRow(int row);
    Q_INVOKABLE void chooseColor(const QString &hex);

    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

Q_SIGNALS:
    void nameChanged();
    void roleChanged();
    void listsChanged();
    void selectionChanged();
    void selectedColorHexChanged();
    void isBillableChanged();
    void isArchivedChanged();
    void estimatedHoursTextChanged();
    /// The sheet closes: a save finished.
    void dismissRequested();

private:
    /// What a save would write, so it writes only the fields the person changed.
    struct OpenedFields {
        QString name;
        std::optional<QUuid> projectId;
        std::optional<QString> colorHex;
        bool isBillable = true;
        bool isArchived = false;
        QString hoursText;
        std::optional<EstimateCategory> stage;
        bool operator==(const OpenedFields &) const = default;
    };
    OpenedFields openedFields() const;

    void selectClient(const std::optional<QUuid> &clientId);
    void selectProject(Project *project);
    std::optional<QUuid> selectedProjectId() const;

    QPointer<EditorEnvironment> m_environment;
    ModelRef<TaskItem> m_task;
    NotificationObservation m_projectsObservation;
    QString m_name;
    std::optional<QUuid> m_selectedClientId;
    ModelRef<Project> m_selectedProject;
    QString m_selectedColorHex;
    /// The task's own colour when the sheet opened; kept unless a colour or project is picked.
    std::optional<QString> m_openedColorHex;
    bool m_colorChosen = false;
    bool m_isBillable = true;
    bool m_isArchived = false;
    QString m_estimatedHoursText;
    QString m_estimatedHoursError;
    std::optional<EstimateCategory> m_selectedStage;
    int m_projectPickerGeneration = 0;
    OpenedFields m_opened;
};
