#include "sync/RemoteProject.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;
using namespace RemotePayloadJson;

RemoteProject RemoteProject::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteProject project;
    project.id = row.uuid(u"id"_s);
    project.workspaceId = row.uuid(u"workspace_id"_s);
    project.name = row.text(u"name"_s);
    project.colorHex = row.text(u"color_hex"_s);
    project.defaultRate = row.optionalDecimal(u"default_rate"_s);
    project.deliveryModeRaw = row.optionalText(u"delivery_mode"_s);
    project.clientId = row.uuid(u"client_id"_s);
    project.isArchived = row.boolean(u"is_archived"_s);
    project.createdAt = row.timestamp(u"created_at"_s);
    project.updatedAt = row.timestamp(u"updated_at"_s);
    project.changedAt = row.optionalTimestamp(u"changed_at"_s);
    project.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return project;
}

QJsonObject RemoteProjectInsertPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"id"_s, uuid(id));
    json.insert(u"workspace_id"_s, uuid(workspaceId));
    json.insert(u"client_id"_s, uuid(clientId));
    json.insert(u"name"_s, name);
    json.insert(u"color_hex"_s, colorHex);
    putWhenSet(json, u"default_rate"_s, defaultRate, decimal);
    json.insert(u"delivery_mode"_s, deliveryModeRaw);
    json.insert(u"is_archived"_s, isArchived);
    return json;
}

QJsonObject RemoteProjectUpdatePayload::toJson() const
{
    QJsonObject json;
    json.insert(u"client_id"_s, uuid(clientId));
    json.insert(u"name"_s, name);
    json.insert(u"color_hex"_s, colorHex);
    putOrNull(json, u"default_rate"_s, defaultRate, decimal);
    json.insert(u"delivery_mode"_s, deliveryModeRaw);
    json.insert(u"is_archived"_s, isArchived);
    return json;
}
