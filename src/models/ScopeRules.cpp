// The workspace and user scope rules of the stored records, kept together because screens filter
// with them as a set. Each is an in-memory test of one loaded record, following at most the
// links entry -> task -> project; none of them fetches.
#include "models/Client.h"
#include "models/Project.h"
#include "models/ScopeIds.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

bool Client::belongsToWorkspace(const std::optional<QUuid> &workspaceId) const
{
    return scopeIdsMatch(m_workspaceId, workspaceId);
}

bool Project::belongsToWorkspace(const std::optional<QUuid> &workspaceId) const
{
    return scopeIdsMatch(m_workspaceId, workspaceId);
}

bool TaskItem::belongsToWorkspace(const std::optional<QUuid> &workspaceId) const
{
    if (!isScopeIdGiven(workspaceId))
        return false;
    if (scopeIdsMatch(this->workspaceId(), workspaceId))
        return true;
    const Project *owner = project();
    return owner && scopeIdsMatch(owner->workspaceId(), workspaceId);
}

bool TaskItem::isInScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const
{
    return scopeIdsMatch(this->userId(), userId) && belongsToWorkspace(workspaceId);
}

bool TimeEntry::belongsToWorkspace(const std::optional<QUuid> &workspaceId) const
{
    if (!isScopeIdGiven(workspaceId))
        return false;
    if (scopeIdsMatch(this->workspaceId(), workspaceId))
        return true;
    const TaskItem *owner = task();
    const Project *project = owner ? owner->project() : nullptr;
    return project && scopeIdsMatch(project->workspaceId(), workspaceId);
}

bool TimeEntry::isInScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const
{
    return scopeIdsMatch(this->userId(), userId) && belongsToWorkspace(workspaceId);
}
