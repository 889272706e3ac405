#include "team/TeamRecords.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

namespace {

QString lowerUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QString upperUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

template <typename T> QList<T> teamRecordList(const QJsonValue &json, const QString &record)
{
    if (!json.isArray())
        throw TeamDecodingError(u"The %1 list is not a JSON array."_s.arg(record));
    QList<T> items;
    for (const QJsonValue &item : json.toArray())
        items.append(T::fromJson(item));
    return items;
}

} // namespace

TeamDecodingError::TeamDecodingError(const QString &description)
    : std::runtime_error(description.toStdString())
{
}

RosterEntry RosterEntry::fromJson(const QJsonValue &json)
{
    const RemoteRowReader read(json, TeamDecodingError::rowRules(), u"roster row"_s);
    RosterEntry entry;
    entry.rowType = read.text(u"row_type"_s);
    entry.userId = read.optionalUuid(u"user_id"_s);
    entry.inviteId = read.optionalUuid(u"invite_id"_s);
    entry.email = read.text(u"email"_s);
    entry.role = read.text(u"role"_s);
    entry.status = read.optionalText(u"status"_s);
    if (entry.rowType == u"invite"_s && entry.inviteId)
        entry.id = u"invite-"_s + lowerUuid(*entry.inviteId);
    else if (entry.userId)
        entry.id = u"member-"_s + lowerUuid(*entry.userId);
    else
        entry.id = u"row-"_s + entry.email + u'-' + entry.role;
    return entry;
}

QJsonObject RosterEntry::toJson() const
{
    QJsonObject row {{u"row_type"_s, rowType}, {u"email"_s, email}, {u"role"_s, role}};
    if (userId)
        row.insert(u"user_id"_s, lowerUuid(*userId));
    if (inviteId)
        row.insert(u"invite_id"_s, lowerUuid(*inviteId));
    if (status)
        row.insert(u"status"_s, *status);
    return row;
}

QList<RosterEntry> RosterEntry::listFromJson(const QJsonValue &json)
{
    return teamRecordList<RosterEntry>(json, u"roster"_s);
}

TeamInviteResponse TeamInviteResponse::fromJson(const QJsonValue &json)
{
    const RemoteRowReader read(json, TeamDecodingError::rowRules(), u"invitation reply"_s);
    TeamInviteResponse response;
    response.inviteId = read.uuid(u"invite_id"_s);
    response.email = read.text(u"email"_s);
    response.delivery = read.text(u"delivery"_s);
    response.manualAcceptanceLink = read.optionalText(u"manual_acceptance_link"_s);
    response.detail = read.text(u"detail"_s);
    return response;
}

WorkspaceWebhook WorkspaceWebhook::fromJson(const QJsonValue &json)
{
    const RemoteRowReader read(json, TeamDecodingError::rowRules(), u"webhook"_s);
    WorkspaceWebhook hook;
    hook.id = read.uuid(u"id"_s);
    hook.workspaceId = read.uuid(u"workspace_id"_s);
    hook.url = read.text(u"url"_s);
    hook.events = read.textList(u"events"_s);
    hook.isActive = read.boolean(u"is_active"_s);
    hook.createdAt = read.optionalTimestamp(u"created_at"_s);
    hook.updatedAt = read.optionalTimestamp(u"updated_at"_s);
    return hook;
}

QList<WorkspaceWebhook> WorkspaceWebhook::listFromJson(const QJsonValue &json)
{
    return teamRecordList<WorkspaceWebhook>(json, u"webhook"_s);
}

QJsonObject WorkspaceWebhookPayload::toJson() const
{
    return {{u"workspace_id"_s, upperUuid(workspaceId)}, {u"url"_s, url},
        {u"events"_s, QJsonArray::fromStringList(events)}, {u"is_active"_s, isActive}};
}

QJsonObject WorkspaceWebhookStatusPayload::toJson() const
{
    return {{u"is_active"_s, isActive}};
}

WebhookDeliveryLog WebhookDeliveryLog::fromJson(const QJsonValue &json)
{
    const RemoteRowReader read(json, TeamDecodingError::rowRules(), u"delivery log"_s);
    WebhookDeliveryLog log;
    log.id = read.uuid(u"id"_s);
    log.webhookSubscriptionId = read.optionalUuid(u"webhook_subscription_id"_s);
    log.event = read.text(u"event"_s);
    log.status = read.text(u"status"_s);
    log.responseStatusCode = read.optionalInteger(u"response_status_code"_s);
    log.errorMessage = read.optionalText(u"error_message"_s);
    log.attemptedAt = read.timestamp(u"attempted_at"_s);
    log.completedAt = read.optionalTimestamp(u"completed_at"_s);
    return log;
}

QList<WebhookDeliveryLog> WebhookDeliveryLog::listFromJson(const QJsonValue &json)
{
    return teamRecordList<WebhookDeliveryLog>(json, u"delivery log"_s);
}

QList<WorkspaceIntegrationSettings> WorkspaceIntegrationSettings::listFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        throw TeamDecodingError(u"The invoice settings list is not a JSON array."_s);
    QList<WorkspaceIntegrationSettings> rows;
    for (const QJsonValue &item : json.toArray()) {
        const RemoteRowReader read(item, TeamDecodingError::rowRules(), u"invoice settings row"_s);
        rows.append({read.optionalText(u"stripe_connected_account_id"_s)});
    }
    return rows;
}

const QList<WorkspaceWebhookEventOption> &webhookEventOptions()
{
    static const QList<WorkspaceWebhookEventOption> options {
        {u"time_entry.started"_s, u"Timer started"_s, u"Send when someone starts tracking work."_s},
        {u"time_entry.stopped"_s, u"Timer stopped"_s, u"Send when a work session ends."_s},
        {u"invoice.paid"_s, u"Invoice paid"_s, u"Send when an invoice is marked paid."_s},
    };
    return options;
}

QString webhookEventTitle(const QString &eventId)
{
    for (const WorkspaceWebhookEventOption &option : webhookEventOptions()) {
        if (option.id == eventId)
            return option.title;
    }
    return eventId;
}
