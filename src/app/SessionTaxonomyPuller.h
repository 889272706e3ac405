#pragma once

#include "backend/SessionFollowUps.h"

class SessionScope;
class TaxonomySyncService;

/// Lets the session start the clients, projects and tasks pull without the session area
/// depending on the sync area.
class SessionTaxonomyPuller : public TaxonomyPuller {
public:
    explicit SessionTaxonomyPuller(TaxonomySyncService &sync);

    void setWorkspaceId(const std::optional<QUuid> &workspaceId) override;
    /// Hands the sync the scope of a new sign-in or workspace; work of the one before drops its results.
    void setSessionScope(const SessionScope &scope);
    QCoro::Task<TaxonomyPullCounts> sync() override;

private:
    TaxonomySyncService &m_sync;
};
