#include "backend/UserRole.h"

using namespace Qt::StringLiterals;

namespace UserRoles {

QString rawValue(UserRole role)
{
    switch (role) {
    case UserRole::Owner:
        return u"owner"_s;
    case UserRole::Admin:
        return u"admin"_s;
    case UserRole::Member:
        return u"member"_s;
    }
    return {};
}

std::optional<UserRole> fromRawValue(const QString &text)
{
    if (text == "owner"_L1)
        return UserRole::Owner;
    if (text == "admin"_L1)
        return UserRole::Admin;
    if (text == "member"_L1)
        return UserRole::Member;
    return std::nullopt;
}

} // namespace UserRoles
