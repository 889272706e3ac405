#pragma once

#include <QUuid>

#include <functional>
#include <optional>

class AuthController;

/// Who is signed in, and in which workspace, at the moment of asking. The user id is present only
/// while signed in.
struct SignInReading {
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
};

using SignInReader = std::function<SignInReading()>;

/// Reads the session's state from `auth` at each call.
SignInReader signInReaderOf(const AuthController *auth);
