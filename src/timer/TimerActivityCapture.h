#pragma once

#include "models/TimeEntryCategorySnapshot.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <optional>

class TimeEntry;

/// What the timer needs of activity capture. The capture service implements it; until it exists the
/// engine holds none and skips these calls.
class TimerActivityCapture {
public:
    virtual ~TimerActivityCapture() = default;
    /// The signed-in scope, copied in before every hand-over.
    virtual void setScope(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId) = 0;
    /// Begins capture for a running entry (when capture is enabled).
    virtual void start(TimeEntry &entry) = 0;
    /// Ends capture of the tracked entry.
    virtual void stop() = 0;
    /// The category capture derives for a stopped entry, if any.
    virtual std::optional<TimeEntryCategorySnapshot> categorySnapshot(const TimeEntry &entry) = 0;
    /// Sends captured sessions after the network returns, when a session sync is attached.
    virtual QCoro::Task<> syncSessions() = 0;
};
