#pragma once

#include "team/TeamRecords.h"

#include <QCoro/QCoroTask>

#include <exception>

class SupabaseClient;

/// A failed call of the Workspace screen; `message()` is what the screen shows, unchanged.
class TeamError : public std::exception {
public:
    explicit TeamError(QString message);
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

/// The Workspace screen's backend calls: the roster procedures, the "team-invite" function, the
/// webhook tables and their delivery logs, and the payments account column. Ids go to procedures
/// and payloads in upper case and to filters in lower case. Every failure throws TeamError.
class TeamService {
public:
    explicit TeamService(SupabaseClient &client);

    QCoro::Task<QList<RosterEntry>> fetchRoster(QUuid workspaceId);
    QCoro::Task<> removeMember(QUuid workspaceId, QUuid userId);
    QCoro::Task<> cancelInvite(QUuid workspaceId, QUuid inviteId);
    /// `email` as it is to be sent (trimmed and lower-cased by the caller).
    QCoro::Task<TeamInviteResponse> sendInvite(QUuid workspaceId, QString email, QString role);

    QCoro::Task<QList<WorkspaceWebhook>> fetchWebhooks(QUuid workspaceId);
    QCoro::Task<QList<WorkspaceIntegrationSettings>> fetchIntegrationSettings(QUuid workspaceId);
    QCoro::Task<WorkspaceWebhook> insertWebhook(WorkspaceWebhookPayload payload);
    QCoro::Task<WorkspaceWebhook> setWebhookActive(QUuid webhookId, bool isActive);
    /// How many rows the server deleted (0 when the hook was not one the caller may delete).
    QCoro::Task<int> deleteWebhook(QUuid webhookId);

    /// Asks the backend to settle attempts still waiting for an answer.
    QCoro::Task<> refreshDeliveryLogs();
    /// The newest 50 attempts of one hook, newest first.
    QCoro::Task<QList<WebhookDeliveryLog>> fetchDeliveryLogs(QUuid webhookId);

    static constexpr int deliveryLogLimit = 50;

private:
    SupabaseClient &m_client;
};
