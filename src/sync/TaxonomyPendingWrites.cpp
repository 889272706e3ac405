// The pass that writes what earlier write-throughs could not: offline edits, server errors.
#include "sync/TaxonomySyncService.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncLogging.h"

using namespace Qt::StringLiterals;

namespace {

/// A record names its workspace; one that names none is written to the current one, as its
/// write-through would.
bool writesTo(const std::optional<QUuid> &recordWorkspace, const QUuid &workspaceId)
{
    return !recordWorkspace || recordWorkspace == workspaceId;
}

std::optional<QUuid> workspaceOf(const TaskItem &task)
{
    if (task.workspaceId())
        return task.workspaceId();
    return task.project() ? task.project()->workspaceId() : std::nullopt;
}

template <typename T, typename Workspace>
std::vector<TaxonomyRecordHandle<T>> pendingIn(
    const ModelContext &context, const QUuid &workspaceId, Workspace workspace)
{
    std::vector<TaxonomyRecordHandle<T>> handles;
    for (T *record : context.fetch<T>(
             {[&](const T &r) { return r.needsSync() && writesTo(workspace(r), workspaceId); }, {}, {}, 0}))
        handles.emplace_back(*record);
    return handles;
}

} // namespace

qsizetype TaxonomySyncService::pendingCount() const
{
    // Signed out, nothing goes: what waits is the signed-in person's.
    if (!m_workspaceId || !m_scope.userId())
        return 0;
    const QUuid workspaceId = *m_workspaceId;
    return qsizetype(
        pendingIn<Client>(m_context, workspaceId, [](const Client &c) { return c.workspaceId(); }).size()
        + pendingIn<Project>(m_context, workspaceId, [](const Project &p) { return p.workspaceId(); }).size()
        + pendingIn<TaskItem>(m_context, workspaceId, workspaceOf).size());
}

QCoro::Task<> TaxonomySyncService::pushPending()
{
    // A pull under way writes what waits when it ends.
    if (!m_workspaceId || !m_scope.userId() || m_pass.isSyncing())
        co_return;
    co_await writePending(currentScope());
}

QCoro::Task<> TaxonomySyncService::writePending(WorkScope scope)
{
    const QUuid workspaceId = *scope.workspaceId;
    const auto clients
        = pendingIn<Client>(m_context, workspaceId, [](const Client &c) { return c.workspaceId(); });
    const auto projects
        = pendingIn<Project>(m_context, workspaceId, [](const Project &p) { return p.workspaceId(); });
    const auto tasks = pendingIn<TaskItem>(m_context, workspaceId, workspaceOf);
    const size_t count = clients.size() + projects.size() + tasks.size();
    if (count == 0)
        co_return;
    taxonomyLog() << "⬆️  Writing " << count << " pending clients, projects and tasks";

    QPointer<TaxonomySyncService> self(this);
    // Parents first: a child's write needs their backend ids. A write that fails has recorded its
    // failure and stays pending; the others still go.
    const auto write = [&](auto &handle, auto update) -> QCoro::Task<bool> {
        if (!self || !keepsScope(scope, u"pending writes"_s))
            co_return false;
        if (!handle.isAlive() || !handle.get().needsSync())
            co_return true;
        try {
            co_await (this->*update)(handle.get());
        } catch (...) {
        }
        co_return bool(self);
    };
    for (auto &client : clients) {
        if (!co_await write(client, &TaxonomySyncService::updateClient))
            co_return;
    }
    for (auto &project : projects) {
        if (!co_await write(project, &TaxonomySyncService::updateProject))
            co_return;
    }
    for (auto &task : tasks) {
        if (!co_await write(task, &TaxonomySyncService::updateTask))
            co_return;
    }
}
