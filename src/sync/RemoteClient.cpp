#include "sync/RemoteClient.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;
using namespace RemotePayloadJson;

RemoteClient RemoteClient::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteClient client;
    client.id = row.uuid(u"id"_s);
    client.workspaceId = row.uuid(u"workspace_id"_s);
    client.name = row.text(u"name"_s);
    client.email = row.optionalText(u"email"_s);
    client.defaultRate = row.optionalDecimal(u"default_rate"_s);
    client.isArchived = row.boolean(u"is_archived"_s);
    client.createdAt = row.timestamp(u"created_at"_s);
    client.updatedAt = row.timestamp(u"updated_at"_s);
    client.changedAt = row.optionalTimestamp(u"changed_at"_s);
    client.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return client;
}

QJsonObject RemoteClientInsertPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"id"_s, uuid(id));
    json.insert(u"workspace_id"_s, uuid(workspaceId));
    json.insert(u"name"_s, name);
    putWhenSet(json, u"email"_s, email, text);
    putWhenSet(json, u"default_rate"_s, defaultRate, decimal);
    json.insert(u"is_archived"_s, isArchived);
    return json;
}

QJsonObject RemoteClientUpdatePayload::toJson() const
{
    QJsonObject json;
    json.insert(u"name"_s, name);
    putOrNull(json, u"email"_s, email, text);
    putOrNull(json, u"default_rate"_s, defaultRate, decimal);
    json.insert(u"is_archived"_s, isArchived);
    return json;
}
