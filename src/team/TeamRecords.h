#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <stdexcept>

struct RemoteRowRules;

/// A backend reply that breaks the workspace records' rules; `what()` says which rule.
class TeamDecodingError : public std::runtime_error {
public:
    explicit TeamDecodingError(const QString &description);
    QString description() const { return QString::fromUtf8(what()); }

    /// How the workspace records are read (RemoteRowReader): a required key must hold a value of
    /// its type, an optional key missing or null is absent; every fault throws this error, worded
    /// with the record's name.
    static const RemoteRowRules &rowRules();
};

/// One row of the workspace roster: a member, or a pending invitation.
struct RosterEntry {
    QString id; ///< derived while decoding; never read from the reply
    QString rowType;
    std::optional<QUuid> userId;
    std::optional<QUuid> inviteId;
    QString email;
    QString role;
    std::optional<QString> status;

    bool isInvite() const { return rowType == QLatin1String("invite"); }
    /// The row as the roster function sends it; fromJson reads it back.
    QJsonObject toJson() const;
    static RosterEntry fromJson(const QJsonValue &json);
    static QList<RosterEntry> listFromJson(const QJsonValue &json);
};

/// The reply of the "team-invite" function.
struct TeamInviteResponse {
    QUuid inviteId;
    QString email;
    QString delivery;
    std::optional<QString> manualAcceptanceLink;
    QString detail;

    static TeamInviteResponse fromJson(const QJsonValue &json);
};

/// An outgoing webhook of a workspace (a row of webhook_subscriptions).
struct WorkspaceWebhook {
    QUuid id;
    QUuid workspaceId;
    QString url;
    QStringList events;
    bool isActive = true;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static WorkspaceWebhook fromJson(const QJsonValue &json);
    static QList<WorkspaceWebhook> listFromJson(const QJsonValue &json);
};

/// The row inserted to create a webhook.
struct WorkspaceWebhookPayload {
    QUuid workspaceId;
    QString url;
    QStringList events;
    bool isActive = true;

    QJsonObject toJson() const;
};

/// The update that pauses (false) or enables (true) a webhook.
struct WorkspaceWebhookStatusPayload {
    bool isActive = false;

    QJsonObject toJson() const;
};

/// One delivery attempt of a webhook (a row of webhook_delivery_logs).
struct WebhookDeliveryLog {
    QUuid id;
    std::optional<QUuid> webhookSubscriptionId;
    QString event;
    QString status;
    std::optional<qint64> responseStatusCode;
    std::optional<QString> errorMessage;
    QDateTime attemptedAt;
    std::optional<QDateTime> completedAt;

    static WebhookDeliveryLog fromJson(const QJsonValue &json);
    static QList<WebhookDeliveryLog> listFromJson(const QJsonValue &json);
};

/// The payments account column of a workspace's invoice settings row.
struct WorkspaceIntegrationSettings {
    std::optional<QString> stripeConnectedAccountId;

    static QList<WorkspaceIntegrationSettings> listFromJson(const QJsonValue &json);
};

/// One kind of event a webhook can carry.
struct WorkspaceWebhookEventOption {
    QString id;
    QString title;
    QString description;
};

/// The three events, in the order they are offered.
const QList<WorkspaceWebhookEventOption> &webhookEventOptions();
/// The option's title for an id (compared exactly), else the id unchanged.
QString webhookEventTitle(const QString &eventId);
