// The catch-up upload of entries that still need sync, with its rules for running rows.
#include "timer/TimerEngine.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Iso8601.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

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
};

namespace {

constexpr qint64 duplicateToleranceSeconds = 300;

const QString noSessionText = u"Cannot sync: entry has no userId and no current session"_s;
const QString otherUserText = u"Skipped: entry belongs to a different signed-in user"_s;
const QString otherWorkspaceText = u"Skipped: entry belongs to a different workspace"_s;
const QString noWorkspaceText = u"Cannot sync: no workspace assigned and none resolvable from server"_s;
const QString awaitingConfirmationText = u"Deferred: waiting for remote running entry confirmation"_s;
const QString unverifiedText = u"Deferred: could not verify remote running timer before upload"_s;
const QString serverRunsNewerText = u"Stale running entry \u2014 another device has a newer running timer"_s;
const QString preservedLocallyText
    = u"Stale running entry \u2014 preserved locally; needs manual stop/review before upload"_s;

void holdBack(TimeEntry &entry, const QString &reason, TimerUploadPass &pass)
{
    entry.setLastSyncError(reason);
    ++pass.unresolvable;
}

std::optional<QUuid> projectWorkspaceId(const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    const Project *project = task ? task->project() : nullptr;
    return project ? project->workspaceId() : std::nullopt;
}

} // namespace

std::optional<QString> TimerEngine::scopeHoldReason(const TimeEntry &entry) const
{
    if (!m_currentUserId)
        return noSessionText;
    if (entry.userId() && *entry.userId() != *m_currentUserId)
        return otherUserText;
    if (m_currentWorkspaceId && entry.workspaceId() && *entry.workspaceId() != *m_currentWorkspaceId)
        return otherWorkspaceText;
    return std::nullopt;
}

QCoro::Task<> TimerEngine::pushUnsyncedEntries(int limit)
{
    const QPointer<TimeEntrySyncService> service = m_syncService;
    if (!service)
        co_return;
    FetchDescriptor<TimeEntry> pending = matching<TimeEntry>([](const TimeEntry &entry) { return entry.needsSync(); });
    pending.sortBy = {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt, SortOrder::Reverse)};
    const std::vector<TimeEntry *> candidates = m_context.fetch(pending);
    if (candidates.empty()) {
        qCDebug(lcTimerEngine).noquote() << u"pushUnsyncedEntries: nothing pending"_s;
        co_return;
    }

    // Entries this scope can never upload are held back before the limit applies: counted inside
    // it, a handful of them would keep every older entry from being reached.
    TimerUploadPass pass;
    std::vector<ModelRef<TimeEntry>> taken;
    for (TimeEntry *entry : candidates) {
        if (const std::optional<QString> reason = scopeHoldReason(*entry))
            holdBack(*entry, *reason, pass);
        else if (qsizetype(taken.size()) < limit)
            taken.emplace_back(entry);
    }
    const qint64 total = pass.unresolvable + qint64(taken.size());

    const QPointer<TimerEngine> self(this);
    for (const ModelRef<TimeEntry> &ref : taken) {
        if (!self)
            co_return;
        TimeEntry *entry = ref.get();
        if (!entry || !entry->needsSync())
            continue;
        // The scope is read again for every entry: a sign-out during the pass holds back the rest.
        if (const std::optional<QString> reason = scopeHoldReason(*entry)) {
            holdBack(*entry, *reason, pass);
            continue;
        }
        const QUuid userId = *m_currentUserId;
        if (!entry->userId())
            entry->setUserId(userId);
        if (entry->isRunning()) {
            const bool upload = co_await checkRunningRowForUpload(ref, userId, pass);
            if (!self)
                co_return;
            entry = ref.get();
            if (!upload || !entry)
                continue;
        }
        if (!entry->workspaceId()) {
            const bool assigned = co_await assignUploadWorkspace(*entry, userId, pass);
            if (!self)
                co_return;
            entry = ref.get();
            if (!entry)
                continue;
            if (!assigned) {
                holdBack(*entry, noWorkspaceText, pass);
                continue;
            }
        }
        if (!service) {
            ++pass.failed;
            continue;
        }
        const QString entryId = TimerLogText::id(entry->id());
        try {
            co_await service->push(*entry);
            ++pass.pushed;
        } catch (...) {
            qCCritical(lcTimerEngine).noquote() << u"pushUnsyncedEntries: failed to push %1: %2"_s.arg(
                entryId, TimerLogText::failure(std::current_exception()));
            ++pass.failed;
        }
    }
    if (!self)
        co_return;

    save(u"pushUnsyncedEntries"_s);
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: pushed=%1 discarded=%2 closedStale=%3 unresolvable=%4 failed=%5 total=%6"_s
               .arg(pass.pushed)
               .arg(pass.discarded)
               .arg(pass.closedStale)
               .arg(pass.unresolvable)
               .arg(pass.failed)
               .arg(total);
    if (pass.pushed > 0)
        co_await refetchServerTotals();
}

