#include "tracking/views/sheets/NewTaskForm.h"

#include "models/Client.h"
#include "models/Project.h"

using namespace Qt::StringLiterals;

namespace NewTaskForm {

QString modeLabel(TaskEntryMode mode)
{
    switch (mode) {
    case TaskEntryMode::Describe:
        return u"Describe task"_s;
    case TaskEntryMode::Linear:
        return u"Linear"_s;
    case TaskEntryMode::Asana:
        return u"Asana"_s;
    }
    return {};
}

QString modeRawValue(TaskEntryMode mode)
{
    switch (mode) {
    case TaskEntryMode::Describe:
        return u"describe"_s;
    case TaskEntryMode::Linear:
        return u"linear"_s;
    case TaskEntryMode::Asana:
        return u"asana"_s;
    }
    return {};
}

std::vector<Client *> scopedClients(
    const std::vector<Client *> &allClients, const std::optional<QUuid> &workspaceId)
{
    std::vector<Client *> result;
    if (!workspaceId)
        return result;
    for (Client *client : allClients) {
        if (!client->isArchived() && client->belongsToWorkspace(workspaceId))
            result.push_back(client);
    }
    return result;
}

std::vector<Project *> scopedProjects(
    const std::vector<Project *> &unarchivedProjects, const std::optional<QUuid> &workspaceId)
{
    std::vector<Project *> result;
    if (!workspaceId)
        return result;
    for (Project *project : unarchivedProjects) {
        if (project->workspaceId() == workspaceId)
            result.push_back(project);
    }
    return result;
}

std::vector<Project *> projectsForClient(
    const std::vector<Project *> &scoped, const std::optional<QUuid> &clientId)
{
    if (!clientId)
        return scoped;
    std::vector<Project *> result;
    for (Project *project : scoped) {
        if (project->client() && project->client()->id() == *clientId)
            result.push_back(project);
    }
    return result;
}

bool keepsProject(
    const std::vector<Project *> &scoped, const QUuid &projectId, const std::optional<QUuid> &clientId)
{
    std::optional<QUuid> projectClient;
    for (Project *project : scoped) {
        if (project->id() == projectId) {
            if (project->client())
                projectClient = project->client()->id();
            break;
        }
    }
    return projectClient == clientId;
}

bool canCreate(const NewTaskFormState &state, const ExternalCreateGate &gate)
{
    if (!state.selectedClientId || !state.selectedProjectId || state.isSaving)
        return false;
    if (state.taskEntryMode != TaskEntryMode::Describe)
        return gate.hasSelectedIssue && gate.selectedProjectHasBackendId && !gate.isImporting;
    return !trimmedName(state.taskName).isEmpty();
}

QString trimmedName(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    return name.mid(begin, end - begin);
}

AppearChoice appearChoice(Project *preselectedProject, Client *preselectedClient,
    const std::vector<Client *> &scopedClients, const std::vector<Project *> &scopedProjects)
{
    AppearChoice choice;
    auto takeProject = [&choice](Project *project) {
        choice.projectId = project->id();
        choice.colorHex = project->colorHex();
    };
    if (preselectedProject) {
        if (Client *client = preselectedProject->client())
            choice.clientId = client->id();
        takeProject(preselectedProject);
    } else if (preselectedClient) {
        choice.clientId = preselectedClient->id();
        const std::vector<Project *> own = projectsForClient(scopedProjects, preselectedClient->id());
        if (own.size() == 1)
            takeProject(own.front());
    } else if (!scopedClients.empty()) {
        choice.clientId = scopedClients.front()->id();
        const std::vector<Project *> own = projectsForClient(scopedProjects, choice.clientId);
        if (!own.empty())
            takeProject(own.front());
    } else if (!scopedProjects.empty()) {
        Project *first = scopedProjects.front();
        if (Client *client = first->client())
            choice.clientId = client->id();
        takeProject(first);
    }
    return choice;
}

QString traceLine(const NewTaskSheetInputs &inputs)
{
    auto quoted = [](const QString &value) { return u"\""_s + value + u"\""_s; };
    return u"[NewTaskSheet] onAppear initialTaskName="_s + quoted(inputs.initialTaskName)
        + u" initialProjectSearch="_s + quoted(inputs.initialProjectSearchText) + u" initialClientSearch="_s
        + quoted(inputs.initialClientSearchText) + u" preselectedProject="_s
        + quoted(inputs.preselectedProject ? inputs.preselectedProject->name() : QString())
        + u" preselectedClient="_s
        + quoted(inputs.preselectedClient ? inputs.preselectedClient->name() : QString());
}

} // namespace NewTaskForm
