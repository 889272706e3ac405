#pragma once

#include "platform/foundation/Decimal.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

/// One row of the server's "get_time_totals": the tracked time of a user in a workspace over a
/// period, summed by the server. A missing or null key reads as zero (false).
struct TimeTotals {
    qint64 totalSeconds = 0;
    qint64 billableSeconds = 0;
    Decimal revenue;
    qint64 entryCount = 0;
    qint64 uniqueTaskCount = 0;
    qint64 uniqueDayCount = 0;
    /// The period holds a running entry.
    bool hasRunning = false;

    /// Throws TimeEntryDecodingError for a value of the wrong JSON type.
    static TimeTotals fromJson(const QJsonObject &json);
    /// The rows of an answer, which must be an array of objects.
    static QList<TimeTotals> listFromJson(const QJsonValue &json);
    /// "revenue" as text ("12.50") or as a number; a text that is not wholly a number gives 0.
    static Decimal revenueFromJson(const QJsonValue &value);

    bool operator==(const TimeTotals &) const = default;
};
