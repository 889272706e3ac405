#include "app/SessionTaxonomyPuller.h"

#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"
#include "timer/TimerEngine.h"

namespace {
/// As many waiting entries as one catch-up sends.
constexpr int pullerEntriesUploadLimit = 100;
} // namespace

SessionTaxonomyPuller::SessionTaxonomyPuller(TaxonomySyncService &sync)
    : m_sync(sync)
{
}

void SessionTaxonomyPuller::setWorkspaceId(const std::optional<QUuid> &workspaceId)
{
    m_sync.setWorkspaceId(workspaceId);
}

void SessionTaxonomyPuller::setSessionScope(const SessionScope &scope)
{
    m_sync.setSessionScope(scope);
}

QCoro::Task<TaxonomyPullCounts> SessionTaxonomyPuller::sync()
{
    FetchDescriptor<TaskItem> pendingTasks;
    pendingTasks.predicate = [](const TaskItem &task) { return task.needsSync(); };
    const bool tasksPending = m_engine && m_engine->modelContext().fetchCount(pendingTasks) > 0;
    const TaxonomySyncResult result = co_await m_sync.sync();
    // The pull wrote the tasks they wait for; another pull running beside it finds none left.
    if (tasksPending && m_engine)
        co_await m_engine->pushUnsyncedEntries(pullerEntriesUploadLimit);
    co_return TaxonomyPullCounts {int(result.projects), int(result.tasks)};
}