QCoro::Task<bool> TimerEngine::assignUploadWorkspace(TimeEntry &entry, QUuid userId, TimerUploadPass &pass)
{
    std::optional<QUuid> candidate = projectWorkspaceId(entry);
    if (!candidate)
        candidate = m_currentWorkspaceId;
    if (candidate) {
        entry.setWorkspaceId(candidate);
        co_return true;
    }
    const ModelRef<TimeEntry> ref(&entry);
    if (!pass.fallbackWorkspaceResolved && m_syncService) {
        const QPointer<TimerEngine> self(this);
        try {
            pass.fallbackWorkspaceId = co_await m_syncService->resolveWorkspaceId(userId);
        } catch (...) {
            qCCritical(lcTimerEngine).noquote() << u"pushUnsyncedEntries: workspace_members lookup failed: %1"_s.arg(
                TimerLogText::failure(std::current_exception()));
        }
        if (!self)
            co_return false;
    }
    TimeEntry *current = ref.get();
    if (!current || !pass.fallbackWorkspaceId)
        co_return false;
    current->setWorkspaceId(pass.fallbackWorkspaceId);
    pass.fallbackWorkspaceResolved = true;
    qCInfo(lcTimerEngine).noquote() << u"pushUnsyncedEntries: resolved fallback workspaceId for entry %1"_s.arg(
        TimerLogText::id(current->id()));
    co_return true;
}

