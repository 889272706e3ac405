#pragma once

#include "workmanagement/ExternalWorkItem.h"

#include <QUuid>

#include <optional>
#include <vector>

class Client;
class ModelContext;
class Project;
enum class UserRole;

/// The lists and checks the association sheet's pickers rest on, worked out afresh from the
/// store on every call.
namespace ExternalWorkAssociationChoices {

/// The workspace's projects that are not archived and are on the backend, by name. Another
/// workspace's project is never offered, inferred or imported into.
std::vector<Project *> syncedProjects(ModelContext &context, const std::optional<QUuid> &workspaceId);

/// The workspace's clients, not archived, owning at least one of `synced`; by name in the user's
/// locale, ignoring case, equal names in store order. None without a workspace.
std::vector<Client *> availableClients(
    ModelContext &context, const std::optional<QUuid> &workspaceId, const std::vector<Project *> &synced);

/// The projects of `synced` whose client is `clientId`, by name in the user's locale.
std::vector<Project *> projectsOfClient(
    const std::vector<Project *> &synced, const std::optional<QUuid> &clientId);

/// Owners and admins may keep the mapping of an item whose source project has an id and a name.
bool canRememberMapping(const std::optional<UserRole> &role, const ExternalWorkItem &item);

/// Whether the chosen project stays when the client becomes `clientId`: only when it is one of
/// `synced` and belongs to that client.
bool keepsProject(const std::vector<Project *> &synced, const std::optional<QUuid> &clientId,
    const std::optional<QUuid> &projectId);

Project *findProject(const std::vector<Project *> &projects, const std::optional<QUuid> &projectId);

} // namespace ExternalWorkAssociationChoices
