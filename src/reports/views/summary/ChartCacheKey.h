#pragma once

#include "reports/views/summary/ReportPeriod.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QUuid>

#include <optional>

/// What one built chart was built for: the selection, its interval (so a new day selects a new
/// entry by itself) and the scope.
struct ChartCacheKey {
    ReportPeriod period = ReportPeriod::Week;
    int periodOffset = 0;
    QDateTime start;
    QDateTime end;
    std::optional<QUuid> taskId;
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> userId;
    bool isManager = false;
    qint64 weekStartDay = 1;

    bool operator==(const ChartCacheKey &) const = default;
};

inline size_t qHash(const ChartCacheKey &key, size_t seed = 0) noexcept
{
    const auto id = [](const std::optional<QUuid> &value) { return value.value_or(QUuid()); };
    return qHashMulti(seed, int(key.period), key.periodOffset, key.start.toMSecsSinceEpoch(),
        key.end.toMSecsSinceEpoch(), id(key.taskId), key.taskId.has_value(), id(key.workspaceId),
        key.workspaceId.has_value(), id(key.userId), key.userId.has_value(), key.isManager, key.weekStartDay);
}
