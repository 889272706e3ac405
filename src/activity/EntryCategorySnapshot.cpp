#include "activity/EntryCategorySnapshot.h"
#include "sync/activity/ActivityQueries.h"

#include "activity/WorkTypeInference.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "timer/StageCategorySnapshot.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace EntryCategorySnapshot {

std::vector<ActivitySession *> sessionsForEntry(const ModelContext &context, const TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    return context.fetch<ActivitySession>(
        activityWhere<ActivitySession>([&entryId](const ActivitySession &session) {
            return session.timeEntry() && session.timeEntry()->id() == entryId;
        }));
}

double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now)
{
    const QDateTime start = std::max(entry.startedAt(), session.startedAt());
    const QDateTime end
        = std::min(entry.effectiveEndedAt(now).value_or(now), session.endedAt().value_or(now));
    return std::max(0.0, double(start.msecsTo(end)) / 1000.0);
}

std::optional<TimeEntryCategorySnapshot> categorySnapshot(const ModelContext &context, const TimeEntry &entry,
    const ActivitySession *activeSession, const QDateTime &now)
{
    std::vector<ActivitySession *> sessions = sessionsForEntry(context, entry);
    const ActivitySession *dominant = nullptr;
    double best = -1;
    for (const ActivitySession *session : sessions) {
        const double overlap = overlapSeconds(entry, *session, now);
        if (!dominant || overlap > best) {
            dominant = session;
            best = overlap;
        }
    }
    if (!dominant && activeSession && activeSession->timeEntry()
        && activeSession->timeEntry()->id() == entry.id())
        dominant = activeSession;

    if (dominant) {
        if (const ActivityCategory *category = dominant->category()) {
            std::optional<QString> systemKey;
            if (category->workType())
                systemKey = category->systemKeyRaw();
            const bool accepted = dominant->reviewState() == ActivitySessionReviewState::Accepted;
            return TimeEntryCategorySnapshot {category->id(), category->name(), category->colorHex(),
                systemKey, std::max(dominant->workTypeConfidence(), dominant->confidence()),
                accepted ? u"activity_category_review"_s : u"activity_category_inference"_s};
        }
        const ActivityWorkType type = dominant->workType();
        return TimeEntryCategorySnapshot {std::nullopt, title(type), colorHex(type), rawValue(type),
            dominant->workTypeConfidence(), u"activity_work_type"_s};
    }

    const TaskItem *task = entry.task();
    if (task && task->stageName() && !task->stageName()->isEmpty())
        return StageCategorySnapshot::forStage(*task->stageName());
    if (const std::optional<InferredWorkType> inferred = WorkTypeInference::taskContextWorkType(task)) {
        return TimeEntryCategorySnapshot {std::nullopt, title(inferred->type), colorHex(inferred->type),
            rawValue(inferred->type), inferred->confidence, u"task_context_inference"_s};
    }
    return std::nullopt;
}

} // namespace EntryCategorySnapshot
