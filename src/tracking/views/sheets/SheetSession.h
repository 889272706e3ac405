#pragma once

#include <QUuid>

#include <functional>
#include <optional>

/// What the sheets read of the sign-in: the current workspace, and the user's id only while a user
/// is signed in.
struct SheetSession {
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> userId;

    bool isSignedIn() const { return userId.has_value(); }
};

/// Reads the current session each time it is asked.
using SheetSessionSource = std::function<SheetSession()>;
