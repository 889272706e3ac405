#include "localbackend/RpcRegistry.h"

namespace localbackend {

QJsonValue createWorkspace(RpcCall &call);
QJsonValue acceptPendingInvitesForCurrentUser(RpcCall &call);

// Each procedure the program calls gets a file under rpc/ and one line here.
void registerBuiltinRpcs(RpcRegistry &registry)
{
    registry.add(QStringLiteral("create_workspace"), createWorkspace);
    registry.add(QStringLiteral("team_accept_pending_invites_for_current_user"), acceptPendingInvitesForCurrentUser);
}

} // namespace localbackend
