#pragma once

#include <QHash>
#include <QUuid>

#include <optional>
#include <vector>

class TimeEntry;

/// Seconds of finished entries per task id, over the entries in scope for the user and
/// workspace; running entries and entries without a task never count.
QHash<QUuid, double> stoppedDurationsByTask(const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);
