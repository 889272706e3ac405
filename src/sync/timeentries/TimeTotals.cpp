#include "sync/timeentries/TimeTotals.h"

#include "sync/RemoteJson.h"
#include "sync/timeentries/TimeEntryDecodingError.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

Decimal TimeTotals::revenueFromJson(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString();
        // The server's numeric text: digits with a point, whatever the locale.
        if (text.isEmpty() || text.front().isSpace())
            return {};
        return Decimal::fromString(text).value_or(Decimal());
    }
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isDouble())
        throw TimeEntryDecodingError(u"Expected a number or a text for key \"revenue\""_s);
    return Decimal::fromJson(value).value_or(Decimal());
}

TimeTotals TimeTotals::fromJson(const QJsonObject &json)
{
    const RemoteRowReader reader(json, TimeEntryDecodingError::rowRules());
    TimeTotals totals;
    totals.totalSeconds = reader.optionalInteger(u"total_seconds"_s).value_or(0);
    totals.billableSeconds = reader.optionalInteger(u"billable_seconds"_s).value_or(0);
    totals.revenue = revenueFromJson(json.value(u"revenue"_s));
    totals.entryCount = reader.optionalInteger(u"entry_count"_s).value_or(0);
    totals.uniqueTaskCount = reader.optionalInteger(u"unique_task_count"_s).value_or(0);
    totals.uniqueDayCount = reader.optionalInteger(u"unique_day_count"_s).value_or(0);
    totals.hasRunning = reader.optionalBoolean(u"has_running"_s).value_or(false);
    return totals;
}

QList<TimeTotals> TimeTotals::listFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        throw TimeEntryDecodingError(u"Expected an array of totals rows"_s);
    QList<TimeTotals> rows;
    for (const QJsonValue &value : json.toArray()) {
        if (!value.isObject())
            throw TimeEntryDecodingError(u"Expected a totals row object"_s);
        rows.append(fromJson(value.toObject()));
    }
    return rows;
}
