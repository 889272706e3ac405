// The catch-up upload of entries that still need sync, and the list of what waits for it.
#include "timer/TimerUploader.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/NextEmission.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/RunningTimer.h"
#include "timer/ScopeCheck.h"
#include "timer/ServerTotals.h"
#include "timer/TimerCore.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploadPass.h"

#include <QCoroSignal>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString noSessionText = u"Cannot sync: entry has no userId and no current session"_s;
const QString otherUserText = u"Skipped: entry belongs to a different signed-in user"_s;
const QString otherWorkspaceText = u"Skipped: entry belongs to a different workspace"_s;
const QString noWorkspaceText = u"Cannot sync: no workspace assigned and none resolvable from server"_s;

std::optional<QUuid> projectWorkspaceId(const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    const Project *project = task ? task->project() : nullptr;
    return project ? project->workspaceId() : std::nullopt;
}

} // namespace

TimerUploader::TimerUploader(TimerCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
{
}

std::optional<QString> TimerUploader::scopeHoldReason(const TimeEntry &entry) const
{
    if (!m_core.currentUserId())
        return noSessionText;
    if (entry.userId() && *entry.userId() != *m_core.currentUserId())
        return otherUserText;
    if (m_core.currentWorkspaceId() && entry.workspaceId()
        && *entry.workspaceId() != *m_core.currentWorkspaceId())
        return otherWorkspaceText;
    return std::nullopt;
}

QCoro::Task<> TimerUploader::pushUnsyncedEntries(int limit)
{
    const QPointer<TimerUploader> self(this);
    if (m_passRunning) {
        // Two passes over one entry at once each merge and send it on what they read; one may
        // undo what the other learned (a delete merged by one, the kept stop sent by the other).
        // A request during a pass runs once after it, with the largest limit asked for.
        m_nextPassLimit = std::max(m_nextPassLimit.value_or(0), limit);
        const quint64 awaited = m_passesStarted + 1;
        while (self && m_passesEnded < awaited) {
            if (!co_await NextEmission(this, &TimerUploader::uploadPassEnded))
                co_return;
        }
        co_return;
    }
    m_passRunning = true;
    std::optional<int> next = limit;
    std::exception_ptr failure;
    while (next) {
        m_nextPassLimit.reset();
        ++m_passesStarted;
        try {
            co_await runUploadPass(*next);
        } catch (...) {
            // The passes waiting behind this one still run; the failure goes to this caller.
            if (!failure)
                failure = std::current_exception();
        }
        if (!self)
            break;
        ++m_passesEnded;
        next = m_nextPassLimit;
        if (!next)
            m_passRunning = false;
        Q_EMIT uploadPassEnded();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TimerUploader::runUploadPass(int limit)
{
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    if (!service)
        co_return;
    const QPointer<TimerUploader> self(this);
    const SessionScope scope = m_core.sessionScope();
    // A pass reads every pending entry and tombstone: while a launch still reads the rest of the
    // store in, it waits for it here rather than holding the main thread in the first read.
    if (ModelContext &store = m_core.modelContext(); !store.isWhole()) {
        co_await qCoro(&store, &ModelContext::becameWhole);
        if (!self || !scopeStillCurrent(scope, u"the upload pass"_s))
            co_return;
    }
    const bool deletesChanged = co_await retryRemoteDeletes();
    if (!self || !scopeStillCurrent(scope, u"the upload pass"_s))
        co_return;
    FetchDescriptor<TimeEntry> pending
        = matching<TimeEntry>([](const TimeEntry &entry) { return entry.needsSync(); });
    pending.sortBy = {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt, SortOrder::Reverse)};
    const std::vector<TimeEntry *> candidates = m_core.modelContext().fetch(pending);
    if (candidates.empty()) {
        if (deletesChanged)
            m_core.save(u"pushUnsyncedEntries"_s);
        qCDebug(lcTimerEngine).noquote() << u"pushUnsyncedEntries: nothing pending"_s;
        co_return;
    }

    // Entries this scope can never upload are held back before the limit applies: counted inside
    // it, a handful of them would keep every older entry from being reached.
    TimerUploadPass pass;
    pass.scope = scope;
    std::vector<ModelRef<TimeEntry>> taken;
    for (TimeEntry *entry : candidates) {
        if (const std::optional<QString> reason = scopeHoldReason(*entry))
            pass.holdBack(*entry, *reason);
        else if (qsizetype(taken.size()) < limit)
            taken.emplace_back(entry);
    }
    const qint64 total = pass.unresolvable + qint64(taken.size());
    // Stops go up before running rows, as a switch sends them: a device that learns of the new
    // timer then already sees the old one stopped, and never closes it on a guess of its own.
    std::stable_partition(taken.begin(), taken.end(),
        [](const ModelRef<TimeEntry> &ref) { return ref.get() && !ref.get()->isRunning(); });

    // Only the fields this device changed go up over the server's: the stopped entries merge their
    // rows first (a running one does in its own check). Unread, none of them goes up this pass.
    const bool caughtUp = co_await catchUpWithServerRows(taken, pass);
    if (!self || !scopeStillCurrent(pass.scope, u"the upload pass"_s))
        co_return;

    const QString rest = u"the rest of the upload pass"_s;
    for (const ModelRef<TimeEntry> &ref : taken) {
        // After a sign-out or a switch nothing of the pass is applied any more.
        if (!self || !scopeStillCurrent(pass.scope, rest))
            co_return;
        TimeEntry *entry = ref.get();
        if (!entry || !entry->needsSync())
            continue;
        // The scope is read again for every entry: a sign-out during the pass holds back the rest.
        if (const std::optional<QString> reason = scopeHoldReason(*entry)) {
            pass.holdBack(*entry, *reason);
            continue;
        }
        const QUuid userId = *m_core.currentUserId();
        if (!entry->userId())
            entry->setUserId(userId);
        if (entry->isRunning()) {
            const bool upload = co_await checkRunningRowForUpload(ref, userId, pass);
            if (!self)
                co_return;
            entry = ref.get();
            if (!upload || !entry || !pass.scope.isCurrent())
                continue;
        } else if (!caughtUp && hasBeenOnServer(*entry)) {
            ++pass.failed;
            continue;
        }
        if (!entry->workspaceId()) {
            const bool assigned = co_await assignUploadWorkspace(*entry, userId, pass);
            if (!self)
                co_return;
            entry = ref.get();
            if (!entry || !pass.scope.isCurrent())
                continue;
            if (!assigned) {
                pass.holdBack(*entry, noWorkspaceText);
                continue;
            }
        }
        if (!service) {
            ++pass.failed;
            continue;
        }
        const QString entryId = TimerLogText::id(entry->id());
        bool changedOnServer = false;
        bool unreachable = false;
        try {
            co_await service->push(*entry, takeRowRead(entry->id()));
            ++pass.pushed;
        } catch (const TimeEntrySyncError &error) {
            changedOnServer = error.kind() == TimeEntrySyncError::Kind::ChangedOnServer;
            unreachable = error.underlying() && error.underlying()->unreachable;
            if (!changedOnServer) {
                qCCritical(lcTimerEngine).noquote()
                    << u"pushUnsyncedEntries: failed to push %1: %2"_s.arg(entryId, error.message());
                ++pass.failed;
            }
        } catch (...) {
            qCCritical(lcTimerEngine).noquote() << u"pushUnsyncedEntries: failed to push %1: %2"_s.arg(
                entryId, TimerLogText::failure(std::current_exception()));
            ++pass.failed;
        }
        if (unreachable) {
            // Each of the others would wait out its own attempts as well; they go with the next
            // pass, once the backend answers again.
            qCInfo(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: the backend cannot be reached; the rest waits for the next pass"_s;
            break;
        }
        if (changedOnServer) {
            // Another device wrote the row after this pass read it: read, merge and upload again.
            const std::optional<QString> failure = co_await pushAndSave(ref);
            if (!self)
                co_return;
            ++(failure ? pass.failed : pass.pushed);
        }
    }
    if (!self || !scopeStillCurrent(pass.scope, rest))
        co_return;

    m_core.save(u"pushUnsyncedEntries"_s);
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: pushed=%1 discarded=%2 closedStale=%3 unresolvable=%4 failed=%5 total=%6"_s
               .arg(pass.pushed)
               .arg(pass.discarded)
               .arg(pass.closedStale)
               .arg(pass.unresolvable)
               .arg(pass.failed)
               .arg(total);
    if (pass.pushed > 0)
        co_await totals().refetchServerTotals();
}

QCoro::Task<bool> TimerUploader::assignUploadWorkspace(TimeEntry &entry, QUuid userId, TimerUploadPass &pass)
{
    std::optional<QUuid> candidate = projectWorkspaceId(entry);
    if (!candidate)
        candidate = m_core.currentWorkspaceId();
    if (candidate) {
        entry.setWorkspaceId(candidate);
        co_return true;
    }
    const ModelRef<TimeEntry> ref(&entry);
    if (!pass.fallbackWorkspaceResolved && m_core.timeEntrySyncService()) {
        const QPointer<TimerUploader> self(this);
        try {
            pass.fallbackWorkspaceId = co_await m_core.timeEntrySyncService()->resolveWorkspaceId(userId);
        } catch (...) {
            qCCritical(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: workspace_members lookup failed: %1"_s.arg(
                       TimerLogText::failure(std::current_exception()));
        }
        if (!self || !scopeStillCurrent(pass.scope, u"the user's workspace"_s))
            co_return false;
    }
    TimeEntry *current = ref.get();
    if (!current || !pass.fallbackWorkspaceId)
        co_return false;
    current->setWorkspaceId(pass.fallbackWorkspaceId);
    pass.fallbackWorkspaceResolved = true;
    qCInfo(lcTimerEngine).noquote() << u"pushUnsyncedEntries: resolved fallback workspaceId for entry %1"_s
                                           .arg(TimerLogText::id(current->id()));
    co_return true;
}

void TimerUploader::backfillMissingWorkspaceIds(const QUuid &workspaceId, const QUuid &userId)
{
    // A launch reads every entry without a workspace first (TimeEntry::readFirstWhere).
    const std::vector<TimeEntry *> orphans = m_core.modelContext().fetchLoaded<TimeEntry>(matching<TimeEntry>(
        [&userId](const TimeEntry &entry) { return !entry.workspaceId() && entry.userId() == userId; }));
    if (orphans.empty())
        return;
    for (TimeEntry *entry : orphans) {
        std::optional<QUuid> target = workspaceId;
        if (const TaskItem *task = entry->task(); task && task->project() && task->project()->workspaceId())
            target = task->project()->workspaceId();
        entry->setWorkspaceId(target);
        entry->setNeedsSync(true);
    }
    m_core.save(u"backfill orphan workspaceIds"_s);
    const auto count = qsizetype(orphans.size());
    qCInfo(lcTimerEngine).noquote() << u"backfillMissingWorkspaceIds: fixed=%1 total=%2"_s.arg(count).arg(
        count);
}

// Pending entries

std::vector<TimeEntry *> TimerUploader::pendingSyncEntries()
{
    if (m_pendingSyncEntriesCache) {
        std::vector<TimeEntry *> cached;
        for (const ModelRef<TimeEntry> &ref : *m_pendingSyncEntriesCache) {
            if (TimeEntry *entry = ref.get())
                cached.push_back(entry);
        }
        return cached;
    }
    // A launch reads every entry waiting for upload first (TimeEntry::readFirstWhere).
    std::vector<TimeEntry *> entries = m_core.modelContext().fetchLoaded<TimeEntry>(matching<TimeEntry>(
        [this](const TimeEntry &entry) { return entry.needsSync() && isPendingEntryInScope(entry); }));
    std::vector<ModelRef<TimeEntry>> refs;
    refs.reserve(entries.size());
    for (TimeEntry *entry : entries)
        refs.emplace_back(entry);
    m_pendingSyncEntriesCache = std::move(refs);
    return entries;
}

std::optional<QString> TimerUploader::firstPendingSyncError()
{
    for (const TimeEntry *entry : pendingSyncEntries()) {
        if (entry->lastSyncError())
            return entry->lastSyncError();
    }
    return std::nullopt;
}

// The sync panel

bool TimerUploader::isPendingEntryInScope(const TimeEntry &entry) const
{
    if (m_core.currentUserId() && entry.userId() && *entry.userId() != *m_core.currentUserId())
        return false;
    if (!m_core.currentWorkspaceId())
        return true;
    const std::optional<QUuid> workspaceId
        = entry.workspaceId() ? entry.workspaceId() : projectWorkspaceId(entry);
    return !workspaceId || *workspaceId == *m_core.currentWorkspaceId();
}

PendingTimeEntrySyncIssue TimerUploader::makeSyncIssue(const TimeEntry &entry) const
{
    const TaskItem *task = entry.task();
    return {entry.id(), task ? task->name() : u"Time entry"_s,
        PendingTimeEntrySyncIssue::syncIssueTimeRange(entry), entry.lastSyncError(), entry.syncAttempts()};
}

std::vector<PendingTimeEntrySyncIssue> TimerUploader::pendingSyncIssues()
{
    std::vector<TimeEntry *> entries = pendingSyncEntries();
    // Entries changed at one moment would come in the store's order, which differs from one launch
    // to the next: the id puts them in one order for good.
    std::sort(entries.begin(), entries.end(), [](const TimeEntry *a, const TimeEntry *b) {
        if (a->updatedAt() != b->updatedAt())
            return a->updatedAt() > b->updatedAt();
        return a->id() < b->id();
    });
    std::vector<PendingTimeEntrySyncIssue> issues;
    issues.reserve(entries.size());
    for (const TimeEntry *entry : entries)
        issues.push_back(makeSyncIssue(*entry));
    return issues;
}
