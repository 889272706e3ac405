#pragma once

#include "platform/foundation/CancellationToken.h"

#include <QUuid>

#include <optional>

/// The signed-in user and workspace that a piece of asynchronous work was started for. The
/// application makes a new one on every hand-over of user or workspace and cancels the one before,
/// so work captured under an older scope sees `isCurrent()` turn false and drops its result.
class SessionScope {
public:
    SessionScope() = default;
    SessionScope(std::optional<QUuid> userId, std::optional<QUuid> workspaceId)
        : m_userId(std::move(userId))
        , m_workspaceId(std::move(workspaceId))
    {
    }

    const std::optional<QUuid> &userId() const { return m_userId; }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    const CancellationToken &token() const { return m_token; }

    /// False once a newer scope replaced this one.
    bool isCurrent() const { return !m_token.isCancelled(); }
    void retire() const { m_token.cancel(); }

    /// Same user and workspace (the token is not compared).
    bool sameIds(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId) const
    {
        return m_userId == userId && m_workspaceId == workspaceId;
    }

private:
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    CancellationToken m_token;
};
