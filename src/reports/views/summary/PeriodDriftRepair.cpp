#include "reports/views/summary/PeriodDriftRepair.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "platform/store/ModelRef.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerEngine.h"

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcPeriodDriftRepair, "com.fernlake.Velto.SummaryDriftRepair")

using namespace Qt::StringLiterals;

namespace {

constexpr int retryUploadLimit = 50;
constexpr double totalsRefreshInterval = 10;

bool alive(const QPointer<TimerEngine> &engine, const SessionScope &scope)
{
    return engine && scope.isCurrent();
}

/// The user's finished entries of the workspace that started in the window, oldest first.
std::vector<TimeEntry *> periodEntries(
    const ModelContext &context, const QUuid &userId, const QUuid &workspaceId, const PeriodInterval &window)
{
    return context.fetch<TimeEntry>({[&](const TimeEntry &entry) {
                                         return entry.endedAt() && entry.startedAt() >= window.start
                                             && entry.startedAt() < window.end
                                             && entry.isInScope(workspaceId, userId);
                                     },
        {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt)}});
}

bool wasOnServer(const TimeEntry &entry)
{
    return entry.lastSyncedAt() || entry.holdsServerValues();
}

} // namespace

namespace PeriodDriftRepair {

QCoro::Task<> run(
    QPointer<TimerEngine> engine, SessionScope scope, QUuid userId, QUuid workspaceId, PeriodInterval window)
{
    if (!alive(engine, scope) || !engine->timeEntrySyncService())
        co_return;
    QPointer<TimeEntrySyncService> service = engine->timeEntrySyncService();
    QList<RemoteTimeEntryRow> rows;
    try {
        rows = co_await service->fetchEntriesStartedIn(userId, workspaceId, window.start, window.end);
    } catch (...) {
        qCInfo(lcPeriodDriftRepair) << "could not read the period's rows; nothing changed";
        co_return;
    }
    if (!alive(engine, scope))
        co_return;
    if (!rows.isEmpty())
        engine->applyPulledRows(rows, userId);

    // Entries the server had that its rows of the period no longer hold: moved, or deleted
    // elsewhere. Looked up by id first, since a row may have moved out of the window.
    QSet<QUuid> read;
    for (const RemoteTimeEntryRow &row : std::as_const(rows))
        read.insert(row.id);
    QList<QUuid> missing;
    for (const TimeEntry *entry : periodEntries(engine->modelContext(), userId, workspaceId, window)) {
        if (!read.contains(entry->id()) && wasOnServer(*entry) && !TimeEntryServerValues::changedHere(*entry))
            missing.append(entry->id());
    }
    if (!missing.isEmpty()) {
        QList<RemoteTimeEntryRow> found;
        try {
            found = co_await service->fetchEntries(missing);
        } catch (...) {
            qCInfo(lcPeriodDriftRepair)
                << "could not look up" << missing.size() << "entries missing from the period";
            co_return;
        }
        if (!alive(engine, scope))
            co_return;
        QSet<QUuid> onServer;
        for (const RemoteTimeEntryRow &row : std::as_const(found))
            onServer.insert(row.id);
        if (!found.isEmpty())
            engine->applyPulledRows(found, userId);
        // Kept when it changed here since: the change goes up again.
        for (const QUuid &id : std::as_const(missing)) {
            if (!onServer.contains(id))
                engine->removeLocalEntryMissingFromServer(id);
        }
    }

    // The user's own entries only: no entry of another person, or of nobody, is claimed.
    std::vector<ModelRef<TimeEntry>> pending;
    bool assignedWorkspace = false;
    for (TimeEntry *entry : periodEntries(engine->modelContext(), userId, workspaceId, window)) {
        if (!entry->workspaceId()) {
            entry->setWorkspaceId(workspaceId);
            entry->setNeedsSync(true);
            assignedWorkspace = true;
        }
        if (entry->needsSync())
            pending.emplace_back(entry);
    }
    if (assignedWorkspace)
        engine->save(u"assign workspace to period entries"_s);
    qCInfo(lcPeriodDriftRepair) << "read" << rows.size() << "rows; uploading" << pending.size() << "entries";
    for (const ModelRef<TimeEntry> &entry : pending) {
        if (!entry.get())
            continue;
        const std::optional<QString> failure = co_await engine->pushAndSave(entry);
        if (!alive(engine, scope))
            co_return;
        if (failure) {
            // The rest keep waiting; the follow-up's upload takes them up again.
            qCInfo(lcPeriodDriftRepair) << "upload failed; the rest wait for the next upload";
            co_return;
        }
    }
}

QCoro::Task<> followUp(QPointer<TimerEngine> engine, SessionScope scope)
{
    if (!alive(engine, scope))
        co_return;
    co_await engine->refreshRemoteRunningEntry();
    if (!alive(engine, scope))
        co_return;
    co_await engine->pushUnsyncedEntries(retryUploadLimit);
    if (!alive(engine, scope))
        co_return;
    co_await engine->refreshServerTotals(true, totalsRefreshInterval);
}

} // namespace PeriodDriftRepair
