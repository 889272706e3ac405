#pragma once

#include "backend/SessionFollowUps.h"

#include <QPointer>

class SessionScope;
class TaxonomySyncService;
class TimerEngine;

/// Lets the session start the clients, projects and tasks pull without the session area
/// depending on the sync area.
class SessionTaxonomyPuller : public TaxonomyPuller {
public:
    explicit SessionTaxonomyPuller(TaxonomySyncService &sync);

    void setWorkspaceId(const std::optional<QUuid> &workspaceId) override;
    /// Hands the sync the scope of a new sign-in or workspace; work of the one before drops its results.
    void setSessionScope(const SessionScope &scope);
    /// Entries made for a task this pull writes wait for it on the server: they go up after it
    /// through `engine`, as after every other pull.
    void sendWaitingEntriesThrough(TimerEngine *engine) { m_engine = engine; }
    QCoro::Task<TaxonomyPullCounts> sync() override;

private:
    TaxonomySyncService &m_sync;
    QPointer<TimerEngine> m_engine;
};
