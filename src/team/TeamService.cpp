#include "team/TeamService.h"

#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

using namespace Qt::StringLiterals;

namespace {

QString teamUpperId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString teamLowerId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

/// Inside a catch: the failure as the screen shows it.
[[noreturn]] void rethrowAsTeamError()
{
    try {
        throw;
    } catch (const TeamError &) {
        throw;
    } catch (const SupabaseError &error) {
        throw TeamError(error.message());
    } catch (const TeamDecodingError &error) {
        throw TeamError(error.description());
    } catch (const std::exception &error) {
        throw TeamError(QString::fromUtf8(error.what()));
    }
}

} // namespace

TeamError::TeamError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

TeamService::TeamService(SupabaseClient &client)
    : m_client(client)
{
}

QCoro::Task<QList<RosterEntry>> TeamService::fetchRoster(QUuid workspaceId)
{
    try {
        const QJsonObject params {{u"p_workspace_id"_s, teamUpperId(workspaceId)}};
        const QJsonValue rows = co_await m_client.rpc(u"team_get_workspace_roster"_s, params);
        co_return RosterEntry::listFromJson(rows);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<> TeamService::removeMember(QUuid workspaceId, QUuid userId)
{
    try {
        const QJsonObject params {
            {u"p_workspace_id"_s, teamUpperId(workspaceId)}, {u"p_user_id"_s, teamUpperId(userId)}};
        co_await m_client.rpc(u"team_remove_workspace_member"_s, params);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<> TeamService::cancelInvite(QUuid workspaceId, QUuid inviteId)
{
    try {
        const QJsonObject params {
            {u"p_workspace_id"_s, teamUpperId(workspaceId)}, {u"p_invite_id"_s, teamUpperId(inviteId)}};
        co_await m_client.rpc(u"team_cancel_workspace_invite"_s, params);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<TeamInviteResponse> TeamService::sendInvite(QUuid workspaceId, QString email, QString role)
{
    try {
        FunctionInvokeOptions options;
        options.body = QJsonObject {
            {u"workspace_id"_s, teamUpperId(workspaceId)}, {u"email"_s, email}, {u"role"_s, role}};
        // The session's token goes on this request only; the shared client keeps no bearer of ours.
        const FunctionResponse response = co_await m_client.functions().invoke(u"team-invite"_s, options);
        co_return TeamInviteResponse::fromJson(response.json());
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<QList<WorkspaceWebhook>> TeamService::fetchWebhooks(QUuid workspaceId)
{
    try {
        const QJsonArray rows
            = co_await m_client.from(u"webhook_subscriptions"_s)
                  .select(u"*"_s)
                  .eq(u"workspace_id"_s, teamLowerId(workspaceId))
                  .order(u"created_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                  .executeArray();
        co_return WorkspaceWebhook::listFromJson(rows);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<QList<WorkspaceIntegrationSettings>> TeamService::fetchIntegrationSettings(QUuid workspaceId)
{
    try {
        const QJsonArray rows = co_await m_client.from(u"workspace_invoice_settings"_s)
                                    .select(u"stripe_connected_account_id"_s)
                                    .eq(u"workspace_id"_s, teamLowerId(workspaceId))
                                    .executeArray();
        co_return WorkspaceIntegrationSettings::listFromJson(rows);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<WorkspaceWebhook> TeamService::insertWebhook(WorkspaceWebhookPayload payload)
{
    try {
        const QJsonObject row = co_await m_client.from(u"webhook_subscriptions"_s)
                                    .insert(payload.toJson())
                                    .select(u"*"_s)
                                    .single()
                                    .executeObject();
        co_return WorkspaceWebhook::fromJson(row);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<WorkspaceWebhook> TeamService::setWebhookActive(QUuid webhookId, bool isActive)
{
    try {
        const QJsonObject row = co_await m_client.from(u"webhook_subscriptions"_s)
                                    .update(WorkspaceWebhookStatusPayload {isActive}.toJson())
                                    .eq(u"id"_s, teamLowerId(webhookId))
                                    .select(u"*"_s)
                                    .single()
                                    .executeObject();
        co_return WorkspaceWebhook::fromJson(row);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<int> TeamService::deleteWebhook(QUuid webhookId)
{
    try {
        const QJsonArray rows = co_await m_client.from(u"webhook_subscriptions"_s)
                                    .remove()
                                    .eq(u"id"_s, teamLowerId(webhookId))
                                    .select(u"id"_s)
                                    .executeArray();
        co_return int(rows.size());
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<> TeamService::refreshDeliveryLogs()
{
    try {
        co_await m_client.rpc(u"refresh_webhook_delivery_logs"_s);
    } catch (...) {
        rethrowAsTeamError();
    }
}

QCoro::Task<QList<WebhookDeliveryLog>> TeamService::fetchDeliveryLogs(QUuid webhookId)
{
    try {
        const QJsonArray rows
            = co_await m_client.from(u"webhook_delivery_logs"_s)
                  .select(u"id, webhook_subscription_id, event, status, response_status_code, error_message, "
                          u"attempted_at, completed_at"_s)
                  .eq(u"webhook_subscription_id"_s, teamLowerId(webhookId))
                  .order(u"attempted_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                  .limit(deliveryLogLimit)
                  .executeArray();
        co_return WebhookDeliveryLog::listFromJson(rows);
    } catch (...) {
        rethrowAsTeamError();
    }
}
