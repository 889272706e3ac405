#include "team/views/TeamContext.h"

#include "backend/AuthController.h"

std::optional<QUuid> TeamContext::workspaceId() const
{
    return auth ? auth->workspaceId() : std::nullopt;
}

std::optional<QUuid> TeamContext::userId() const
{
    if (!auth || !auth->isSignedIn())
        return std::nullopt;
    return auth->authState().userId();
}

bool TeamContext::managesWorkspace() const
{
    return auth && auth->isOwnerOrAdmin();
}
