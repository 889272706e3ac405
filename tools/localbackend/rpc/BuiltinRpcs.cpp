#include "localbackend/RpcRegistry.h"
#include "localbackend/rpc/TimeEntryRpcs.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace localbackend {

QJsonValue getEnabledFeaturesForContext(RpcCall &call);
QJsonValue createWorkspace(RpcCall &call);
QJsonValue acceptPendingInvitesForCurrentUser(RpcCall &call);
QJsonValue upsertActivityRules(RpcCall &call);

// Each procedure the program calls gets a file under rpc/ and one line here.
void registerBuiltinRpcs(RpcRegistry &registry)
{
    registry.add(u"get_enabled_features_for_context"_s, getEnabledFeaturesForContext);
    registry.add(QStringLiteral("create_workspace"), createWorkspace);
    registry.add(
        QStringLiteral("team_accept_pending_invites_for_current_user"), acceptPendingInvitesForCurrentUser);
    registry.add(QStringLiteral("upsert_time_entry"), upsertTimeEntry);
    registry.add(QStringLiteral("get_time_totals"), getTimeTotals);
    registry.add(QStringLiteral("upsert_activity_rules"), upsertActivityRules);
}

} // namespace localbackend
