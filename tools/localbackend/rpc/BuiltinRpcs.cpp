#include "localbackend/RpcRegistry.h"
#include "localbackend/rpc/TimeEntryRpcs.h"

#include <QString>

namespace localbackend {

QJsonValue createWorkspace(RpcCall &call);
QJsonValue acceptPendingInvitesForCurrentUser(RpcCall &call);

// Each procedure the program calls gets a file under rpc/ and one line here.
void registerBuiltinRpcs(RpcRegistry &registry)
{
    registry.add(QStringLiteral("create_workspace"), createWorkspace);
    registry.add(QStringLiteral("team_accept_pending_invites_for_current_user"), acceptPendingInvitesForCurrentUser);
    registry.add(QStringLiteral("upsert_time_entry"), upsertTimeEntry);
    registry.add(QStringLiteral("get_time_totals"), getTimeTotals);
}

} // namespace localbackend
