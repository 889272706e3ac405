#include "sync/preferences/RemoteUserPreferences.h"

#include "sync/RemoteJson.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

qint64 wholeNumberOf(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number)
        throw RemoteDecodingError(u"user_preferences: \"%1\" is not a whole number"_s.arg(key));
    return qint64(number);
}

} // namespace

RemoteUserPreferences RemoteUserPreferences::fromJson(const QJsonValue &row)
{
    const RemoteRowReader reader(row);
    const QJsonObject object = row.toObject();
    RemoteUserPreferences preferences;
    preferences.userId = reader.uuid(u"user_id"_s);
    preferences.weekStartDay = wholeNumberOf(object, u"week_start_day"_s);
    preferences.timeRoundingMinutes = wholeNumberOf(object, u"time_rounding_minutes"_s);
    preferences.createdAt = reader.timestamp(u"created_at"_s);
    preferences.updatedAt = reader.timestamp(u"updated_at"_s);
    preferences.updatedAtText = reader.text(u"updated_at"_s);
    preferences.changedAt = reader.optionalTimestamp(u"changed_at"_s);
    preferences.fieldChangedAt = reader.timestampsByKey(u"field_changed_at"_s);
    return preferences;
}

QJsonObject RemoteUserPreferencesPayload::toJson() const
{
    QJsonObject json {{u"user_id"_s, RemotePayloadJson::uuid(userId)}, {u"week_start_day"_s, weekStartDay},
        {u"time_rounding_minutes"_s, timeRoundingMinutes}};
    RemotePayloadJson::putWhenSet(json, u"changed_at"_s, changedAt, RemotePayloadJson::timestamp);
    if (!fieldChangedAt.isEmpty()) {
        QJsonObject times;
        for (auto it = fieldChangedAt.cbegin(); it != fieldChangedAt.cend(); ++it)
            times.insert(it.key(), RemotePayloadJson::timestamp(it.value()));
        json.insert(u"field_changed_at"_s, times);
    }
    return json;
}