QCoro::Task<bool> TimerEngine::checkRunningRowForUpload(
    ModelRef<TimeEntry> ref, QUuid userId, TimerUploadPass &pass)
{
    TimeEntry *entry = ref.get();
    if (!entry)
        co_return false;
    const QUuid entryId = entry->id();
    const QString shortId = TimerLogText::shortId(entryId);
    if (!m_hasFetchedInitialRemoteRunningEntry) {
        qCCritical(lcTimerEngine).noquote()
            << u"pushUnsyncedEntries: ⏸️ Skipping push of running entry %1 until remote running entry is confirmed"_s
                   .arg(shortId);
        holdBack(*entry, awaitingConfirmationText, pass);
        co_return false;
    }
    if (pass.remoteRunningCheckFailed) {
        holdBack(*entry, unverifiedText, pass);
        co_return false;
    }
    const QPointer<TimerEngine> self(this);
    if (!pass.remoteRunningFetched) {
        std::optional<QString> failure;
        try {
            if (!m_syncService)
                throw TimeEntrySyncError::notAuthenticated();
            pass.remoteRunningEntry = co_await m_syncService->fetchRunningEntry(userId);
            pass.remoteRunningFetched = true;
        } catch (...) {
            failure = TimerLogText::failure(std::current_exception());
        }
        if (!self)
            co_return false;
        entry = ref.get();
        if (!entry)
            co_return false;
        if (failure) {
            qCCritical(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: ⏸️ Could not verify remote running entry before pushing local running row %1: %2"_s
                       .arg(shortId, *failure);
            pass.remoteRunningCheckFailed = true;
            holdBack(*entry, unverifiedText, pass);
            co_return false;
        }
    }

    if (pass.remoteRunningEntry && pass.remoteRunningEntry->id != entryId) {
        const RemoteTimeEntryRow serverRow = *pass.remoteRunningEntry;
        const bool duplicate = co_await removeLocalRunningDuplicateIfNeeded(ref);
        if (!self)
            co_return false;
        if (duplicate) {
            ++pass.discarded;
            co_return false;
        }
        entry = ref.get();
        if (!entry)
            co_return false;
        if (autoCloseStaleRunningEntry(*entry, serverRow.startedAt, u"another device's newer running timer"_s)) {
            ++pass.closedStale;
            co_await applyServerRunningRow(serverRow);
            // The row is stopped now and goes up as such. Judging it again against the engine's timer
            // could only move its end past the server timer's start and count that time twice.
            co_return self && ref.get();
        } else {
            qCCritical(lcTimerEngine).noquote()
                << u"pushUnsyncedEntries: 🚫 Refusing to push stale running entry %1 — server running id is %2"_s.arg(
                       shortId, TimerLogText::shortId(serverRow.id));
            entry->setLastSyncError(serverRunsNewerText);
            co_await applyServerRunningRow(serverRow);
            if (self)
                ++pass.unresolvable;
            co_return false;
        }
    }

    const TimeEntry *running = currentEntry();
    if (running && running->id() == entryId)
        co_return true;
    const QString runningShortId = running ? TimerLogText::shortId(running->id()) : u"nil"_s;
    const bool duplicate = co_await removeLocalRunningDuplicateIfNeeded(ref);
    if (!self)
        co_return false;
    if (duplicate) {
        ++pass.discarded;
        co_return false;
    }
    entry = ref.get();
    if (!entry)
        co_return false;
    std::optional<QDateTime> takeoverStart;
    if (const TimeEntry *takeover = currentEntry(); takeover && takeover->isRunning())
        takeoverStart = takeover->startedAt();
    const QString reason = takeoverStart ? u"a newer local timer on this device"_s
                                         : u"the stale cap (no takeover timer remains)"_s;
    if (autoCloseStaleRunningEntry(*entry, takeoverStart, reason)) {
        ++pass.closedStale;
        co_return true;
    }
    qCCritical(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: 🚫 Refusing to push stale running entry %1 — engine running id is %2"_s.arg(
               shortId, runningShortId);
    holdBack(*entry, preservedLocallyText, pass);
    co_return false;
}

QCoro::Task<> TimerEngine::applyServerRunningRow(const RemoteTimeEntryRow &row)
{
    // Built apart from the co_await: g++ 12 destroys a throwing co_await's temporaries twice.
    RemoteTimeEntryChange change = RemoteTimeEntryChange::upsert(row);
    co_await applyRemoteChange(std::move(change));
}

QCoro::Task<bool> TimerEngine::removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry> ref)
{
    TimeEntry *entry = ref.get();
    if (!entry || !entry->isRunning())
        co_return false;
    std::optional<QUuid> taskId = entry->taskSupabaseId();
    if (!taskId && entry->task())
        taskId = entry->task()->supabaseId();
    const std::optional<QUuid> userId = m_currentUserId ? m_currentUserId : entry->userId();
    if (!taskId || !userId || !m_syncService || !m_syncService->client())
        co_return false;

    const QUuid entryId = entry->id();
    const QDateTime start = entry->startedAt();
    const QPointer<TimerEngine> self(this);
    std::optional<RemoteTimeEntryRow> serverRow;
    std::optional<QString> failure;
    try {
        // Only a row that still runs duplicates a running entry: a finished row of the same task
        // nearby is separate work, and deleting the local entry for it would lose tracked time.
        const QJsonArray rows
            = co_await m_syncService->client()
                  ->from(u"time_entries"_s)
                  .select()
                  .eq(u"user_id"_s, *userId)
                  .eq(u"task_id"_s, *taskId)
                  .neq(u"id"_s, entryId)
                  .is(u"ended_at"_s, PostgrestCondition::IsValue::Null)
                  .gte(u"started_at"_s, Iso8601::withMilliseconds(start.addSecs(-duplicateToleranceSeconds)))
                  .lte(u"started_at"_s, Iso8601::withMilliseconds(start.addSecs(duplicateToleranceSeconds)))
                  .order(u"started_at"_s, PostgrestQuery::Order::Ascending)
                  .limit(1)
                  .executeArray();
        const QList<RemoteTimeEntryRow> parsed = RemoteTimeEntryRow::listFromJson(rows);
        if (!parsed.isEmpty())
            serverRow = parsed.first();
    } catch (...) {
        failure = TimerLogText::failure(std::current_exception());
    }
    if (!self)
        co_return false;
    if (failure) {
        qCCritical(lcTimerEngine).noquote() << u"pushUnsyncedEntries: duplicate-overlap lookup failed for %1: %2"_s.arg(
            TimerLogText::shortId(entryId), *failure);
        co_return false;
    }
    entry = ref.get();
    if (!entry || !entry->isRunning() || !serverRow)
        co_return false;
    if (qAbs(entry->startedAt().secsTo(serverRow->startedAt)) > duplicateToleranceSeconds)
        co_return false;

    const QDateTime deletedStart = entry->startedAt();
    const bool wasCurrent = currentEntry() == entry;
    m_context.remove(entry);
    if (wasCurrent) {
        setCurrentEntry(nullptr);
        removeLongRunningAlert();
        endActivityAndIdlePolling();
    }
    save(u"remove local running duplicate of server entry"_s);
    postTimeEntriesChanged(deletedStart);
    reconcileLiveActivity();
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: 🧹 Discarded local running entry %1 — duplicate of server entry %2 (same task, starts within tolerance)"_s
               .arg(TimerLogText::shortId(entryId), TimerLogText::shortId(serverRow->id));
    co_return true;
}

