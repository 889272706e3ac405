#pragma once

#include "workmanagement/WorkManagementBodies.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class SessionStore;

/// The one connection waiting for its callback, in the secret store (never in the settings file
/// or the log: it holds the PKCE verifier). Without a working store it lives for this run only.
/// The latest value is also held in memory, so a callback is recognised at once.
class WorkManagementPendingConnections {
public:
    explicit WorkManagementPendingConnections(std::shared_ptr<SessionStore> store);

    /// Reads the stored one into memory (at start-up).
    QCoro::Task<> load();
    const std::optional<WorkManagementPendingConnection> &current() const { return m_current; }
    /// Replaces any earlier one.
    QCoro::Task<> save(WorkManagementPendingConnection connection);
    QCoro::Task<> remove();

private:
    std::shared_ptr<SessionStore> m_store;
    std::optional<WorkManagementPendingConnection> m_current;
    /// Bumped by every change, so a slow start-up read never overwrites a newer value.
    quint64 m_version = 0;
};
