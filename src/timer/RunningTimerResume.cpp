// A running entry taken up again: at launch, and when the scope it belongs to returns.
#include "timer/RunningTimer.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

using namespace Qt::StringLiterals;

void RunningTimer::resumeRunningEntry()
{
    const std::vector<TimeEntry *> running = m_core.modelContext().fetch<TimeEntry>({
        [](const TimeEntry &entry) { return entry.isRunning(); },
        {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt, SortOrder::Reverse)},
        1,
    });
    if (running.empty()) {
        setCurrentEntry(nullptr);
        return;
    }
    adoptRunningEntry(*running.front());
    qCInfo(lcTimerEngine).noquote() << u"Resumed previously running entry on engine init"_s;
}

void RunningTimer::resumeRunningEntryOf(const QUuid &userId, const std::optional<QUuid> &workspaceId)
{
    if (currentEntry())
        return;
    // Only the user's own entries: another user's timer is never shown, nor one without a user.
    const std::vector<TimeEntry *> running = m_core.modelContext().fetch<TimeEntry>({
        [&userId, &workspaceId](const TimeEntry &entry) {
            if (!entry.isRunning() || entry.userId() != userId)
                return false;
            std::optional<QUuid> entryWorkspace = entry.workspaceId();
            if (!entryWorkspace && entry.task() && entry.task()->project())
                entryWorkspace = entry.task()->project()->workspaceId();
            return !workspaceId || !entryWorkspace || entryWorkspace == workspaceId;
        },
        {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt, SortOrder::Reverse)},
        1,
    });
    if (running.empty())
        return;
    adoptRunningEntry(*running.front());
    qCInfo(lcTimerEngine).noquote() << u"Resumed running entry %1 of the scope that returned"_s.arg(
        TimerLogText::id(running.front()->id()));
}

std::vector<TimeEntry *> RunningTimer::otherRunningEntries(
    const TimeEntry &of, const std::function<bool(const TimeEntry &)> &keep) const
{
    const std::optional<QUuid> userId = of.userId() ? of.userId() : m_core.currentUserId();
    const std::optional<QUuid> workspaceId = of.workspaceId();
    return m_core.modelContext().fetch<TimeEntry>({
        [&](const TimeEntry &entry) {
            if (&entry == &of || !entry.isRunning() || (entry.userId() && entry.userId() != userId))
                return false;
            if (workspaceId && entry.workspaceId() && entry.workspaceId() != workspaceId)
                return false;
            return keep(entry);
        },
    });
}

TimeEntry *RunningTimer::newerRunningEntry(const TimeEntry &entry) const
{
    const QDateTime start = entry.startedAt();
    const std::vector<TimeEntry *> newer
        = otherRunningEntries(entry, [&start](const TimeEntry &other) { return other.startedAt() > start; });
    return newer.empty() ? nullptr : newer.front();
}

void RunningTimer::closeOlderRunningEntries(const TimeEntry &current, const TimeEntry *spared)
{
    // A running entry that is not current shows nowhere and uploads as running: left alone, the
    // person would have two timers (one lost when a workspace switch or a late row put another
    // first).
    const QDateTime start = current.startedAt();
    const std::vector<TimeEntry *> older = otherRunningEntries(current,
        [&start, spared](const TimeEntry &entry) { return &entry != spared && entry.startedAt() < start; });
    for (TimeEntry *entry : older) {
        qCInfo(lcTimerEngine).noquote()
            << u"Running entry %1 is older than current entry %2: closing it"_s.arg(
                   TimerLogText::shortId(entry->id()), TimerLogText::shortId(current.id()));
        m_core.uploader().closeOvertakenEntry(*entry, start);
    }
}
