#include "activity/StoreActivitySessionSource.h"
#include "sync/activity/ActivityQueries.h"

#include "models/ActivitySession.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

StoreActivitySessionSource::StoreActivitySessionSource(ModelContext &context, QObject *parent)
    : ActivitySessionSource(parent)
    , m_context(context)
{
    connect(&context, &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.touches<ActivitySession>())
            Q_EMIT sessionsChanged();
    });
}

std::vector<TimelineSession> StoreActivitySessionSource::sessions(
    const QDateTime &from, const QDateTime &to) const
{
    std::vector<TimelineSession> copies;
    for (const ActivitySession *session :
        m_context.fetch<ActivitySession>(activityWhere<ActivitySession>([&](const ActivitySession &s) {
            return s.startedAt() < to && (!s.endedAt() || *s.endedAt() > from);
        }))) {
        TimelineSession copy;
        copy.id = session->id();
        copy.startedAt = session->startedAt();
        copy.endedAt = session->endedAt();
        copy.appName = session->appName();
        copy.bundleIdentifier = session->bundleIdentifier();
        copy.windowTitle = session->windowTitle();
        copy.workTypeRaw = session->workTypeRaw();
        if (const TimeEntry *entry = session->timeEntry())
            copy.timeEntryId = entry->id();
        copies.push_back(std::move(copy));
    }
    return copies;
}
