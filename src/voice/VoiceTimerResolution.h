#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class Client;
class Project;
class TaskItem;

/// A start request's loose names, as a person typed or said them.
struct VoiceTimerIntent {
    QString taskName;
    std::optional<QString> projectName;
    std::optional<QString> clientName;
    std::optional<QString> taskNote;

    bool operator==(const VoiceTimerIntent &) const = default;
};

/// One project found, and the one task of it that fits when there is one.
struct VoiceTimerResolution {
    VoiceTimerIntent intent;
    Project *project = nullptr;
    Client *client = nullptr;
    TaskItem *existingTask = nullptr;
};

/// The outcome of resolving names: a resolution, or the precise reason there is none.
struct VoiceTimerResolutionResult {
    enum class Kind {
        Resolved,
        AmbiguousProjects,
        AmbiguousClients,
        AmbiguousTasks,
        MissingProject,
        MissingClient,
        MissingProjectName,
    };

    Kind kind = Kind::MissingProjectName;
    /// Set for Resolved.
    std::optional<VoiceTimerResolution> resolution;
    std::vector<Project *> projects;
    std::vector<Client *> clients;
    std::vector<TaskItem *> tasks;
    /// The name from the request for MissingProject and MissingClient.
    QString missingName;
};

/// Resolves loose task, project and client names against the local records of the workspace.
/// A pure function: the lists need no order or filter, the workspace scope is applied here.
VoiceTimerResolutionResult resolveVoiceTimerIntent(const VoiceTimerIntent &intent,
    const std::vector<Client *> &clients, const std::vector<Project *> &projects,
    const std::vector<TaskItem *> &tasks, const std::optional<QUuid> &workspaceId);

/// The candidates whose search key equals the name's; failing that, those whose key contains it or
/// lies inside it. An empty key (a blank name, or one without letters or digits) matches nothing.
std::vector<Client *> matchClientsByName(const QString &name, const std::vector<Client *> &clients);
std::vector<Project *> matchProjectsByName(const QString &name, const std::vector<Project *> &projects);
std::vector<TaskItem *> matchTasksByName(const QString &name, const std::vector<TaskItem *> &tasks);

/// The single best-scoring task for a spoken phrase, or none on a tie or without a scored task.
TaskItem *rankTasksForSpokenName(const QString &name, const std::vector<TaskItem *> &tasks);

struct SpokenTaskScore {
    TaskItem *task = nullptr;
    int score = 0;
};
/// 10 per spoken word the task's name shares, plus 6 when a word and the name's key contain one
/// another; none below 1.
std::optional<SpokenTaskScore> scoreTaskForSpokenWords(TaskItem *task, const QStringList &spokenWords);
