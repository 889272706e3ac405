#include "backend/ReleaseFlagRecords.h"

#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

namespace {

SupabaseError unreadable(const QString &detail)
{
    return SupabaseError(SupabaseError::Kind::Decoding, u"The release flags could not be read: "_s + detail);
}

QJsonValue required(const QJsonObject &json, const QString &key, QJsonValue::Type type)
{
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        throw unreadable(u"missing \"%1\""_s.arg(key));
    if (it->type() != type)
        throw unreadable(u"\"%1\" has the wrong type"_s.arg(key));
    return *it;
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw unreadable(u"\"%1\" has the wrong type"_s.arg(key));
    return value.toString();
}

} // namespace

RemoteReleaseFlagState RemoteReleaseFlagState::fromJson(const QJsonObject &json)
{
    RemoteReleaseFlagState row;
    row.featureKey = required(json, u"feature_key"_s, QJsonValue::String).toString();
    row.enabled = required(json, u"enabled"_s, QJsonValue::Bool).toBool();
    row.source = required(json, u"source"_s, QJsonValue::String).toString();
    row.defaultState = optionalText(json, u"default_state"_s);
    row.reason = optionalText(json, u"reason"_s);
    return row;
}

QList<RemoteReleaseFlagState> RemoteReleaseFlagState::listFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        throw unreadable(u"the answer is not a list"_s);
    QList<RemoteReleaseFlagState> rows;
    for (const QJsonValue &value : json.toArray()) {
        if (!value.isObject())
            throw unreadable(u"a row is not an object"_s);
        rows.append(fromJson(value.toObject()));
    }
    return rows;
}

std::optional<ReleaseFlagDecision> ReleaseFlagDecision::fromRemote(const RemoteReleaseFlagState &row)
{
    const auto key = ReleaseFlagKeys::fromRawValue(row.featureKey);
    if (!key)
        return std::nullopt;
    return ReleaseFlagDecision {*key, row.enabled, row.source, row.defaultState, row.reason};
}
