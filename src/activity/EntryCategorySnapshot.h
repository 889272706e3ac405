#pragma once

#include "models/TimeEntryCategorySnapshot.h"

#include <QDateTime>

#include <optional>
#include <vector>

class ActivitySession;
class ModelContext;
class TimeEntry;

/// The category a stopped entry carries: from its dominant captured session (its category, else its
/// work type), else its task's stage, else its task's words.
namespace EntryCategorySnapshot {

/// The sessions captured for the entry, in store order.
std::vector<ActivitySession *> sessionsForEntry(const ModelContext &context, const TimeEntry &entry);
/// Seconds both ran; an open end counts up to `now`.
double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now);
/// `activeSession` stands in when the store holds no session of the entry.
std::optional<TimeEntryCategorySnapshot> categorySnapshot(const ModelContext &context, const TimeEntry &entry,
    const ActivitySession *activeSession, const QDateTime &now);

} // namespace EntryCategorySnapshot
