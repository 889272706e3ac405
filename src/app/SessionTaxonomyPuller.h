#pragma once

#include "backend/SessionFollowUps.h"

class TaxonomySyncService;

/// Lets the session start the clients, projects and tasks pull without the session area
/// depending on the sync area.
class SessionTaxonomyPuller : public TaxonomyPuller {
public:
    explicit SessionTaxonomyPuller(TaxonomySyncService &sync);

    void setWorkspaceId(const std::optional<QUuid> &workspaceId) override;
    QCoro::Task<TaxonomyPullCounts> sync() override;

private:
    TaxonomySyncService &m_sync;
};
