#pragma once

#include <QObject>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BulkTimeEntryEditorModel;
class Project;
class TaskItem;

/// One row's assignment popover: client, then project, then task, each list narrowed by the choice
/// above it. A task chosen is written to the row at once; changing a client or project above a
/// chosen task unassigns it, and choosing a task snaps client and project to the task's.
class BulkAssignmentPopoverModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the day editor")
    Q_PROPERTY(QString rowId READ rowIdText CONSTANT)
    /// Each list starts with its "Select …" option, whose id is empty.
    Q_PROPERTY(QVariantList clientOptions READ clientOptions NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList projectOptions READ projectOptions NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList taskOptions READ taskOptions NOTIFY selectionChanged)
    /// Index into the options; -1 for a held selection the list does not show.
    Q_PROPERTY(int clientIndex READ clientIndex NOTIFY selectionChanged)
    Q_PROPERTY(int projectIndex READ projectIndex NOTIFY selectionChanged)
    Q_PROPERTY(int taskIndex READ taskIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString clientText READ clientText NOTIFY selectionChanged)
    Q_PROPERTY(QString projectText READ projectText NOTIFY selectionChanged)
    Q_PROPERTY(QString taskText READ taskText NOTIFY selectionChanged)
    Q_PROPERTY(bool projectEnabled READ projectEnabled NOTIFY selectionChanged)
    Q_PROPERTY(bool taskEnabled READ taskEnabled NOTIFY selectionChanged)

public:
    BulkAssignmentPopoverModel(
        BulkTimeEntryEditorModel &editor, const QUuid &rowId, QObject *parent = nullptr);

    QString rowIdText() const { return m_rowId.toString(QUuid::WithoutBraces); }
    QVariantList clientOptions() const;
    QVariantList projectOptions() const;
    QVariantList taskOptions() const;
    int clientIndex() const;
    int projectIndex() const;
    int taskIndex() const;
    QString clientText() const;
    QString projectText() const;
    QString taskText() const;
    bool projectEnabled() const { return m_selectedClientId.has_value(); }
    bool taskEnabled() const { return m_selectedProjectId.has_value(); }

    /// The pickers' choices, by index into their options (0 chooses none).
    Q_INVOKABLE void chooseClient(int index);
    Q_INVOKABLE void chooseProject(int index);
    Q_INVOKABLE void chooseTask(int index);

    void selectClient(const std::optional<QUuid> &clientId);
    void selectProject(const std::optional<QUuid> &projectId);
    void selectTask(const std::optional<QUuid> &taskId);
    const std::optional<QUuid> &selectedClientId() const { return m_selectedClientId; }
    const std::optional<QUuid> &selectedProjectId() const { return m_selectedProjectId; }
    std::optional<QUuid> taskId() const;

    std::vector<Project *> filteredProjects() const;
    std::vector<TaskItem *> filteredTasks() const;
    /// The client of the task's project, looked up in the offered projects when the task's own
    /// project has lost it.
    std::optional<QUuid> clientId(const TaskItem &task) const;

Q_SIGNALS:
    void selectionChanged();

private:
    void applyInitialSelection();
    void followTask();
    TaskItem *offeredTask(const std::optional<QUuid> &id) const;

    BulkTimeEntryEditorModel &m_editor;
    QUuid m_rowId;
    std::optional<QUuid> m_selectedClientId;
    std::optional<QUuid> m_selectedProjectId;
    /// The row's task as last seen, to notice a change made elsewhere.
    std::optional<QUuid> m_seenTaskId;
};
