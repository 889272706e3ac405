#pragma once

#include <QString>

#include <optional>

/// A member's role in a workspace, stored as its raw text ("owner", "admin", "member").
enum class UserRole { Owner, Admin, Member };

namespace UserRoles {

QString rawValue(UserRole role);
/// None for any text other than the three raw values.
std::optional<UserRole> fromRawValue(const QString &text);
/// Owners and admins may take the actions a member may not.
inline bool isOwnerOrAdmin(UserRole role)
{
    return role != UserRole::Member;
}

} // namespace UserRoles
