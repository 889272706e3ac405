// Write-through of tasks: after the project's (and client's) backend ids, with failed writes reported.
#include "sync/TaxonomySyncService.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/FieldChangeTimes.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/TaxonomyWriteSupport.h"

using namespace Qt::StringLiterals;

namespace {

/// A task stays in its own workspace: its own id first, then its project's, and only for a task that
/// names neither, the current one.
std::optional<QUuid> writeWorkspace(const TaskItem &task, const std::optional<QUuid> &current)
{
    if (task.workspaceId())
        return task.workspaceId();
    if (task.project() && task.project()->workspaceId())
        return task.project()->workspaceId();
    return current;
}

RemoteTaskUpdatePayload updatePayload(const TaskItem &task, const QUuid &workspaceId, const QUuid &projectId)
{
    // The owner stays whoever owns the task.
    return {workspaceId, projectId, task.userId(), task.name(), task.note(), task.colorHex(),
        task.hourlyRate(), task.isBillable(), task.isArchived(), task.estimatedHours()};
}

} // namespace

QCoro::Task<> TaxonomySyncService::requireTaskSession(QString operation)
{
    try {
        co_await requireSession();
    } catch (const TaxonomySyncError &error) {
        m_pass.setError(error);
        taxonomyLog() << "❌ " << operation << " — " << error.message();
        throw;
    }
}

QCoro::Task<QUuid> TaxonomySyncService::requireRemoteProjectId(TaskItem &task, QString operation)
{
    std::optional<TaxonomySyncError> parentFailure;
    try {
        co_return co_await ensureRemoteProjectId(task);
    } catch (const TaxonomySyncError &error) {
        parentFailure = error;
    } catch (...) {
        parentFailure = TaxonomySyncError::writeFailed(std::current_exception());
    }
    m_pass.setError(parentFailure);
    taxonomyLog() << "❌ " << operation << " — " << parentFailure->message();
    throw *parentFailure;
}

QUuid TaxonomySyncService::requireTaskWorkspace(const TaskItem &task, const QString &operation)
{
    const std::optional<QUuid> workspaceId = writeWorkspace(task, m_workspaceId);
    if (!workspaceId) {
        m_pass.setError(TaxonomySyncError::notAuthenticated());
        taxonomyLog() << "❌ " << operation << " — missing workspaceId";
        throw TaxonomySyncError::notAuthenticated();
    }
    return *workspaceId;
}

QCoro::Task<> TaxonomySyncService::createTask(TaskItem &task)
{
    const TaxonomyRecordHandle<TaskItem> handle(task);
    const WorkScope scope = currentScope();
    TaxonomyWriteSupport::markPending(m_context, task, u"createTask"_s, m_clock.now());
    co_await requireTaskSession(u"createTask"_s);
    const QUuid projectId = co_await requireRemoteProjectId(handle.get(), u"createTask"_s);
    if (!handle.isAlive())
        throw writeFailure(u"createTask"_s, handle.goneError());
    const QUuid workspaceId = requireTaskWorkspace(handle.get(), u"createTask"_s);
    const QUuid taskId = handle.get().id();
    const AuthSession session = co_await m_client.auth().session();
    if (!keepsScope(scope, u"createTask"_s))
        co_return;

    bool followUp = false;
    std::exception_ptr failure;
    try {
        const QUuid userId = session.user.id;
        const RemoteTask row = RemoteTask::fromJson(co_await ConditionalRowWrite::insertOrFind(
            m_client, u"tasks"_s,
            [this, &handle, taskId, workspaceId, projectId, userId] {
                const TaskItem &current = handle.get();
                const RemoteTaskInsertPayload insert {taskId, workspaceId, projectId,
                    current.userId().value_or(userId), current.name(), current.note(), current.colorHex(),
                    current.hourlyRate(), current.isBillable(), current.estimatedHours()};
                return datedChanges(insert.toJson(), current, TaxonomyFields::tasks({}), serverOffsetMs());
            },
            taskId));
        // The task stays pending: the next pass adopts the row it wrote.
        if (!keepsScope(scope, u"createTask"_s))
            co_return;
        TaskItem &written = handle.get();
        // Entries changed to this task meanwhile named no task on the server; that change stays dated
        // when the person made it, not at the next save that sees the task's id.
        if (!written.supabaseId()) {
            const QJsonValue named = TimeEntryServerForm::toJson(TimeEntryServerForm::Value(row.id));
            for (TimeEntry *entry : written.timeEntries()) {
                if (entry)
                    entry->setFieldChangeTimes(FieldChangeTimes::revalued(
                        entry->fieldChangeTimes(), u"task_id"_s, QJsonValue(), named));
            }
        }
        written.setSupabaseId(row.id);
        written.setCreatedAt(row.createdAt);
        // Written as the signed-in person's: an owner left open here is the row's, not a change.
        if (!written.userId())
            written.setUserId(row.userId);
        TaxonomyMerge::mergeAcknowledged(m_context, written, row);
        m_context.save(u"createTask"_s);
        taxonomyLog() << "✅ createTask — task " << UuidText::upper(row.id)
                      << " written and supabaseId persisted";
        // An insert carries no archive flag: a task archived before its first write gets it in a write
        // over the row just made, as does anything else a found row lacks.
        followUp = handle.get().needsSync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (followUp)
            co_await updateTask(handle.get());
        co_return;
    }
    throw reportedTaskWriteFailure(u"createTask"_s, failure, workspaceId, projectId, taskId, handle);
}

