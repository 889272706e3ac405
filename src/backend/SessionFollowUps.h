#pragma once

#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

/// What a pull of the current workspace's clients, projects and tasks wrote.
struct TaxonomyPullCounts {
    int projects = 0;
    int tasks = 0;
};

/// What the session asks of the clients, projects and tasks sync. TaxonomySyncService
/// implements it; until it is wired the session skips the pull with a log line.
class TaxonomyPuller {
public:
    virtual ~TaxonomyPuller() = default;
    /// The workspace the next pull reads; setting it starts nothing.
    virtual void setWorkspaceId(const std::optional<QUuid> &workspaceId) = 0;
    /// Pulls the workspace's rows into the local store. Throws an exception whose what() is
    /// the failure's description (UTF-8).
    virtual QCoro::Task<TaxonomyPullCounts> sync() = 0;
};

/// What the session asks of the release-flag service. ReleaseFlagService implements it.
class ReleaseFlagRefresher {
public:
    virtual ~ReleaseFlagRefresher() = default;
    /// Fetches the flags of the workspace for the user; never throws.
    virtual QCoro::Task<> refresh(QUuid workspaceId, QUuid userId) = 0;
    /// Forgets every flag and the last fetch.
    virtual void reset() = 0;
};
