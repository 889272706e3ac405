// A running entry taken up again: at launch, and when the scope it belongs to returns.
#include "timer/RunningTimer.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerOrder.h"
#include "timer/TimerUploader.h"

using namespace Qt::StringLiterals;

void RunningTimer::resumeRunningEntry()
{
    // A launch reads every running entry first (TimeEntry::readFirstWhere).
    TimeEntry *newest = newestOf(m_core.modelContext().fetchLoaded<TimeEntry>(
        matching<TimeEntry>([](const TimeEntry &entry) { return entry.isRunning(); })));
    if (!newest) {
        setCurrentEntry(nullptr);
        return;
    }
    adoptRunningEntry(*newest);
    qCInfo(lcTimerEngine).noquote() << u"Resumed previously running entry on engine init"_s;
}

void RunningTimer::resumeRunningEntryOf(const QUuid &userId, const std::optional<QUuid> &workspaceId)
{
    if (currentEntry())
        return;
    // Only the user's own entries: another user's timer is never shown, nor one without a user.
    TimeEntry *newest = newestOf(m_core.modelContext().fetchLoaded<TimeEntry>(
        matching<TimeEntry>([&userId, &workspaceId](const TimeEntry &entry) {
            if (!entry.isRunning() || entry.userId() != userId)
                return false;
            std::optional<QUuid> entryWorkspace = entry.workspaceId();
            if (!entryWorkspace && entry.task() && entry.task()->project())
                entryWorkspace = entry.task()->project()->workspaceId();
            return !workspaceId || !entryWorkspace || entryWorkspace == workspaceId;
        })));
    if (!newest)
        return;
    adoptRunningEntry(*newest);
    qCInfo(lcTimerEngine).noquote() << u"Resumed running entry %1 of the scope that returned"_s.arg(
        TimerLogText::id(newest->id()));
}

std::vector<TimeEntry *> RunningTimer::otherRunningEntries(
    const TimeEntry &of, const std::function<bool(const TimeEntry &)> &keep) const
{
    const std::optional<QUuid> userId = of.userId() ? of.userId() : m_core.currentUserId();
    const std::optional<QUuid> workspaceId = of.workspaceId();
    return m_core.modelContext().fetchLoaded<TimeEntry>({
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
    const std::vector<TimeEntry *> newer
        = otherRunningEntries(entry, [&entry](const TimeEntry &other) { return isNewer(other, entry); });
    return newer.empty() ? nullptr : newer.front();
}

bool RunningTimer::isNewer(const TimeEntry &entry, const TimeEntry &than)
{
    return TimerOrder::isNewer(entry.startedAt(), entry.id(), than.startedAt(), than.id());
}

TimeEntry *RunningTimer::newestOf(const std::vector<TimeEntry *> &entries)
{
    TimeEntry *newest = nullptr;
    for (TimeEntry *entry : entries) {
        if (!newest || isNewer(*entry, *newest))
            newest = entry;
    }
    return newest;
}

void RunningTimer::closeOlderRunningEntries(const TimeEntry &current, const TimeEntry *spared)
{
    // A running entry that is not current shows nowhere and uploads as running: left alone, the
    // person would have two timers (one lost when a workspace switch or a late row put another
    // first).
    const QDateTime start = current.startedAt();
    const std::vector<TimeEntry *> older = otherRunningEntries(current,
        [&current, spared](const TimeEntry &entry) { return &entry != spared && isNewer(current, entry); });
    for (TimeEntry *entry : older) {
        if (entry->startedAt() == start && startedHere(*entry)) {
            // It lost the tie with a timer begun elsewhere at the same instant: it ran no time, and
            // goes as any timer replaced too soon to keep (a row ending at its start never uploads).
            qCInfo(lcTimerEngine).noquote()
                << u"Running entry %1 began with current entry %2 and lost the tie: discarding it"_s.arg(
                       TimerLogText::shortId(entry->id()), TimerLogText::shortId(current.id()));
            discardShortEntry(*entry);
            continue;
        }
        qCInfo(lcTimerEngine).noquote()
            << u"Running entry %1 is older than current entry %2: closing it"_s.arg(
                   TimerLogText::shortId(entry->id()), TimerLogText::shortId(current.id()));
        uploader().closeOvertakenEntry(*entry, start);
    }
}
