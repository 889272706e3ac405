#pragma once

#include "sync/SessionScope.h"

#include <QUuid>

#include <functional>
#include <optional>

class AuthController;
class BackendConnection;
class Settings;
class TeamService;

/// What the Workspace screen's models share: the backend calls, the session and its scope.
struct TeamContext {
    TeamService *service = nullptr;
    AuthController *auth = nullptr;
    /// The current user and workspace; a result that arrives after it changed is dropped.
    std::function<SessionScope()> scope;
    /// Whether the backend answers; may be null.
    BackendConnection *connection = nullptr;
    /// Keeps the roster last read, per person and workspace, for a launch without the backend;
    /// may be null.
    Settings *settings = nullptr;

    SessionScope currentScope() const { return scope ? scope() : SessionScope(); }
    std::optional<QUuid> workspaceId() const;
    std::optional<QUuid> userId() const;
    /// The role is known and is owner or admin.
    bool managesWorkspace() const;
};
