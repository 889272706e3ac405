#include "localbackend/RpcRegistry.h"
#include "localbackend/rpc/TimeEntryRpcs.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace localbackend {

QJsonValue getEnabledFeaturesForContext(RpcCall &call);
QJsonValue createWorkspace(RpcCall &call);
QJsonValue acceptPendingInvitesForCurrentUser(RpcCall &call);
QJsonValue upsertActivityRules(RpcCall &call);
QJsonValue mergeActivityCategorySummaries(RpcCall &call);
QJsonValue teamGetWorkspaceRoster(RpcCall &call);
QJsonValue teamRemoveWorkspaceMember(RpcCall &call);
QJsonValue teamCancelWorkspaceInvite(RpcCall &call);
QJsonValue createAIReportSharingToken(RpcCall &call);
QJsonValue assignInvoiceNumber(RpcCall &call);
QJsonValue deleteInvoice(RpcCall &call);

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
    registry.add(u"merge_activity_category_summaries"_s, mergeActivityCategorySummaries);
    registry.add(u"team_get_workspace_roster"_s, teamGetWorkspaceRoster);
    registry.add(u"team_remove_workspace_member"_s, teamRemoveWorkspaceMember);
    registry.allowNamingOthers(u"team_remove_workspace_member"_s);
    registry.add(u"team_cancel_workspace_invite"_s, teamCancelWorkspaceInvite);
    registry.add(u"ai_report_create_sharing_token"_s, createAIReportSharingToken);
    registry.add(u"assign_invoice_number"_s, assignInvoiceNumber);
    registry.add(u"delete_invoice"_s, deleteInvoice);
}

} // namespace localbackend
