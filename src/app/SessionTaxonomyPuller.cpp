#include "app/SessionTaxonomyPuller.h"

#include "sync/TaxonomySyncService.h"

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
    const TaxonomySyncResult result = co_await m_sync.sync();
    co_return TaxonomyPullCounts {int(result.projects), int(result.tasks)};
}
