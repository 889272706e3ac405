#include "backend/AuthState.h"

#include "platform/foundation/UuidText.h"

AuthState AuthState::authenticating()
{
    AuthState state;
    state.m_kind = Kind::Authenticating;
    return state;
}

AuthState AuthState::signedIn(const AuthUser &user)
{
    AuthState state;
    state.m_kind = Kind::SignedIn;
    state.m_user = user;
    return state;
}

AuthState AuthState::error(const QString &message)
{
    AuthState state;
    state.m_kind = Kind::Error;
    state.m_message = message;
    return state;
}

std::optional<QUuid> AuthState::userId() const
{
    if (!isSignedIn())
        return std::nullopt;
    return m_user.id;
}

QString AuthState::userIdText() const
{
    return isSignedIn() ? UuidText::lower(m_user.id) : QString();
}

bool AuthState::operator==(const AuthState &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::SignedIn:
        return m_user == other.m_user;
    case Kind::Error:
        return m_message == other.m_message;
    default:
        return true;
    }
}
