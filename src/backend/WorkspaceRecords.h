#pragma once

#include "backend/UserRole.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

/// One workspace the user belongs to, as the workspace switcher shows it.
struct WorkspaceOption {
    Q_GADGET
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString role READ roleText CONSTANT)
    Q_PROPERTY(QUrl logoURL READ logoUrlOrEmpty CONSTANT)

public:
    QUuid id;
    QString name;
    UserRole role = UserRole::Member;
    QDateTime joinedAt;
    std::optional<QUrl> logoURL;

    QString idText() const;
    QString roleText() const { return UserRoles::rawValue(role); }
    QUrl logoUrlOrEmpty() const { return logoURL.value_or(QUrl()); }
    bool operator==(const WorkspaceOption &other) const = default;
};

// Rows decoded from the backend. fromJson throws SupabaseError (Decoding) for a missing
// required key or a value of the wrong type; list decoders fail as a whole on one bad row.

/// A row of `workspaces`.
struct WorkspaceRecord {
    QUuid id;
    QString name;
    std::optional<QString> logoURL; ///< "logo_url"; absent or null gives none

    static WorkspaceRecord fromJson(const QJsonObject &json);
};

/// A row of `workspace_members` (columns "workspace_id, role, joined_at").
struct WorkspaceMembership {
    QUuid workspaceId;
    UserRole role = UserRole::Member;
    QDateTime joinedAt;

    static WorkspaceMembership fromJson(const QJsonObject &json);
};

/// A result row of `team_accept_pending_invites_for_current_user`.
struct AcceptedWorkspaceInvite {
    QUuid workspaceId;
    QUuid inviteId;
    UserRole role = UserRole::Member;

    static AcceptedWorkspaceInvite fromJson(const QJsonObject &json);
};

namespace WorkspaceRows {

QList<WorkspaceRecord> records(const QJsonValue &rows);
QList<WorkspaceMembership> memberships(const QJsonValue &rows);
QList<AcceptedWorkspaceInvite> acceptedInvites(const QJsonValue &rows);

} // namespace WorkspaceRows

Q_DECLARE_METATYPE(WorkspaceOption)
