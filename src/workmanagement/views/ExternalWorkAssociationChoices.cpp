#include "workmanagement/views/ExternalWorkAssociationChoices.h"

#include "backend/UserRole.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/store/ModelContext.h"

#include <QCollator>

#include <algorithm>

namespace ExternalWorkAssociationChoices {

namespace {

template <typename T> void sortByNameInLocale(std::vector<T *> &objects)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(objects.begin(), objects.end(),
        [&collator](const T *a, const T *b) { return collator.compare(a->name(), b->name()) < 0; });
}

} // namespace

std::vector<Project *> syncedProjects(ModelContext &context, const std::optional<QUuid> &workspaceId)
{
    FetchDescriptor<Project> descriptor;
    descriptor.predicate = [&workspaceId](const Project &project) {
        return !project.isArchived() && project.supabaseId() && project.belongsToWorkspace(workspaceId);
    };
    descriptor.sortBy.push_back(SortDescriptor<Project>::by(&Project::name));
    return context.fetch(descriptor);
}

std::vector<Client *> availableClients(
    ModelContext &context, const std::optional<QUuid> &workspaceId, const std::vector<Project *> &synced)
{
    FetchDescriptor<Client> descriptor;
    descriptor.sortBy.push_back(SortDescriptor<Client>::by(&Client::name));
    std::vector<Client *> clients;
    for (Client *client : context.fetch(descriptor)) {
        if (client->isArchived() || !client->belongsToWorkspace(workspaceId))
            continue;
        const bool ownsSynced = std::any_of(synced.begin(), synced.end(),
            [client](const Project *project) { return project->client() == client; });
        if (ownsSynced)
            clients.push_back(client);
    }
    sortByNameInLocale(clients);
    return clients;
}

std::vector<Project *> projectsOfClient(
    const std::vector<Project *> &synced, const std::optional<QUuid> &clientId)
{
    std::vector<Project *> projects;
    if (!clientId)
        return projects;
    for (Project *project : synced) {
        if (project->client() && project->client()->id() == *clientId)
            projects.push_back(project);
    }
    sortByNameInLocale(projects);
    return projects;
}

bool canRememberMapping(const std::optional<UserRole> &role, const ExternalWorkItem &item)
{
    if (!role || !UserRoles::isOwnerOrAdmin(*role))
        return false;
    const std::optional<WorkManagementExternalIssueProject> &source = item.issue.project;
    return source && source->id && !source->id->isEmpty() && source->name && !source->name->isEmpty();
}

bool keepsProject(const std::vector<Project *> &synced, const std::optional<QUuid> &clientId,
    const std::optional<QUuid> &projectId)
{
    if (!clientId || !projectId)
        return false;
    const Project *project = findProject(synced, projectId);
    return project && project->client() && project->client()->id() == *clientId;
}

Project *findProject(const std::vector<Project *> &projects, const std::optional<QUuid> &projectId)
{
    if (!projectId)
        return nullptr;
    const auto found = std::find_if(
        projects.begin(), projects.end(), [&projectId](const Project *p) { return p->id() == *projectId; });
    return found == projects.end() ? nullptr : *found;
}

} // namespace ExternalWorkAssociationChoices