bool TimerEngine::autoCloseStaleRunningEntry(
    TimeEntry &entry, const std::optional<QDateTime> &takeoverStart, const QString &reason)
{
    const QDateTime start = entry.startedAt();
    const QDateTime capEnd = start.addMSecs(qint64(settings().staleCapSeconds() * 1000.0));
    const QDateTime reference = takeoverStart ? *takeoverStart : capEnd;
    if (reference <= start)
        return false;
    // A row younger than the cap closes now: an end in the future would claim time not yet worked.
    const QDateTime closeTime = std::min({capEnd, reference, now()});
    if (closeTime <= start)
        return false;
    entry.setEndedAt(closeTime);
    entry.setDurationSeconds(double(start.msecsTo(closeTime)) / 1000.0);
    entry.setRoundingMinutes(0);
    entry.setUpdatedAt(now());
    entry.setLastSyncError(std::nullopt);
    save(u"close stale running entry ("_s + reason + u")"_s);
    postTimeEntriesChanged(closeTime);
    qCInfo(lcTimerEngine).noquote()
        << u"pushUnsyncedEntries: 🔒 Auto-closed stale running entry %1 at %2 — %3; preserved time uploads as a stopped row"_s
               .arg(TimerLogText::shortId(entry.id()), Iso8601::withMilliseconds(closeTime), reason);
    return true;
}

// The sync panel

bool TimerEngine::isPendingEntryInScope(const TimeEntry &entry) const
{
    if (m_currentUserId && entry.userId() && *entry.userId() != *m_currentUserId)
        return false;
    if (!m_currentWorkspaceId)
        return true;
    const std::optional<QUuid> workspaceId = entry.workspaceId() ? entry.workspaceId() : projectWorkspaceId(entry);
    return !workspaceId || *workspaceId == *m_currentWorkspaceId;
}

PendingTimeEntrySyncIssue TimerEngine::makeSyncIssue(const TimeEntry &entry) const
{
    const TaskItem *task = entry.task();
    return {entry.id(), task ? task->name() : u"Time entry"_s,
        PendingTimeEntrySyncIssue::syncIssueTimeRange(entry), entry.lastSyncError(), entry.syncAttempts()};
}

std::vector<PendingTimeEntrySyncIssue> TimerEngine::pendingSyncIssues()
{
    std::vector<TimeEntry *> entries = pendingSyncEntries();
    std::stable_sort(entries.begin(), entries.end(),
        [](const TimeEntry *a, const TimeEntry *b) { return a->updatedAt() > b->updatedAt(); });
    std::vector<PendingTimeEntrySyncIssue> issues;
    issues.reserve(entries.size());
    for (const TimeEntry *entry : entries)
        issues.push_back(makeSyncIssue(*entry));
    return issues;
}
