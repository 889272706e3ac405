#pragma once

#include "platform/supabase/AuthSession.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class SupabaseClient;

/// The backend calls that the session bounds with withAuthTimeout, as operations. They are
/// built here, outside any coroutine: g++ 12 destroys a lambda's captures twice when the lambda
/// is made inside a co_await expression.
namespace AuthOperations {

std::function<QCoro::Task<AuthSession>()> currentSession(SupabaseClient *client);
/// The session the keychain holds, without the backend.
std::function<QCoro::Task<AuthSession>()> storedSession(SupabaseClient *client);
std::function<QCoro::Task<AuthUser>()> currentUser(SupabaseClient *client);
std::function<QCoro::Task<AuthSession>()> passwordSignIn(
    SupabaseClient *client, QString email, QString password);
std::function<QCoro::Task<AuthSession>()> appleIdTokenSignIn(
    SupabaseClient *client, QString idToken, QString rawNonce);

} // namespace AuthOperations
