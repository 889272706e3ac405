#pragma once

#include "models/TimeEntry.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"

#include <QUuid>

#include <optional>

/// What one upload pass counted and learned; dropped when the pass ends.
struct TimerUploadPass {
    qint64 pushed = 0;
    qint64 discarded = 0;
    qint64 closedStale = 0;
    qint64 unresolvable = 0;
    qint64 failed = 0;
    std::optional<QUuid> fallbackWorkspaceId;
    bool fallbackWorkspaceResolved = false;
    /// The server's running row, fetched at most once per pass.
    std::optional<RemoteTimeEntryRow> remoteRunningEntry;
    bool remoteRunningFetched = false;
    bool remoteRunningCheckFailed = false;

    /// Keeps the entry back from this pass with the reason as its sync error.
    void holdBack(TimeEntry &entry, const QString &reason)
    {
        entry.setLastSyncError(reason);
        ++unresolvable;
    }
};
