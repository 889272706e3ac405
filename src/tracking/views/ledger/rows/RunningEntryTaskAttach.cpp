#include "tracking/views/ledger/rows/RunningEntryTaskAttach.h"

#include "backend/AuthController.h"
#include "backend/SessionFollowUps.h"
#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerEngine.h"
#include "workmanagement/LocalTaskImport.h"
#include "workmanagement/WorkManagementService.h"

using namespace Qt::StringLiterals;

namespace {

using Outcome = RunningEntryTaskAttach::Outcome;

/// The fields an attach writes on an entry, so a failed save can put them back.
struct EntryFields {
    ModelRef<TaskItem> task;
    std::optional<QUuid> taskSupabaseId;
    bool isBillable = true;
    std::optional<QString> billingStatusRaw;
    std::optional<Decimal> hourlyRate;
    QDateTime updatedAt;
    bool needsSync = false;

    static EntryFields of(const TimeEntry &entry)
    {
        return {ModelRef<TaskItem>(entry.task()), entry.taskSupabaseId(), entry.isBillable(),
            entry.billingStatusRaw(), entry.hourlyRate(), entry.updatedAt(), entry.needsSync()};
    }

    static EntryFields forTask(TaskItem &task, const TimeEntry &entry, const QDateTime &now)
    {
        std::optional<Decimal> rate = task.hourlyRate();
        if (!rate && task.project())
            rate = task.project()->defaultRate();
        // The flag and the state are one billing choice: time made not billable is billed no more,
        // or it would read as billed here and as not billable on every other device.
        const std::optional<QString> status = task.isBillable()
            ? entry.billingStatusRaw()
            : std::optional(rawValue(BillingStatus::NonBillable));
        return {ModelRef<TaskItem>(&task), task.supabaseId(), task.isBillable(), status, rate, now, true};
    }

    void applyTo(TimeEntry &entry) const
    {
        entry.setTask(task.get());
        // The relink after a pull reads this id: it must name the new task too.
        entry.setTaskSupabaseId(taskSupabaseId);
        entry.setBillable(isBillable);
        entry.setBillingStatusRaw(billingStatusRaw);
        entry.setHourlyRate(hourlyRate);
        entry.setUpdatedAt(updatedAt);
        entry.setNeedsSync(needsSync);
    }
};

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

Project *projectWithBackendId(ModelContext &context, const QUuid &backendId)
{
    FetchDescriptor<Project> byName;
    byName.sortBy.push_back(SortDescriptor<Project>::by(&Project::name));
    for (Project *project : context.fetch(byName)) {
        if (project->supabaseId() == backendId)
            return project;
    }
    return nullptr;
}

QDateTime now(const TaskAssociationServices &services)
{
    return services.clock ? services.clock->now() : QDateTime::currentDateTimeUtc();
}

} // namespace

QCoro::Task<Outcome> RunningEntryTaskAttach::run(TaskAssociationServices services,
    ModelRef<TimeEntry> entryRef, RunningEntryExternalSuggestion suggestion, QUuid projectBackendId)
{
    if (!services.workManagement)
        co_return Outcome {Outcome::Kind::Dropped};
    const auto scopeOf = [&services] {
        return services.auth ? std::pair(services.auth->authState().userId(), services.auth->workspaceId())
                             : std::pair(std::optional<QUuid>(), std::optional<QUuid>());
    };
    const auto startedScope = scopeOf();
    WorkManagementImportTaskResponse response;
    try {
        response = co_await services.workManagement->importTask(
            suggestion.source.provider, suggestion.issue, projectBackendId);
    } catch (const std::exception &error) {
        co_return Outcome {Outcome::Kind::Failed, describe(error)};
    }

    if (services.auth) {
        if (TaxonomyPuller *taxonomy = services.auth->taxonomySyncService()) {
            try {
                co_await taxonomy->sync();
            } catch (const std::exception &) {
                // The import's row is upserted below either way; the next pull brings the rest.
            }
        }
    }
    // A sign-out or workspace switch meanwhile: the row was imported for a scope that is gone.
    TimeEntry *entry = entryRef.get();
    if (!entry || !services.context || scopeOf() != startedScope)
        co_return Outcome {Outcome::Kind::Dropped};
    ModelContext &context = *services.context;
    const std::optional<QUuid> workspaceId = services.auth ? services.auth->workspaceId() : std::nullopt;
    const std::optional<QUuid> userId
        = services.auth && services.auth->isSignedIn() ? services.auth->authState().userId() : std::nullopt;

    const EntryFields before = EntryFields::of(*entry);
    try {
        TaskItem *task = upsertLocalTaskFromImport(response.task, workspaceId, userId, context,
            [&context, entry](const QUuid &backendId) -> Project * {
                if (Project *project = projectWithBackendId(context, backendId))
                    return project;
                return entry->task() ? entry->task()->project() : nullptr;
            });
        EntryFields::forTask(*task, *entry, now(services)).applyTo(*entry);
        context.save(u"attach external task"_s);
    } catch (const std::exception &error) {
        before.applyTo(*entry);
        co_return Outcome {Outcome::Kind::Failed, describe(error)};
    }

    // The engine keeps its own copy only when it works in another context.
    TimerEngine *timer = services.timer;
    if (timer && &timer->modelContext() != &context && timer->currentEntry()
        && timer->currentEntry()->id() == entry->id()) {
        ModelContext &timerContext = timer->modelContext();
        TimeEntry *current = timer->currentEntry();
        const EntryFields currentBefore = EntryFields::of(*current);
        try {
            TaskItem *task = upsertLocalTaskFromImport(
                response.task, workspaceId, userId, timerContext, [&timerContext](const QUuid &backendId) {
                    return projectWithBackendId(timerContext, backendId);
                });
            EntryFields::forTask(*task, *current, now(services)).applyTo(*current);
            timerContext.save(u"attach external task"_s);
        } catch (const std::exception &error) {
            currentBefore.applyTo(*current);
            before.applyTo(*entry);
            try {
                context.save(u"undo attach external task"_s);
            } catch (const std::exception &) {
                // The fields are back in memory; the next save of this context writes them.
            }
            co_return Outcome {Outcome::Kind::Failed, describe(error)};
        }
    }

    if (services.timeEntrySync && timer) {
        try {
            co_await timer->pushNow(*services.timeEntrySync, *entry);
        } catch (const std::exception &) {
            // The entry keeps needsSync; the timer's upload of pending entries sends it later.
        }
    }
    co_return Outcome {Outcome::Kind::Attached};
}