QCoro::Task<> TaxonomySyncService::updateTask(TaskItem &task)
{
    const TaxonomyRecordHandle<TaskItem> handle(task);
    const WorkScope scope = currentScope();
    TaxonomyWriteSupport::markPending(m_context, task, u"updateTask"_s, m_clock.now());
    co_await requireTaskSession(u"updateTask"_s);
    if (!handle.isAlive())
        throw writeFailure(u"updateTask"_s, handle.goneError());
    if (!handle.get().supabaseId()) {
        taxonomyLog() << "ℹ️  updateTask — task has no supabaseId, falling back to createTask";
        co_await createTask(handle.get());
        co_return;
    }

    const QUuid projectId = co_await requireRemoteProjectId(handle.get(), u"updateTask"_s);
    if (!handle.isAlive())
        throw writeFailure(u"updateTask"_s, handle.goneError());
    const QUuid workspaceId = requireTaskWorkspace(handle.get(), u"updateTask"_s);
    const QUuid taskId = handle.get().id();
    co_await m_client.auth().session();
    if (!keepsScope(scope, u"updateTask"_s))
        co_return;

    const QUuid supabaseId = handle.get().supabaseId().value_or(QUuid());
    std::exception_ptr failure;
    try {
        ConditionalRowWrite::RecordWrite write {
            .table = u"tasks"_s,
            .id = supabaseId,
            .changes =
                [this, &handle, workspaceId, projectId] {
                    const TaskItem &current = handle.get();
                    return datedChanges(TaxonomyWriteSupport::changedOnly(
                                            updatePayload(current, workspaceId, projectId).toJson(), current,
                                            TaxonomyFields::tasks({})),
                        current, TaxonomyFields::tasks({}), serverOffsetMs());
                },
            .agreedAt = [&handle] { return ServerBase::fromText(handle.get().serverBase()).updatedAt(); },
            .merge =
                [this, &handle, &scope, supabaseId](const QJsonObject &json, bool acknowledged) {
                    if (!keepsScope(scope, u"updateTask"_s))
                        return false;
                    const RemoteTask row = RemoteTask::fromJson(json);
                    if (row.id != supabaseId)
                        throw RemoteDecodingError(
                            u"The backend returned another task than the one updated"_s);
                    if (acknowledged)
                        TaxonomyMerge::mergeAcknowledged(m_context, handle.get(), row);
                    else
                        TaxonomyMerge::mergeRead(m_context, handle.get(), row, serverOffsetMs());
                    m_context.save(u"updateTask"_s);
                    return handle.get().needsSync();
                },
        };
        co_await ConditionalRowWrite::writeOver(m_client, std::move(write));
        if (!keepsScope(scope, u"updateTask"_s))
            co_return;
        taxonomyLog() << "✅ updateTask — task " << UuidText::upper(supabaseId) << " updated remotely";
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw reportedTaskWriteFailure(u"updateTask"_s, failure, workspaceId, projectId, taskId, handle);
}

TaxonomySyncError TaxonomySyncService::reportedTaskWriteFailure(const QString &operation,
    const std::exception_ptr &failure, const QUuid &workspaceId, const QUuid &projectId, const QUuid &taskId,
    const TaxonomyRecordHandle<TaskItem> &task)
{
    const TaxonomySyncError error = TaxonomySyncError::writeFailed(failure);
    m_pass.setError(error);
    if (m_errorReporter) {
        const bool hasSupabaseId = task.isAlive() && task.get().supabaseId().has_value();
        m_errorReporter(*error.carried(),
            {
                {u"operation"_s, operation},
                {u"workspace_id"_s, UuidText::lower(workspaceId)},
                {u"project_id"_s, UuidText::lower(projectId)},
                {u"task_id"_s, UuidText::lower(taskId)},
                {u"has_supabase_id"_s, hasSupabaseId ? u"true"_s : u"false"_s},
            });
    }
    taxonomyLog() << "❌ " << operation << " failed: " << error.carried()->description;
    return error;
}
