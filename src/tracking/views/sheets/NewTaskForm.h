#pragma once

#include "tracking/views/sheets/ProjectStage.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class Client;
class Project;

/// The places that can hold the new-task sheet's focus, in focus order.
enum class NewTaskField {
    TaskName,
    ExternalTaskSearch,
    ClientTrigger,
    ClientSearch,
    ProjectTrigger,
    ProjectSearch
};

/// Describe the task by hand, or pick an issue of a mapped Linear or Asana project.
enum class TaskEntryMode { Describe, Linear, Asana };

/// The new-task sheet's own state, with its starting values.
struct NewTaskFormState {
    static inline const QString defaultColorHex = QStringLiteral("#007AFF");

    QString taskName;
    QString taskNote;
    std::optional<QUuid> selectedClientId;
    std::optional<QUuid> selectedProjectId;
    QString selectedColorHex = defaultColorHex;
    std::optional<EstimateCategory> selectedStage;
    TaskEntryMode taskEntryMode = TaskEntryMode::Describe;
    QString externalTaskSearchText;
    QString selectedExternalSourceID;
    QString selectedExternalIssueID;
    std::optional<QString> externalTaskErrorMessage;
    bool isSaving = false;
    std::optional<QString> syncErrorMessage;
    int projectPickerGeneration = 0;
};

/// What the sheet is opened with; each opener fills what it knows.
struct NewTaskSheetInputs {
    Project *preselectedProject = nullptr;
    Client *preselectedClient = nullptr;
    QString initialTaskName;
    QString initialTaskNote;
    QString initialProjectSearchText;
    QString initialClientSearchText;
};

/// The form's derived values and choice rules, as functions of its state and the store's lists.
namespace NewTaskForm {
/// "Describe task", "Linear", "Asana".
QString modeLabel(TaskEntryMode mode);
/// "describe", "linear", "asana".
QString modeRawValue(TaskEntryMode mode);

/// The unarchived clients of the workspace, in the given (name) order; none without a workspace.
std::vector<Client *> scopedClients(
    const std::vector<Client *> &allClients, const std::optional<QUuid> &workspaceId);
/// The projects of the workspace, in the given order; none without a workspace.
std::vector<Project *> scopedProjects(
    const std::vector<Project *> &unarchivedProjects, const std::optional<QUuid> &workspaceId);
/// All of them without a client; else the client's own.
std::vector<Project *> projectsForClient(
    const std::vector<Project *> &scoped, const std::optional<QUuid> &clientId);
/// Whether a chosen project stays chosen under the client: its client's id (none for a project
/// without client or not among `scoped`) equals the client's.
bool keepsProject(
    const std::vector<Project *> &scoped, const QUuid &projectId, const std::optional<QUuid> &clientId);

/// What decides Create beyond the form in Linear or Asana mode.
struct ExternalCreateGate {
    bool hasSelectedIssue = false;
    bool selectedProjectHasBackendId = false;
    bool isImporting = false;
};
bool canCreate(const NewTaskFormState &state, const ExternalCreateGate &gate);

/// The name as stored: spaces and tabs trimmed from both ends (line breaks stay).
QString trimmedName(const QString &name);

/// The client, project and colour the appear pass chooses.
struct AppearChoice {
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
    std::optional<QString> colorHex;
};
AppearChoice appearChoice(Project *preselectedProject, Client *preselectedClient,
    const std::vector<Client *> &scopedClients, const std::vector<Project *> &scopedProjects);
/// The line written to the voice trace each time the sheet appears.
QString traceLine(const NewTaskSheetInputs &inputs);
} // namespace NewTaskForm
