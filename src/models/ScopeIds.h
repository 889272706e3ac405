#pragma once

#include <QUuid>

#include <optional>

/// The comparison every workspace and user scope rule uses: two ids match only when both are
/// present and equal, so a record without an id is in no scope and no scope holds without an id.
inline bool scopeIdsMatch(const std::optional<QUuid> &recordId, const std::optional<QUuid> &scopeId)
{
    return recordId && scopeId && !scopeId->isNull() && *recordId == *scopeId;
}

inline bool isScopeIdGiven(const std::optional<QUuid> &scopeId)
{
    return scopeId && !scopeId->isNull();
}
